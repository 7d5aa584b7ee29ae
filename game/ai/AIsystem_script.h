#pragma once
// The traffic driver on every drivable vehicle. It follows the road network lane by lane, holds at red
// lights, stops for what its two forward rays see, honks at the player, makes pedestrians in its way jump
// aside and hands itself back to the car pool when the player is far. It only wants a direction and a speed;
// the AICarMotor beside it turns them into a push and a yaw rate on the body.
#include <string>
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Layers.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"

namespace eng {
class Shape;
class Body;
struct RayHit;
}  // namespace eng

namespace city {

class VechicleController;
class AICarMotor;
class RoadPointNew;

class AIsystem_script : public eng::Comp {
    ENG_COMP(AIsystem_script, eng::Comp)
  public:
    static constexpr float kDefaultBrakeSpeed = 10.f;
    static constexpr float kDefaultRayTime = 0.1f;
    static constexpr float kDefaultCheckRecycleTime = 1.f;
    static constexpr float kDefaultForwardDetectDis = 8.f;
    static constexpr float kWheelSpin = 720.f;        ///< degrees per second at full speed
    static constexpr float kTargetReachAlong = 2.5f;  ///< target change when the target is this close ahead
    static constexpr float kTargetReachSide = 20.f;
    static constexpr float kDodgeSqrSpeed = 2.f;

    int CARINDEX = 0;  ///< vehicle kind: 0 to 4 cars, 5 to 7 motorbikes
    eng::Ref<AICarMotor> motor;
    bool policeFlag = false;
    bool moveFlag = false;  ///< the driver drives it (a get-in is then a carjack)
    eng::Ref<VechicleController> carCtl;
    eng::Ref<eng::Node> FrontRight, FrontLeft, BackRight, BackLeft;  ///< the visible wheels it spins
    RoadPointNew* CurrentTarget = nullptr;
    eng::vec3 target{0.f};  ///< the lane position beside CurrentTarget
    RoadPointNew* PrevTarget = nullptr;
    float speed = 0.f;
    float MaxSpeed = 0.f;
    float MaxAngle = 0.f;  ///< the police chase's steer limit at rest
    float brakeSpeed = kDefaultBrakeSpeed;
    std::vector<float> offset{1.75f, 5.25f};  ///< lane offsets of the lane-change routine
    int offsetindex = 0;                      ///< its lane
    float offsetvalue = 0.f;                  ///< lateral offset of its lane
    bool isbrake = false;                     ///< brake request of the sensors and the player's getting in
    bool ischangelane = false;
    float checkRecycleTime = kDefaultCheckRecycleTime;
    float countRecycleTime = 0.f;
    std::vector<eng::Ref<eng::Node>> carBodyObj;  ///< entry 0 carries the body collider
    eng::Ref<eng::Shape> topCollider;
    eng::Ref<eng::Node> carInsideObj;
    eng::Ref<eng::Node> insideNPC;
    std::string robCarNpcAnima;  ///< the clip the pulled-out driver plays
    eng::Ref<eng::Node> insiceNPCSeatPos;
    eng::Ref<eng::Node> leftSideRayPos;
    eng::vec3 moveDirection{0.f, 0.f, 1.f};
    float countRayTime = 0.f;
    float rayTime = kDefaultRayTime;
    eng::Ref<eng::Node> leftFrontRayPos, rightFrontRayPos;
    bool obstacleFlag = false;  ///< the car must stop
    eng::LayerMask carDetectLayer = eng::LayerMask::none();
    float carForwardDetectDis = kDefaultForwardDetectDis;
    bool preFlag = false;    ///< obstacleFlag of the previous ray cast
    long crossingOrder = 0;  ///< when it entered the crossing it is in (the order of entries), 0 when none

    /// Caches the own transform and body (the vehicle controller calls it when the car is made).
    void SetDefaultValStart();
    /// Readies the vehicle for a new life on the road: active, wreck and interior hidden, drags reset.
    void ResetCar();
    /// The lane position beside CurrentTarget on the car's side of its direction of travel.
    void SetTarget();
    /// The two forward rays: the stop flag, the horn and the dodge orders.
    void SendRay();
    /// Wanted direction and speed toward the target; nothing else.
    void MoveTo();
    /// Moves the targets on when the car is level with its target or has passed it.
    void ChangeTarget();
    /// Holds the car when it heads into a crossing whose axis has red.
    void CheckCross();
    /// Turns the four visible wheels by the speed.
    void rollWheel();
    /// The driving of one frame, nothing when moveFlag is clear.
    void BaseMove();
    /// The distance check: back to the pool when the player is beyond the recycle radius.
    void AICarCheckDis();
    /// The lane change on a "PlayerAI" request; nothing calls it.
    void changelane();
    /// The braking rule alone; nothing calls it.
    void brakecontroll();
    /// Signed angle in degrees from a to b about axis (negative when axis · (a × b) < 0).
    static float AngleAroundAxis(eng::vec3 a, eng::vec3 b, eng::vec3 axis);

    /// True while both targets are crossing ends: the car has passed the stop line and not yet left.
    bool InsideCrossing() const;
    /// True when a car inside a crossing may drive on past other, seen by its rays: other waits inside the
    /// same crossing for this car, which entered it first.
    bool ClearsCrossingPast(const AIsystem_script& other) const;
    /// True when this car, inside a crossing, must let other go first: other is inside the same crossing,
    /// entered it earlier and leaves it by another exit.
    bool MustYieldTo(const AIsystem_script& other) const;
    /// Crossing entries made by every driver since the start (the soak counts them).
    static inline long crossEntries = 0;
    /// Told of every crossing entry: the car, the entry point and the exit slot it chose (the soak's checks).
    static inline void (*onCrossEntry)(const AIsystem_script& car, const RoadPointNew& entry,
                                       int slot) = nullptr;

    static void reflect(eng::Reflect<AIsystem_script>& r);
    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onContactBegin(const eng::Contact& c) override;
    void onTriggerBegin(const eng::TriggerHit& h) override;

  protected:
    eng::Body* Rigidbody() const;
    /// One forward ray from origin; true on a hit.
    bool ForwardRay(eng::Node* origin, float length, eng::RayHit& hit) const;
    /// The unit vector from the car to p; zero when it stands on p.
    eng::vec3 DirectionTo(eng::vec3 p) const;
    /// Orders the pedestrian hit to jump aside from this car; true when he was ordered.
    bool OrderDodge(eng::Node* hitNode);
    /// The pool's lane offset of lane i, or 0.
    static float PoolLane(int i);

  private:
    eng::Ref<eng::Body> body_;
    eng::Ref<AIsystem_script> yieldTo_;  // a car that entered its crossing first and crosses its path
    static inline long lastCrossingOrder_ = 0;
};

}  // namespace city
