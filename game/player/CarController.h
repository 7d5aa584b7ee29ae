#pragma once
// The four-wheeled car. Only the type exists so far (the effects holder records its owner).
#include "game/player/VechicleController.h"

namespace city {

class CarController : public VechicleController {
    ENG_COMP(CarController, VechicleController)
  public:
    void OnEnableCar() override;
    void OnDisableCar() override;
};

}  // namespace city
