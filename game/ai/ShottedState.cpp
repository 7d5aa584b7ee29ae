/*
 * Draws the hit clip after the base entry, which zeroes the index.
 */
#include "game/ai/ShottedState.h"

namespace city {

void ShottedState::MyEnter() {
    STATEInstance::MyEnter();
    stateName = AISTATE::DAMAGED;
    animaIndex = DrawIndex();
    CrossFade(ReadyClip());
}

}  // namespace city
