#pragma once
// The motorbike. Ridden like the car (same buttons, tilt, speed, brake and camera rules) on four raycast
// wheels whose two visible wheels follow the left pair; hitting a building, a car or a wall above 50 km/h
// throws the rider off, shots at the rider hurt the player, and the vertical axis shifts the low centre of
// mass. No doors, body roll, squeal, roll-over recovery, distance statistics or obstacle rays.
#include <array>

#include "engine/core/Node.h"
#include "engine/math/Curve.h"
#include "game/player/FloatQueue.h"
#include "game/player/VechicleController.h"

namespace eng {
class BoxShape;
}

namespace city {

class WheelColliderSource;

class PlayerMotorController : public VechicleController {
    ENG_COMP(PlayerMotorController, VechicleController)
  public:
    static constexpr float kDefaultMaxBackwardSpeed = 20.f;
    static constexpr float kDefaultMaxTorque = 300.f;
    static constexpr float kDefaultMaxBrakeTorque = 7000.f;
    static constexpr int kDefaultForwardFriction = 4000;
    static constexpr int kDefaultSidewaysFriction = 6000;
    static constexpr float kAngularDrag = 7.5f;
    static constexpr float kEnabledColliderY = 0.8f;
    static constexpr float kDisabledColliderY = 0.5f;
    static constexpr float kCrashSpeed = 50.f;      ///< km/h; strictly above it a hit throws the rider
    static constexpr float kMassShift = -0.2f;      ///< centre-of-mass z per unit of the vertical axis
    static constexpr float kMountSlideTime = 0.5f;  ///< the rider's move from beside the bike onto its seat
    static inline const eng::vec3 kMassCenter{0.f, -0.5f, 0.f};

    float maxBackwardSpeed = kDefaultMaxBackwardSpeed;
    float maxTorque = kDefaultMaxTorque;
    float maxBrakeTorque = kDefaultMaxBrakeTorque;
    float speedControlledMaxSteerAngle = 0.f;
    int preWheelForwardFriction = 0;
    int preWheelSidewaysFriction = 0;
    int wheelForwardFriction = kDefaultForwardFriction;
    int wheelSidewaysFriction = kDefaultSidewaysFriction;
    eng::vec3 massCenterPos = kMassCenter;
    float speedPercent = 0.f;
    bool isBraking = false;
    bool isCrash = false;
    float accel = 0.f;  ///< the vertical input axis of this step
    eng::Ref<WheelColliderSource> frontLeftWheel, frontRightWheel, backLeftWheel, backRightWheel;
    eng::Ref<eng::Node> frontWheelTrans, backWheelTrans;
    eng::Ref<eng::Node> frontWheelMeshDummyPos, backWheelMeshDummyPos;
    eng::Ref<eng::Node> playerRagdollController;  ///< unread
    FloatQueue floatQueue{64, 0.5f};
    float rotateTempTime = 0.f;
    float brakeRotateTempTime = 0.f;
    float rotateTime = 1.f;
    float startAngle = 0.f;
    float brakeStartAngle = 0.f;
    int directionFlag = 0;
    float camLookAngle = 0.f;
    float preAngle = 0.f;
    float accelerationY = 0.f;
    eng::Curve camCurve;
    eng::Curve gravityCurve;
    int countPitch = 0;
    int occlusionCount = 0;

    /// Fresh centre of mass, friction curves built from the friction values, tilt queue emptied.
    void Init();
    /// Nothing calls it.
    void SetCenterOfMass(bool crash);
    /// One riding step.
    void AndroidDrive();
    /// A keyboard riding step; nothing calls it.
    void KestuDrive();
    /// The rider is thrown into the ragdoll.
    void CrashMotor();
    /// Shots at the rider hurt the player; the bike has no damage.
    void Damage(float val) override;
    void OnEnableCar() override;
    void OnDisableCar() override;
    /// A bike has no door: the rider, under the get-on point, slides from beside it onto the seat's line.
    void OnOpenDoor() override;
    void OnRobCarOpenDoor() override;

    static void reflect(eng::Reflect<PlayerMotorController>& r);
    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onStep() override;
    void onContactBegin(const eng::Contact& c) override;
    void onContactPersist(const eng::Contact& c) override;
    void onContactEnd(const eng::Contact& c) override;

  private:
    std::array<WheelColliderSource*, 4> wheels() const;
    eng::BoxShape* BodyBox() const;
    /// The rider sits under the get-on point, and a bike has no door to move it: ridden, the point sits on
    /// the seat's line; parked, where it was authored (beside the bike, where the rider mounts and steps
    /// off).
    void SeatGetOnPoint(bool ridden);
    eng::vec3 SeatPose(bool ridden);
    void SlideOnToTheSeat(float dt);
    void ResetOcclusion();
    void LookSwing(bool accelerate, bool brake, float h);
    void FollowWheels();

    eng::vec3 getOnRest_{0.f};
    bool getOnRestKnown_ = false;
    float mountSlide_ = -1.f;  ///< seconds into the mount slide; negative when none runs
};

}  // namespace city
