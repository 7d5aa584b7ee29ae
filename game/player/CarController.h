#pragma once
// The four-wheeled car on raycast wheels. While the player drives it (enableFlag) each physics step reads the
// speed, brakes, throttles, steers by the HUD's buttons or the tilt, swings the camera look and rolls the
// body; whoever drives, it sends its driver's forward rays on even frames and rights itself when it has lain
// upside down for a second. Damage, the wreck, the doors and the contacts are here too.
#include <array>
#include <string>

#include "engine/core/Node.h"
#include "engine/math/Curve.h"
#include "game/player/FloatQueue.h"
#include "game/player/VechicleController.h"

namespace eng {
class BoxShape;
class ClipPlayer;
}  // namespace eng

namespace city {

class WheelColliderSource;

class CarController : public VechicleController {
    ENG_COMP(CarController, VechicleController)
  public:
    static constexpr float kDefaultRotateTime = 1.f;
    static constexpr int kQueueLength = 64;
    static constexpr float kQueueSmoothTime = 0.5f;
    static constexpr float kDragPush = 1000.f;      ///< along −forward above kDragSpeed
    static constexpr float kDragSpeed = 20.f;       ///< km/h
    static constexpr float kLimiterPush = 20000.f;  ///< outside the speed band
    static constexpr float kNoThrottleSteerSpeed = 50.f;
    static constexpr float kBrakeSpinSpeed = 300.f;  ///< °/s of a front wheel at 0 km/h that still brakes
    static constexpr float kSquealSpeed = 5.f;       ///< km/h
    static constexpr float kRolloverTime = 1.f;
    static constexpr float kDrivenAngularDrag = 0.05f;
    static constexpr float kEnabledColliderY = 0.65f;
    static constexpr float kDisabledColliderY = 0.4f;
    static constexpr float kSmokeHealth = 50.f;
    static constexpr float kExplosionDamage = 100.f;
    static constexpr float kRobbedDriverTime = 8.f;

    float maxBrakeTorque = 0.f;
    float maxTorque = 0.f;
    int preWheelForwardFriction = 0;
    int preWheelSidewaysFriction = 0;
    int wheelForwardFriction = 0;
    int wheelSidewaysFriction = 0;
    float centerOfMassY = 0.f;
    float maxBackwardSpeed = 0.f;  ///< km/h, positive
    bool isBraking = false;
    int directionFlag = 0;  ///< nonzero while the driver steered in the last step
    float speedPercent = 0.f;
    float speedControlledMaxSteerAngle = 0.f;
    float accelerationY = 0.f;
    float camLookAngle = 0.f;
    eng::Curve camCurve;
    float rotateTempTime = 0.f;
    float brakeRotateTempTime = 0.f;
    float rotateTime = kDefaultRotateTime;
    float startAngle = 0.f;
    float brakeStartAngle = 0.f;
    eng::Curve rotateCurve;
    float preAngle = 0.f;
    eng::Curve gravityCurve;
    eng::Ref<eng::Node> FrontRight, FrontLeft, BackRight, BackLeft;
    eng::Ref<WheelColliderSource> FrontRightWheel, FrontLeftWheel, BackRightWheel, BackLeftWheel;
    eng::Ref<eng::Node> defaultGetOnPoint;
    std::string openDoor, closeDoor, robCarOpenDoor;  ///< clip names of the car's clip player
    bool AIFlag = false;                              ///< the car ignores its contacts
    bool smokeFlag = false;                           ///< unread
    eng::Ref<eng::Node> tempBrokenCar;
    FloatQueue floatQueue{kQueueLength, kQueueSmoothTime};
    int countPitch = 0;
    float dis = 0.f;  ///< km driven in the last step
    float countRolloverTime = 0.f;
    bool brakeAudioFlag = false;
    int occlusionCount = 0;
    eng::vec3 occlusionTar{0.f};  ///< unread

    void OnEnableCar() override;
    void OnDisableCar() override;
    void ResetWheel() override;
    void EnableCarWheelRay() override;
    void OnDisableWheelRay() override;
    /// One driving step from the HUD's buttons or the tilt.
    void AndroidControl();
    /// A keyboard driving step; nothing calls it.
    void KestuControl();
    /// A simple AI driving step; nothing calls it.
    void AICtl(float steerAngle);
    /// Leans the body by rotateCurve(val) × 4 degrees about its forward axis.
    void RotateSelf(float val);

    /// Damages the car; below 50 it takes the shared smoke when no car holds it.
    void Damage(float val) override;
    /// The car's death: the wreck, the player out and hurt, the explosion.
    void DestroyCar();
    /// Brings back a wrecked or damaged car repaired, with its doors at rest.
    void ResetPlayerCar() override;
    void OnOpenDoor() override;
    /// Opens the door with the driver thrown out; the traffic car stops and the driver goes 8 s later.
    void OnRobCarOpenDoor() override;
    void RecycleInsideNPC();
    /// Plays the closing clip and rests the door point after it.
    void OnCloseDoor() override;
    /// Door point at rest, interior hidden.
    void ResetPoint() override;

    void onContactBegin(const eng::Contact& c) override;
    void onContactPersist(const eng::Contact& c) override;
    void onContactEnd(const eng::Contact& c) override;

    static void reflect(eng::Reflect<CarController>& r);
    void onCreate() override;
    void onEnabled() override;
    void onFrame() override;
    void onStep() override;

    /// The speed rule: |v| × 3.6 rounded half to even, negative when moving backwards along forward.
    static float SignedKmh(eng::vec3 velocity, eng::vec3 forward);

  protected:
    /// The four wheels in the order front-left, front-right, back-left, back-right (entries may be null).
    std::array<WheelColliderSource*, 4> wheels() const;
    void BuildFriction();
    void SetWheelsEnabled(bool on);
    eng::BoxShape* BodyBox() const;
    void LookSwing(bool accelerate, bool brake, float h);
    float SteerValue(float h);
    eng::ClipPlayer* Anim() const;
    /// Contacts end silently when the player leaves: the count starts over and the marker goes.
    void ResetOcclusion();
    /// Attaches the shared smoke when the car is below 50 and no car holds it.
    void StartSmoke();
};

}  // namespace city
