#pragma once
// The raycast wheel every car and motorbike rolls on: a suspension finding the ground under its mount (by a
// ray, or the plane y = 0), a spin driven by motor and brake torque, forward and sideways slips, and one
// force per physics step applied to the vehicle's body at the wheel. Vehicles drive it only through the
// motor torque, the brake torque and the steer angle.
#include <memory>

#include "engine/core/Comp.h"
#include "engine/core/Layers.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"
#include "engine/physics/RayHit.h"
#include "game/player/JointSpringSource.h"
#include "game/player/WheelFrictionCurveSource.h"
#include "game/player/WheelHitSource.h"

namespace eng {
class Body;
class SphereShape;
}  // namespace eng

namespace city {

class WheelColliderSource : public eng::Comp {
    ENG_COMP(WheelColliderSource, eng::Comp)
  public:
    static constexpr float kDefaultMass = 1.f;
    static constexpr float kDefaultSuspensionDistance = 0.2f;
    static constexpr float kDefaultSpring = 15000.f;
    static constexpr float kDefaultDamper = 1500.f;
    /// Forward spin is capped at this for the rolling angle (degrees per second).
    static constexpr float kMaxRollSpeed = 720.f;
    static constexpr const char* kNoBodyMessage = "WheelColliderSource: Unable to find associated Rigidbody.";

    eng::Ref<eng::Node> m_dummyWheel;  ///< the mount, at the top of the travel
    eng::Ref<eng::Body> m_rigidbody;   ///< the vehicle's body, found at start when not set
    eng::Ref<eng::SphereShape> m_collider;
    std::unique_ptr<WheelFrictionCurveSource> m_forwardFriction;
    std::unique_ptr<WheelFrictionCurveSource> m_sidewaysFriction;
    float m_forwardSlip = 0.f;  ///< units per second
    float m_sidewaysSlip = 0.f;
    eng::vec3 m_totalForce{0.f};
    eng::vec3 m_center{0.f};
    eng::vec3 m_prevPosition{0.f};
    bool m_isGrounded = false;
    float m_wheelMotorTorque = 0.f;
    float m_wheelBrakeTorque = 0.f;
    float m_wheelSteerAngle = 0.f;       ///< degrees
    float m_wheelAngularVelocity = 0.f;  ///< degrees per second
    float m_wheelRotationAngle = 0.f;
    float m_wheelRadius = 0.f;
    float m_wheelMass = kDefaultMass;
    eng::RayHit m_raycastHit;
    float m_suspensionDistance = kDefaultSuspensionDistance;
    float m_suspensionCompression = 0.f;
    float m_suspensionCompressionPrev = 0.f;
    JointSpringSource m_suspensionSpring{kDefaultSpring, kDefaultDamper, 0.f};
    float curSuspensionDis = 0.f;  ///< how far the wheel hangs below its mount
    bool useRay = false;           ///< ground by rays; otherwise the plane y = 0
    float distance = 0.f;          ///< plane mode: the mount's height
    int sidewaysFriction = 0;      ///< unread
    int forwardFriction = 0;       ///< unread
    eng::LayerMask layer = eng::LayerMask::none();

    /// Builds the two friction curves: forward (f, f − 1000), sideways (s, s − 2000).
    void Init(int forwardF, int sidewaysF);
    /// Ray mode on or off.
    void OnChangeStyle(bool flag) { useRay = flag; }
    /// The last ground contact; false (and all fields zero) when airborne.
    bool GetGroundHit(WheelHitSource& wheelHit) const;
    /// Height of wheelPos above floorPos along the floor's up, divided by the cosine of the tilt between
    /// them.
    static float ComputeDistance(const eng::Node& wheelPos, const eng::Node& floorPos);
    /// The suspension's ray direction for a mount's up axis: its negation normalised, zero for a zero axis.
    static eng::vec3 DownDirection(eng::vec3 up);

    eng::vec3 Center() const { return m_center; }
    /// Places the mount at the wheel's own local position + c.
    void setCenter(eng::vec3 c);
    float WheelRadius() const { return m_wheelRadius; }
    /// Also moves the sphere's centre to (0, radius, 0).
    void setWheelRadius(float r);
    float Mass() const { return m_wheelMass; }
    /// At least 0.0001.
    void setMass(float m);
    float MotorTorque() const { return m_wheelMotorTorque; }
    void setMotorTorque(float t) { m_wheelMotorTorque = t; }
    float BrakeTorque() const { return m_wheelBrakeTorque; }
    void setBrakeTorque(float t) { m_wheelBrakeTorque = t; }
    float SteerAngle() const { return m_wheelSteerAngle; }
    void setSteerAngle(float a) { m_wheelSteerAngle = a; }
    bool IsGrounded() const { return m_isGrounded; }
    /// The spin, degrees per second.
    float RPM() const { return m_wheelAngularVelocity; }

    static void reflect(eng::Reflect<WheelColliderSource>& r);
    void onCreate() override;
    void onStart() override;
    void onStep() override;
    /// In the editor only: the wheel's outline, a green circle of its radius in its own y-z plane, drawn as
    /// segments every 0.01 radian into the edit host's line sink.
    void onFrame() override;

    // One physics step in parts (tests drive them one by one).
    void UpdateSuspension(float h);
    void UpdateWheel(float h);
    void CalculateSlips(float h);
    void CalculateForcesFromSlips(float h);

  private:
    bool noBodyLogged_ = false;
};

}  // namespace city
