/*
 * Fights the player by distance: punches in turn when close, walks up in the middle band and runs
 * when farther off. Each update picks the band afresh and hands the motor a direction and speed,
 * while the flags make each walk or run clip fade in once per band entry. A punch is thrown first
 * and resolved later, when its clip is past the middle.
 */
#include "game/ai/FightReadyState.h"

#include <algorithm>

#include "engine/anim/ClipState.h"
#include "engine/core/Node.h"
#include "engine/core/Rnd.h"
#include "engine/math/Math.h"
#include "game/ai/AIController.h"
#include "game/ai/AIMovementMotor.h"
#include "game/player/PlayerController.h"

namespace city {

void FightReadyState::MyEnter() {
    STATEInstance::MyEnter();
    stateName = AISTATE::FIGHTREADY;
    CrossFade(ReadyClip());
    for (const std::string* c : {&leftPunchClip, &rightPunchClip, &boxingWalkClip, &boxingRunClip})
        if (eng::ClipState* s = Clip(*c)) s->setLayer(1);
    // With leftFightFlag_ clear, the first punch is the right one, after leftInterval.
    fightFlag_ = leftFightFlag_ = walkFlag = runFlag = false;
    countTime = 0.f;
}

bool FightReadyState::PunchHalfway() const {
    // Only the punch just thrown counts: the one before may still be fading out past its middle.
    eng::ClipState* c = Clip(leftFightFlag_ ? rightPunchClip : leftPunchClip);
    // A missing clip counts as halfway, so its punch resolves in the frame it is thrown instead of
    // staying pending.
    return !c || c->normTime() > 0.5f;
}

void FightReadyState::MyUpdate() {
    STATEInstance::MyUpdate();
    const float dt = Dt();
    countTime += dt;
    PlayerController* p = ai ? ai->Player() : nullptr;
    if (!p) return;
    eng::Node* self = ai->node();
    const eng::vec3 toPlayer = p->node()->pos() - self->pos();
    const float d2 = eng::sqrLength(toPlayer);
    const bool dead = p->curState == PLAYERSTATE::DIE;
    AIMovementMotor* motor = ai->moveMotor.get();
    eng::Node* model = Model();
    // The distances are squared: punching below 1 unit, walking below about 2.24, running beyond.
    if (d2 < 1.f) {
        walkFlag = runFlag = false;
        // The flag is set while the right punch was the last one thrown, so rightInterval is the
        // wait after it. A dead player stops new punches, but one already thrown still resolves.
        if (leftFightFlag_) {
            if (countTime > rightInterval && !dead) {
                countTime = 0.f;
                leftFightFlag_ = false;
                CrossFade(leftPunchClip);
                fightFlag_ = true;
            }
        } else if (countTime > leftInterval && !dead) {
            countTime = 0.f;
            leftFightFlag_ = true;
            CrossFade(rightPunchClip);
            fightFlag_ = true;
        }
        // Back to the guard once per punch: a fade asked again every frame would never let the punch clip
        // reach weight 0 and stop, and its time past the middle would resolve the next punch at its start.
        if (fightFlag_ && PunchHalfway()) {
            CrossFade(ReadyClip());
            {
                fightFlag_ = false;
                const int r = eng::rnd().rangeInt(0, 10);
                // r runs from 0 to 9, so a hitRate of 7 lands on 0 to 6, seven punches in ten.
                if (hitRate > static_cast<float>(r)) p->OnPunched(ai->punchedDamageVal, ai);
            }
        }
        if (motor) motor->speed = 0.f;
        const eng::vec3 face = eng::safeNormal(toPlayer);
        // The direction is zero when both stand on the same spot, and the model then keeps its
        // facing.
        if (model && eng::sqrLength(face) > 0.f) model->setFwd(face);
    } else if (d2 < 5.f) {
        // Leaving punching range drops a pending punch without a hit.
        runFlag = fightFlag_ = false;
        if (!walkFlag) {
            walkFlag = true;
            CrossFade(boxingWalkClip);
        }
        const eng::vec3 dir = eng::safeNormal(toPlayer);
        if (motor) {
            motor->movementDirection = dir;
            motor->speed = boxingWalkSpeed;
        }
        if (model && eng::sqrLength(dir) > 0.f) model->setFwd(dir);
    } else {
        walkFlag = fightFlag_ = false;
        if (!runFlag) {
            runFlag = true;
            CrossFade(boxingRunClip);
        }
        // Farther off he runs along moveDirection, not straight at the player, and turns gradually
        // instead of snapping round.
        const eng::vec3 dir = eng::safeNormal(moveDirection);
        if (motor) {
            motor->movementDirection = dir;
            motor->speed = boxingRunSpeed;
        }
        if (eng::sqrLength(dir) > 0.f) TurnToward(model, dir, std::clamp(5.f * dt, 0.f, 1.f));
    }
}

void FightReadyState::MyExit() {
    // The motor holds the last direction and speed it was given, so they are cleared here to keep
    // the chase from carrying over into the next state.
    if (AIMovementMotor* m = ai ? ai->moveMotor.get() : nullptr) {
        m->movementDirection = eng::vec3(0.f);
        m->speed = 0.f;
    }
}

}  // namespace city
