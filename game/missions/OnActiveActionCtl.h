#pragma once
// A mission's start label in the city. A stand-in so far: the fields the label pool sets.
#include "engine/core/Comp.h"
#include "game/foundation/GameEnums.h"

namespace city {

class OnActiveActionCtl : public eng::Comp {
    ENG_COMP(OnActiveActionCtl, eng::Comp)
  public:
    GAMEMODE gameMode = GAMEMODE::NORMAL;
    int taskIndex = 0;
    int rewardIndex = 0;

    static void reflect(eng::Reflect<OnActiveActionCtl>& r);
    void onTriggerBegin(const eng::TriggerHit& hit) override;
};

}  // namespace city
