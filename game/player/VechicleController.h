#pragma once
// Base of every drivable vehicle (the car and the motorbike). Callers always go through the thirteen
// virtual operations of this base; the base moves the vehicle on TeleportTo and does nothing else.
#include "engine/core/Comp.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"
#include "game/foundation/GameEnums.h"

namespace eng {
class Body;
}

namespace city {

class HealthController;
class AIsystem_script;

class VechicleController : public eng::Comp {
    ENG_COMP(VechicleController, eng::Comp)
  public:
    static constexpr float kDefaultBrakeForce = 4000.f;
    static constexpr float kDefaultMaxSteerAngle = 35.f;
    static constexpr float kDefaultMaxSpeedSteerAngle = 10.f;

    bool motorFlag = false;        ///< the motorbike
    bool targetMotorFlag = false;  ///< the motorbike the motorbike-theft mission wants
    CARTYPE carType = CARTYPE::NORMAILCAR;
    float maxSpeed = 0.f;  ///< km/h
    float brakeForce = kDefaultBrakeForce;
    float maxSteerAngle = kDefaultMaxSteerAngle;
    float maxSpeedSteerAngle = kDefaultMaxSpeedSteerAngle;
    eng::Ref<eng::Node> body;
    eng::Ref<eng::Node> getOnPoint;
    eng::Ref<eng::Node> camLookTra;
    eng::Ref<eng::Node> particleRoot;
    eng::Ref<HealthController> carHealth;
    eng::Ref<AIsystem_script> AICarCtl;
    eng::Ref<eng::Body> m_rigidbody;  ///< cached at creation
    bool enableFlag = false;          ///< the player drives it
    bool initFlag = false;
    bool policeFlag = false;   ///< unread
    float currentSpeed = 0.f;  ///< signed km/h
    bool leftArrowPressFlag = false;
    bool rightArrowPressFlag = false;
    bool accBtnPressFlag = false;
    bool brakeBtnPressFlag = false;
    bool lockCamFlag = false;

    virtual void OnOpenDoor() {}
    virtual void OnRobCarOpenDoor() {}
    virtual void OnCloseDoor() {}
    virtual void ResetPoint() {}
    virtual void OnEnableCar() {}
    virtual void OnDisableCar() {}
    virtual void Damage(float val) { (void)val; }
    virtual void ResetPlayerCar() {}
    /// Moves and turns the vehicle (Euler degrees) and stops its body.
    virtual void TeleportTo(eng::vec3 pos, eng::vec3 eulerAngles);
    /// Moves the vehicle and stops its body.
    virtual void TeleportTo(eng::vec3 pos);
    virtual void ResetWheel() {}
    virtual void EnableCarWheelRay() {}
    virtual void OnDisableWheelRay() {}

    static void reflect(eng::Reflect<VechicleController>& r);
    void onCreate() override;
};

}  // namespace city
