/*
 * Converts between screen pixels, root units and node-local space. The height is fixed at 480
 * units, so the scale and the width follow from the engine's screen size, which is read on each
 * call. Enabling a root enters it with the Ui service and disabling takes it out.
 */
#include "engine/ui/UiRoot.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/ui/Ui.h"

namespace eng {

ENG_REGISTER(UiRoot)

void UiRoot::reflect(Reflect<UiRoot>& r) {
    r.priority(-50).field("depth", &UiRoot::depth_);
}

float UiRoot::screenRatioWidth() const {
    const Engine& e = engine();
    // A height of zero or less counts as 1, which keeps the division defined.
    const int h = e.screenH() > 0 ? e.screenH() : 1;
    return kHeight * static_cast<float>(e.screenW()) / static_cast<float>(h);
}

float UiRoot::pixelsPerUnit() const {
    const int h = engine().screenH() > 0 ? engine().screenH() : 1;
    return static_cast<float>(h) / kHeight;
}

vec2 UiRoot::pixelToUi(vec2 px) const {
    // On 1280 x 720 k is 1/1.5, so pixel 1280 becomes 853.33 - 426.67 = 426.67 units.
    const float k = 1.f / pixelsPerUnit();
    return {px.x * k - screenRatioWidth() * 0.5f, px.y * k - kHeight * 0.5f};
}

vec2 UiRoot::uiToPixel(vec2 ui) const {
    const float k = pixelsPerUnit();
    return {(ui.x + screenRatioWidth() * 0.5f) * k, (ui.y + kHeight * 0.5f) * k};
}

UiRect UiRoot::screenRect() const {
    const float hw = screenRatioWidth() * 0.5f;
    return UiRect{{-hw, -kHeight * 0.5f}, {hw, kHeight * 0.5f}};
}

mat4 UiRoot::toUi(const Node& n) const {
    // The root maps to itself exactly, without the rounding of an inverse times its own matrix.
    if (&n == node()) return mat4(1.f);
    return glm::inverse(node()->worldMatrix()) * n.worldMatrix();
}

UiRoot* UiRoot::of(const Node* n) {
    return n ? n->findAbove<UiRoot>() : nullptr;
}

void UiRoot::onEnabled() {
    if (Ui* ui = engine().get<Ui>()) ui->addRoot(this);
}

void UiRoot::onDisabled() {
    if (Ui* ui = engine().get<Ui>()) ui->removeRoot(this);
}

}  // namespace eng
