#pragma once
// A police car's driver. Patrolling it drives the lanes like traffic; chasing it drives the car's own
// raycast wheels toward the player, steers around what its four rays see and backs up when blocked. Close
// to a player on foot or in a slow vehicle the chase ends: the car stops and an officer of the wanted
// level's kind gets out of the left door and starts shooting. The empty car waits to be recycled.
#include "game/ai/AIsystem_script.h"

namespace city {

class CarController;
class AIController;

class PoliceCar : public AIsystem_script {
    ENG_COMP(PoliceCar, AIsystem_script)
  public:
    static constexpr float kChaseEndSqrDis = 100.f;  ///< the chase ends within 10 units
    static constexpr float kSlowVehicle = 10.f;      ///< km/h under which a driving player is caught
    static constexpr float kDoorClipOut = 0.8f;      ///< normalised door-clip time the officer is out at
    static constexpr float kDoorRay = 2.f;
    static constexpr float kMinChaseSpeed = 3.f;
    static constexpr float kInvokeDelay = 0.1f;

    eng::Ref<CarController> carController;
    bool chasingFlag = false;
    float currentMaxSpeed = 0.f;
    bool chaseDoneFlag = false;  ///< its chase ended and its officer is getting out
    eng::Ref<AIController> insidePolice;
    bool moveDoneFlag = false;  ///< the officer is out; the car only waits to be recycled
    eng::vec3 polTarget{0.f};
    bool attackLabelFlag = false;
    float centerOfMassY = 0.f;
    bool initFlag = false;
    float m_currentSpeed = 0.f;
    float carMaxMotor = 0.f;
    float carMaxBrake = 0.f;
    float speedPercent = 0.f;
    float m_currentMaxSteerAngle = 0.f;
    float hasSteerAngle = 0.f;
    float m_targetAngle = 0.f;
    float currentAngle = 0.f;
    float steeringSpeed = 0.f;
    float aiSteerAngle = 0.f;
    bool frontContact = false;
    float newSteerAngle = 0.f;
    float frontMinDistance = 0.f;
    float leftDistance = 0.f;
    float rightDistance = 0.f;
    eng::Ref<eng::Node> leftRayPos, rightRayPos;
    float rayDistance = 0.f;
    bool m_backwardDriving = false;
    bool m_isBackwardDriving = false;
    bool leftAvoidFlag = false;
    bool rightAvoidFlag = false;

    /// Ends the chase when the left door is free: the officer is chosen, taken from the NPC pool and put
    /// in the door, the car stops.
    void ChaseDone();
    /// The chase step: the end test, then on odd frames the target, the speed cap, steering and torques.
    void Move();
    /// Steering toward polTarget with the obstacle rule; gives the front wheels their angle.
    void AI();
    /// The four chase rays, the torques and the obstacle steer angle.
    float ObstacleAvoidanceSteering();
    /// The steer angle from the left, right and front distances (0 = no hit).
    float SteeringDecision(float L, float R, float F, bool contact);
    /// The distance check: recycled beyond the police radius while moving, beyond half of it once parked.
    void PoliceCarCheckDis();
    void SetFrontWheelMotor(float motorVal);
    void SetWheelBrake(float brakeVal);
    void SetWheelSteerAngle(float angle);
    /// The officer starts: brain on and his gun state, only if he is still this chase's officer.
    void InvokeAI();
    /// The side rays' avoid flags; nothing calls it.
    void ChasingSendRay();
    /// Activates the car and hides the interior; nothing calls it.
    void ResetCarInChasingMode();
    /// Does nothing.
    void ChangToChasing() {}

    static void reflect(eng::Reflect<PoliceCar>& r);
    void onEnabled() override;
    void onFrame() override;

  private:
    int officerLife_ = -1;  ///< the officer's life when he was put in the door
};

}  // namespace city
