#pragma once
// The older traffic driver, for the older road graph (point objects with light groups and the older light
// cycler). It moves the car's transform itself, without physics: forward by its speed, turning toward the
// lane target, slowing for a sharp heading error, braking at red approach points and at crossings whose exit
// is missing. Nothing in the city places it.
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"

namespace eng {
class Shading;
}  // namespace eng

namespace city {

class CarController;
class RoadPointInfo;
class AICarForwardCheck;

class AICarMovementCtl : public eng::Comp {
    ENG_COMP(AICarMovementCtl, eng::Comp)
  public:
    static constexpr float kReachAlong = 2.f;  ///< target change when the target is this close ahead
    static constexpr float kAppearTime = 0.95f;

    bool policeFlag = false;
    bool moveFlag = false;
    eng::Ref<CarController> carCtl;
    eng::Ref<eng::Node> FrontRight, FrontLeft, BackRight, BackLeft;
    eng::Ref<RoadPointInfo> CurrentTarget;
    eng::vec3 target{0.f};
    eng::Ref<RoadPointInfo> PrevTarget;
    float speed = 0.f;
    float MaxSpeed = 0.f;
    float brakeSpeed = 10.f;
    std::vector<float> offset{1.75f, 5.25f};
    int offsetindex = 0;
    float offsetvalue = 0.f;
    bool isbrake = false;
    bool ischangelane = false;
    float checkRecycleTime = 1.f;
    float countRecycleTime = 0.f;
    std::vector<eng::Ref<eng::Node>> carBodyObj;
    eng::Ref<eng::Node> carInsideObj;
    eng::Ref<eng::Node> insideNPC;
    std::string robCarNpcAnima;
    eng::Ref<eng::Node> insiceNPCSeatPos;
    float MaxAngle = 0.f;    ///< heading error (degrees) above which the car slows; +inf at rest
    float dummyspeed = 0.f;  ///< the speed the current ramp began at
    float acc = 1.f;
    float accT = 0.f;
    float reduce = 0.f;
    float reduceT = 0.f;
    float rotationSpeed = 0.f;
    float WheelRotationValue = 10.f;
    bool iscross = false;                     ///< the car must wait at a crossing
    eng::Ref<eng::Shading> carBodyAppearMat;  ///< tinted white with the fade's alpha while the car appears
    eng::Ref<eng::Shading> carBodyNormalMat;  ///< the body renderers' own material once it has appeared
    eng::Ref<eng::Shading> wheelAppearMat;
    eng::Ref<eng::Shading> wheelNormalMat;    ///< shared by the wheel renderers once it has appeared
    std::vector<eng::Ref<eng::Node>> wheels;  ///< the wheel objects whose material is swapped
    bool appearFlag = false;
    float appearCount = 0.f;
    eng::Ref<AICarForwardCheck> forwardCheck;

    /// Activates the car, hides the interior and the driver figure.
    void ResetCar();
    /// The lane change on a "PlayerAI" request.
    void changelane();
    /// One frame of driving (nothing when moveFlag is clear).
    void BaseMove();
    /// Sets or clears iscross at a crossing's approach point.
    void CheckCross();
    /// Steering, speed ramps and the target change.
    void MoveTo();
    void ChangeTarget();
    /// The lane position beside CurrentTarget by the direction the car came from.
    void SetTarget();

    static void reflect(eng::Reflect<AICarMovementCtl>& r);
    void onStart() override;
    void onFrame() override;
    void onTriggerBegin(const eng::TriggerHit& h) override;

    /// The fade-in of one frame while appearFlag is set: the appear materials' alpha follows appearCount;
    /// after kAppearTime the body and the wheels get their normal materials.
    void Appear();

  private:
    /// The one-way rule: lane 1 drops to lane 0 on a one-way road.
    void OneWay(const RoadPointInfo* next);
    /// Moves the targets on to next (none keeps them).
    void Advance(RoadPointInfo* next);
};

}  // namespace city
