#pragma once
// The motorbike robbery's destination: riding the target bike in wins, with the whole seconds left.
#include "game/missions/VehicleFinishCollider.h"

namespace city {

class RobMotorFinishCollider : public VehicleFinishCollider {
    ENG_COMP(RobMotorFinishCollider, VehicleFinishCollider)
  public:
    static void reflect(eng::Reflect<RobMotorFinishCollider>&) {}
    void onEnabled() override;

  protected:
    bool RightVehicle(const VechicleController& v) const override;
    void Win() override;
};

}  // namespace city
