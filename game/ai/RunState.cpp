/*
 * Goes through the walk's shared entry, which records RUN instead of WALK.
 */
#include "game/ai/RunState.h"

namespace city {

void RunState::MyEnter() {
    Enter(AISTATE::RUN);
}

}  // namespace city
