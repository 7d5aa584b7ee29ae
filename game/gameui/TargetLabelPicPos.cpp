/*
 * Sets the roll of an arrow and of its text each frame from the node's local position. The choice
 * lies in the static RotationsFor, and onFrame only applies its result.
 */
#include "game/gameui/TargetLabelPicPos.h"

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "game/foundation/GlobalDefine.h"

namespace city {

ENG_REGISTER(TargetLabelPicPos)

void TargetLabelPicPos::reflect(eng::Reflect<TargetLabelPicPos>& r) {
    r.field("label", &TargetLabelPicPos::label);
}

// The text inherits the arrow's turn, so each pair adds up to 0 or 360 degrees. The y tests come
// first: a label at x 40 and y 430 gets 180 and 180, not -90 and 90.
void TargetLabelPicPos::RotationsFor(float x, float y, float& own, float& text) {
    // Exact comparisons: the HUD assigns exactly these values when it pins a label.
    if (y == 430.f) {
        own = 180.f, text = 180.f;
    } else if (y == 30.f) {
        own = 0.f, text = 0.f;
    } else if (x == 40.f) {
        own = -90.f, text = 90.f;
    } else if (x == GlobalDefine::screenRatioWidth - 40.f) {
        own = 90.f, text = -90.f;
    } else {
        own = 0.f, text = 0.f;
    }
}

void TargetLabelPicPos::onFrame() {
    const eng::vec3 p = node()->localPos();
    float own = 0.f, text = 0.f;
    RotationsFor(p.x, p.y, own, text);
    node()->setLocalEuler(eng::vec3(0.f, 0.f, own));
    if (eng::Node* l = label.get()) l->setLocalEuler(eng::vec3(0.f, 0.f, text));
}

}  // namespace city
