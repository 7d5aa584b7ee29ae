/*
 * Follows one finger from its start outside the excepted rectangles until it ends, publishing its
 * state in touch once per frame. onFrame has two modes chosen by fingerId: at -1 it looks for a
 * finger to claim, otherwise it copies the claimed finger's touch. With no touches at all
 * everything falls back to the idle state.
 */
#include "game/player/RotateCamBtn.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/render/Screen.h"

namespace city {

ENG_REGISTER(RotateCamBtn)

void RotateCamBtn::reflect(eng::Reflect<RotateCamBtn>& r) {
    r.field("exceptArea", &RotateCamBtn::exceptArea);
}

bool RotateCamBtn::InExceptArea(eng::vec2 p) const {
    for (const eng::Ref<eng::ScreenQuad>& q : exceptArea) {
        const eng::ScreenQuad* quad = q.get();
        if (!quad) continue;
        const eng::PixelRect r = quad->screenRect();
        // A negative size spans the other way from the corner.
        const float x0 = std::min(r.x, r.x + r.w), x1 = std::max(r.x, r.x + r.w);
        // With y = 100 and h = -40 the span becomes 60 to 100.
        const float y0 = std::min(r.y, r.y + r.h), y1 = std::max(r.y, r.y + r.h);
        if (p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1) return true;
    }
    return false;
}

void RotateCamBtn::onFrame() {
    const auto* input = engine().get<eng::Input>();
    const int count = input ? input->touchCount() : 0;
    if (count == 0) {
        touch = emptyTouch;
        fingerId = -1;
        isTouchInPos = false;
        return;
    }
    if (fingerId == -1) {
        for (int i = 0; i < count; ++i) {
            const eng::Touch& t = input->touch(i);
            // Only a touch in its Began phase can be claimed, so a finger that slides out of an
            // excepted rectangle later is not picked up.
            if (t.phase != eng::TouchPhase::Began || InExceptArea(t.pos)) continue;
            fingerId = t.fingerId;
            isTouchInPos = true;
        }
        // The claiming frame stops here; touch is first filled on the next frame.
        return;
    }
    for (int i = 0; i < count; ++i) {
        const eng::Touch& t = input->touch(i);
        if (t.fingerId != fingerId) continue;
        tempTouch = t;
        touch = t;
        if (t.phase == eng::TouchPhase::Ended) {
            fingerId = -1;
            touch = emptyTouch;
            isTouchInPos = false;
        }
        break;
    }
}

}  // namespace city
