/*
 * Marks the state as dead, then fades in a clip on small phones alone, drawing the index before
 * ReadyClip is asked.
 */
#include "game/ai/DieState.h"

#include "game/foundation/GlobalDefine.h"

namespace city {

void DieState::MyEnter() {
    STATEInstance::MyEnter();
    stateName = AISTATE::DIE;
    if (!GlobalDefine::smallPhoneFlag) return;
    animaIndex = DrawIndex();
    CrossFade(ReadyClip());
}

}  // namespace city
