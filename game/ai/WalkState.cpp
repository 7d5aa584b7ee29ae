/*
 * Hands direction and speed to the owner's motor each frame and zeroes both on exit, so no drive
 * is left behind for the next state.
 */
#include "game/ai/WalkState.h"

#include <algorithm>

#include "engine/math/Math.h"
#include "game/ai/AIController.h"
#include "game/ai/AIMovementMotor.h"

namespace city {

void WalkState::Enter(AISTATE name) {
    STATEInstance::MyEnter();
    stateName = name;
    if (!animaClip.empty()) CrossFade(animaClip.front());
}

void WalkState::MyEnter() {
    Enter(AISTATE::WALK);
}

void WalkState::MyUpdate() {
    STATEInstance::MyUpdate();
    if (AIMovementMotor* m = ai ? ai->moveMotor.get() : nullptr) {
        m->movementDirection = direction;
        m->speed = speed;
    }
    // A zero direction is no heading: blending toward it would shrink the forward vector without
    // turning it.
    if (eng::sqrLength(direction) >= 1e-10f) TurnToward(Model(), direction, std::clamp(5.f * Dt(), 0.f, 1.f));
}

void WalkState::MyExit() {
    if (AIMovementMotor* m = ai ? ai->moveMotor.get() : nullptr) {
        m->movementDirection = eng::vec3(0.f);
        m->speed = 0.f;
    }
}

}  // namespace city
