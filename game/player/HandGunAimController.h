#pragma once
// An arm-aiming trial that does nothing: its fields only.
#include <string>

#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"

namespace city {

class HandGunAimController : public eng::Comp {
    ENG_COMP(HandGunAimController, eng::Comp)
  public:
    std::string upAim, downAim;
    eng::Ref<eng::Node> upShoulderPos, downShoulderPos;
    eng::vec3 hitDir{0.f};
    bool enableAim = false;
    eng::Ref<eng::Node> head, shoulder, upArm;

    static void reflect(eng::Reflect<HandGunAimController>& r);
};

}  // namespace city
