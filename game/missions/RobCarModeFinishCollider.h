#pragma once
// The car robbery's destination: a car of the pictured kind wins.
#include "game/missions/VehicleFinishCollider.h"

namespace city {

class RobCarModeFinishCollider : public VehicleFinishCollider {
    ENG_COMP(RobCarModeFinishCollider, VehicleFinishCollider)
  public:
    static void reflect(eng::Reflect<RobCarModeFinishCollider>&) {}

  protected:
    bool RightVehicle(const VechicleController& v) const override;
    void Win() override;
};

}  // namespace city
