#pragma once
// Walking (and, as RunState, running): drives the motor along the direction the brain's check writes and
// turns the model toward it.
#include "engine/math/Types.h"
#include "game/ai/STATEInstance.h"

namespace city {

class WalkState : public STATEInstance {
  public:
    float speed = 1.3f;        ///< motor speed
    eng::vec3 direction{0.f};  ///< written by the brain's check
    void MyEnter() override;
    void MyUpdate() override;
    void MyExit() override;
    static void reflect(eng::Reflect<WalkState>& r) {
        reflectBase(r);
        r.field("speed", &WalkState::speed);
    }

  protected:
    void Enter(AISTATE name);
};

}  // namespace city
