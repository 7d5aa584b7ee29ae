#pragma once
// The car-robbery tutorial's street trigger: the player walking in starts the search for the car.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"

namespace city {

class RobCarModeController;

class RobCarCOllider : public eng::Comp {
    ENG_COMP(RobCarCOllider, eng::Comp)
  public:
    eng::Ref<RobCarModeController> robCarMode;  ///< unread: the mode is found through the mode loop

    static void reflect(eng::Reflect<RobCarCOllider>& r);
    void onTriggerBegin(const eng::TriggerHit& hit) override;
};

}  // namespace city
