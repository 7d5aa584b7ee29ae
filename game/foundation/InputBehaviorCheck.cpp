/*
 * Feeds one finger to the tap test on each frame that has a touch, and compares the time of its
 * lift with the time it went down.
 */
#include "game/foundation/InputBehaviorCheck.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"

namespace city {

void InputBehaviorCheck::reflect(eng::Reflect<InputBehaviorCheck>& r) {
    r.field("clickTime", &InputBehaviorCheck::clickTime);
}

void InputBehaviorCheck::onFrame() {
    auto* in = engine().get<eng::Input>();
    if (!in || in->touchCount() == 0) return;
    // With two or more touches only index 1 is tested.
    check(in->touch(in->touchCount() == 1 ? 0 : 1), static_cast<float>(time().now()));
}

void InputBehaviorCheck::check(const eng::Touch& touch, float now) {
    tempTouch = touch;
    if (touch.phase == eng::TouchPhase::Began) {
        fingerId = touch.fingerId;
        startTime = now;
    }
    if (touch.phase == eng::TouchPhase::Ended) {
        // A press exactly as long as clickTime is no tap.
        if (now - startTime < clickTime) {
            clickPos = touch.pos;
            if (OnTouchClick) OnTouchClick();
        } else {
            clickPos = eng::vec2(0.f);
        }
    }
}

ENG_REGISTER(InputBehaviorCheck)

}  // namespace city
