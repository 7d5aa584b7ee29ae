#pragma once
// Pushes an NPC's body toward the wanted velocity each physics step and keeps it from spinning; only the
// model turns.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"

namespace eng {
class Body;
}

namespace city {

class AIMovementMotor : public eng::Comp {
    ENG_COMP(AIMovementMotor, eng::Comp)
  public:
    static constexpr float kDefaultSnappyness = 20.f;
    /// The body's up·world up below which the step stands it up again (a tilt of about 0.8 degrees).
    static constexpr float kUpright = 0.9999f;
    float speed = 0.f;                      ///< wanted speed, set by the states
    float snappyness = kDefaultSnappyness;  ///< how fast the body reaches it, per second
    eng::vec3 movementDirection{0.f};       ///< wanted direction, set by the states
    eng::vec3 targetVelocity() const { return targetVelocity_; }
    eng::vec3 deltaVelocity() const { return deltaVelocity_; }

    static void reflect(eng::Reflect<AIMovementMotor>& r);
    void onCreate() override;
    void onStep() override;

  private:
    eng::Ref<eng::Body> m_rigidbody;
    eng::vec3 targetVelocity_{0.f};
    eng::vec3 deltaVelocity_{0.f};
};

}  // namespace city
