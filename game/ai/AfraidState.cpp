/*
 * Cowering is all in the entry: the ready clip fades in after the base entry.
 */
#include "game/ai/AfraidState.h"

namespace city {

void AfraidState::MyEnter() {
    STATEInstance::MyEnter();
    stateName = AISTATE::AFRAID;
    CrossFade(ReadyClip());
}

}  // namespace city
