#pragma once
// Fleeing in a drawn direction, moving the object itself rather than through the motor.
#include "engine/math/Types.h"
#include "game/ai/STATEInstance.h"

namespace city {

class RunAwayState : public STATEInstance {
  public:
    eng::vec3 direction{0.f};  ///< written by the brain's switch
    float speed = 5.5f;
    void MyEnter() override;
    void MyUpdate() override;
    static void reflect(eng::Reflect<RunAwayState>& r) {
        reflectBase(r);
        r.field("speed", &RunAwayState::speed);
    }
};

}  // namespace city
