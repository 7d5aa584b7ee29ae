/*
 * Runs the shared state entry, then fades to the ready clip.
 */
#include "game/ai/IdleState.h"

namespace city {

void IdleState::MyEnter() {
    STATEInstance::MyEnter();
    stateName = AISTATE::IDLE;
    CrossFade(ReadyClip());
}

}  // namespace city
