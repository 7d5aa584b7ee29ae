#pragma once
// The rigid-body driving of an AI vehicle: each physics step it corrects the body's velocity toward the
// driver's wanted direction and speed and replaces the yaw rate by one that turns the nose toward that
// direction. Switched off while the player or the police chase drives the wheels.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"

namespace eng {
class Body;
}

namespace city {

class AICarMotor : public eng::Comp {
    ENG_COMP(AICarMotor, eng::Comp)
  public:
    static constexpr float kDefaultSnappyness = 2.f;
    static constexpr float kDeadBand = 1.f;  ///< degrees of heading error that turn nothing
    static constexpr float kBandRounding = 1e-4f;

    float speed = 0.f;                      ///< wanted speed, written by the driver every frame
    float snappyness = kDefaultSnappyness;  ///< acceleration per unit of velocity error
    eng::vec3 movementDirection{0.f};       ///< wanted direction, written by the driver every frame
    eng::vec3 targetVelocity{0.f};
    eng::vec3 deltaVelocity{0.f};
    eng::vec3 faceDir{0.f};

    /// Signed angle in degrees from a to b about axis (negative when axis · (a × b) < 0).
    static float AngleAroundAxis(eng::vec3 a, eng::vec3 b, eng::vec3 axis);

    static void reflect(eng::Reflect<AICarMotor>& r);
    void onCreate() override;
    void onStep() override;

  private:
    eng::Ref<eng::Body> m_rigidbody;
};

}  // namespace city
