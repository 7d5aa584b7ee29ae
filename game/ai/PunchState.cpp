/*
 * Runs the shared state entry, then fades to the ready clip.
 */
#include "game/ai/PunchState.h"

namespace city {

void PunchState::MyEnter() {
    STATEInstance::MyEnter();
    stateName = AISTATE::PUNCH;
    CrossFade(ReadyClip());
}

}  // namespace city
