#pragma once
// The rigid-body driving of an AI vehicle; switched off while the player has the vehicle.
#include "engine/core/Comp.h"

namespace city {

class AICarMotor : public eng::Comp {
    ENG_COMP(AICarMotor, eng::Comp)
  public:
    float maxForce = 0.f;

    static void reflect(eng::Reflect<AICarMotor>& r);
    void onStep() override;
};

}  // namespace city
