#pragma once
// A marker component on a vehicle; it does nothing.
#include "engine/core/Comp.h"

namespace city {

class AICtlPlayerCar : public eng::Comp {
    ENG_COMP(AICtlPlayerCar, eng::Comp)
  public:
    static void reflect(eng::Reflect<AICtlPlayerCar>& r);
};

}  // namespace city
