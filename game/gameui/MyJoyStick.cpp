/*
 * Turns a held finger or mouse button into a direction vector. At start the inch sizes become
 * pixels, fixing the radius, the centre and the rectangle in which a hold can begin. Each frame
 * then picks one input path: phones go through touchBehaviour, which tracks a finger id, while
 * desktop reads the mouse directly. Both end in onTouchMove, which sets knob and output together,
 * or onTouchExit, which resets them.
 */
#include "game/gameui/MyJoyStick.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"

namespace city {

ENG_REGISTER(MyJoyStick)

namespace {
constexpr float kDesktopDpi = 100.f;
constexpr float kLargeScreenInch = 8.f;
}  // namespace

void MyJoyStick::reflect(eng::Reflect<MyJoyStick>& r) {
    r.field("imgJoyButton", &MyJoyStick::imgJoyButton)
        .field("transJoyButton", &MyJoyStick::transJoyButton)
        .field("imgJoyBack", &MyJoyStick::imgJoyBack)
        .field("centerInch", &MyJoyStick::centerInch)
        .field("joyBtSizeInch", &MyJoyStick::joyBtSizeInch)
        .field("radiusInch", &MyJoyStick::radiusInch)
        .field("inchSizeList", &MyJoyStick::inchSizeList)
        .field("factorList", &MyJoyStick::factorList);
}

// The bounds need ascending order, since the first one above the size wins: with the default lists
// 4.2 inches gives 0.8, and exactly 4.4 falls to the next class, 0.9. Entries without a partner in
// the other list are ignored.
float MyJoyStick::getFactorByInch(float inch) const {
    const size_t n = std::min(inchSizeList.size(), factorList.size());
    for (size_t i = 0; i < n; ++i)
        if (inchSizeList[i] > inch) return factorList[i];
    return 1.f;
}

void MyJoyStick::onStart() {
    const eng::Engine& e = engine();
    const bool phone = e.config().platform == eng::Platform::Phone;
    const float W = static_cast<float>(e.screenW());
    const float H = static_cast<float>(e.screenH());
    // Phones report their dots per inch doubled, so the diagonal reads half the physical one.
    const float d = phone ? e.dpi() * 2.f : kDesktopDpi;
    const float inch = std::sqrt(W * W + H * H) / d;
    const float factor = getFactorByInch(inch);
    // Pixels per authored inch. A 1920x1080 desktop reads as about 22 inches, so with the default
    // sizes the factor is 1 and the scale 200: radius 50, centre (100, 100), and a hold area from
    // 70 to 130 on both axes.
    const float scale = !phone && inch > kLargeScreenInch ? d * 2.f * factor : d * factor;
    radius = radiusInch * scale;
    sqrRadius = radius * radius;
    inverseRadius = radius > 0.f ? 1.f / radius : 0.f;
    center = centerInch * scale;
    const float s = joyBtSizeInch * scale;
    rectCenter = eng::PixelRect{center.x - s, center.y - s, 2.f * s, 2.f * s};
    if (eng::ScreenQuad* knob = imgJoyButton.get()) knob->inset = eng::vec4(-s, -s, 2.f * s, 2.f * s);
    if (eng::ScreenQuad* back = imgJoyBack.get()) {
        back->inset = eng::vec4(-radius, -radius, 2.f * radius, 2.f * radius);
        eng::Node* n = back->node();
        // The node's position is a fraction of the screen while the inset is in pixels, so only
        // the centre is divided by the screen size.
        n->setLocalPos(eng::vec3(center.x / W, center.y / H, n->localPos().z));
    }
    setJoyButtonPos(center.x, center.y);
}

void MyJoyStick::setJoyButtonPos(float x, float y) {
    eng::Node* n = transJoyButton.get();
    if (!n) return;
    const float W = static_cast<float>(engine().screenW());
    const float H = static_cast<float>(engine().screenH());
    n->setLocalPos(eng::vec3(x / W, y / H, n->localPos().z));
}

void MyJoyStick::onFrame() {
    const auto* in = engine().get<eng::Input>();
    if (!in) return;
    if (engine().config().platform == eng::Platform::Phone) {
        for (const eng::Touch& t : in->touches()) {
            // Until a finger holds the stick, each touch is offered in turn; once one takes hold,
            // the rest of the same loop already skips the others.
            if (fingerId != -1) {
                // Only the finger that holds the stick drives it.
                if (t.fingerId != fingerId) continue;
                touchBehaviour(t);
                break;
            }
            touchBehaviour(t);
        }
        return;
    }
    const eng::vec2 m = in->mousePos();
    // A button held down while the pointer slides onto the knob also takes hold. After that the
    // pointer may leave the rectangle, and the hold lasts until the button is released.
    if ((in->mouseDown(0) || in->mouseHeld(0)) && rectCenter.contains(m)) isInActiveState = true;
    if (!isInActiveState) return;
    if (in->mouseUp(0))
        onTouchExit(m.x, m.y);
    else if (in->mouseHeld(0))
        onTouchMove(m.x, m.y);
}

void MyJoyStick::touchBehaviour(const eng::Touch& touch) {
    // A phone touch must begin on the knob; one that slides onto it later is ignored. Taking hold
    // does not move the knob yet, as that waits for a Moved or Stationary phase.
    if (touch.phase == eng::TouchPhase::Began && rectCenter.contains(touch.pos)) {
        isInActiveState = true;
        fingerId = touch.fingerId;
    }
    if (!isInActiveState) return;
    switch (touch.phase) {
        case eng::TouchPhase::Moved:
        case eng::TouchPhase::Stationary:
            onTouchMove(touch.pos.x, touch.pos.y);
            break;
        case eng::TouchPhase::Ended:
        case eng::TouchPhase::Cancelled:
            onTouchExit(touch.pos.x, touch.pos.y);
            fingerId = -1;
            break;
        case eng::TouchPhase::Began:
            break;
    }
}

void MyJoyStick::onTouchEnter(float, float) {
    isInActiveState = true;
}

void MyJoyStick::onTouchMove(float x, float y) {
    const eng::vec2 v = eng::vec2(x, y) - center;
    // With radius 50, an offset of (60, 80) is 100 long, so the knob stops at (30, 40) from the
    // centre and the output is (0.6, 0.8). An offset of (15, 20) stays inside and gives (0.3,
    // 0.4).
    if (glm::dot(v, v) > sqrRadius) {
        const float len = glm::length(v);
        const eng::vec2 n = len > 1e-5f ? v / len : eng::vec2(0.f);
        const eng::vec2 knob = center + n * radius;
        setJoyButtonPos(knob.x, knob.y);
        position = n;
    } else {
        setJoyButtonPos(x, y);
        position = v * inverseRadius;
    }
}

void MyJoyStick::onTouchExit(float, float) {
    isInActiveState = false;
    setJoyButtonPos(center.x, center.y);
    position = eng::vec2(0.f);
}

void MyJoyStick::onDisabled() {
    position = eng::vec2(0.f);
}

}  // namespace city
