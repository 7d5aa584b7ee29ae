#pragma once
// The slot machine in the city. A stand-in so far: it can be placed and taken back by the label pool.
#include "engine/core/Comp.h"

namespace city {

class SlotController : public eng::Comp {
    ENG_COMP(SlotController, eng::Comp)
  public:
    bool playingFlag = false;
    bool winFlag = false;
    int winIndex = 0;

    /// Spins the reels.
    void Play();
};

}  // namespace city
