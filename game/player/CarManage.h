#pragma once
// The keeper of the player's saved vehicle and of the nearest enterable one.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"

namespace city {

class VechicleController;

class CarManage : public eng::Comp {
    ENG_COMP(CarManage, eng::Comp)
  public:
    static inline eng::Ref<CarManage> instance;
    eng::Ref<VechicleController> playerCar;
    eng::Ref<VechicleController> nearestCar;

    /// Parks the saved vehicle at the car exit point of the mission just played, or of the last mission.
    void ResetPlayerCarPos();

    static void reflect(eng::Reflect<CarManage>& r);
    void onCreate() override;
    void onDestroyed() override;
};

}  // namespace city
