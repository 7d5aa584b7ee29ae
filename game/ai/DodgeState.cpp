/*
 * Entry settles the side, clip, run direction and facing once from the car's pose, and the updates
 * only play them out, so a car that swerves later changes nothing. carPos must be set before
 * entry.
 */
#include "game/ai/DodgeState.h"

#include <algorithm>

#include "engine/anim/ClipState.h"
#include "engine/core/Rnd.h"
#include "engine/math/Math.h"
#include "game/ai/AIController.h"

namespace city {

void DodgeState::MyEnter() {
    STATEInstance::MyEnter();
    stateName = AISTATE::DODGE;
    for (const auto* list : {&dodgeLeft, &dodgeRight})
        for (const auto& c : *list)
            if (eng::ClipState* s = Clip(c)) s->setLayer(1);
    chosen_.clear();
    timeCount = 0.f;
    eng::Node* car = carPos.get();
    if (!car || !ai) {
        // No car to dodge: stay put, facing as before.
        runDirection = eng::vec3(0.f);
        if (ai) forwardTarget_ = ai->node()->fwd();
        return;
    }
    // In the car's own frame: someone at x = 1.5 is on its right, so he takes a dodgeLeft clip and
    // moves along the car's right.
    const float side = car->toLocal(ai->node()->pos()).x;
    const auto& list = side > 0.f ? dodgeLeft : dodgeRight;
    if (!list.empty())
        chosen_ = list[static_cast<size_t>(eng::rnd().rangeInt(0, static_cast<int>(list.size())))];
    CrossFade(chosen_);
    runDirection = side > 0.f ? car->right() : -car->right();
    const eng::vec3 f = car->fwd();
    // The height part is dropped to keep the body upright.
    forwardTarget_ = eng::vec3(-f.x, 0.f, -f.z);
}

void DodgeState::MyUpdate() {
    STATEInstance::MyUpdate();
    if (!ai) return;
    const float dt = Dt();
    timeCount += dt;
    // At 0.02 s a frame this is 0.4; from 0.05 s up the turn completes at once.
    const float k = std::clamp(20.f * dt, 0.f, 1.f);
    eng::Node* self = ai->node();
    TurnToward(self, forwardTarget_, k);
    if (eng::Node* m = Model(); m != self) TurnToward(m, forwardTarget_, k);
    // With the defaults he moves from 0.1 s to 0.6 s at speed 4, about 2 units.
    if (waitTime < timeCount && timeCount < moveTime)
        self->setPos(self->pos() + runDirection * moveSpeed * dt);
}

}  // namespace city
