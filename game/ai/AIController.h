#pragma once
// The brain of one person on foot: fourteen state objects run as a state machine, their exit checks every
// second frame, recycling by distance, the respawns, the reactions to the player's shots, punches, alarms
// and car, the death, and the steering along sidewalks, patrol paths and attack paths.
#include <deque>
#include <memory>
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Layers.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"
#include "engine/physics/RayHit.h"
#include "game/ai/AfraidState.h"
#include "game/ai/DieState.h"
#include "game/ai/DodgeState.h"
#include "game/ai/FightReadyState.h"
#include "game/ai/HandGunState.h"
#include "game/ai/IdleState.h"
#include "game/ai/MachineGunState.h"
#include "game/ai/PunchState.h"
#include "game/ai/PunchedState.h"
#include "game/ai/RunAwayState.h"
#include "game/ai/RunState.h"
#include "game/ai/ShottedState.h"
#include "game/ai/WalkState.h"
#include "game/foundation/GameEnums.h"
#include "game/foundation/Records.h"

namespace eng {
class Body;
class ClipPlayer;
class Shading;
}  // namespace eng

namespace city {

class AIMovementMotor;
class AIManage;
class HealthController;
class PlayerController;
class RoadPointNew;
class RoadPointInfo;

class AIController : public eng::Comp {
    ENG_COMP(AIController, eng::Comp)
  public:
    /// Squared distances of the checks.
    static constexpr float kSeeReach = 625.f;      ///< 25 m
    static constexpr float kPostReach = 225.f;     ///< 15 m, a guard at its post
    static constexpr float kGunKeepSqr = 200.f;    ///< a gunman within this keeps shooting
    static constexpr float kGunReturnSqr = 100.f;  ///< a runner within this takes its gun state again
    static constexpr float kChaseGiveUpSqr = 2500.f;
    static constexpr float kIdleWalkAfter = 3.f;
    static constexpr float kDieRecycleAfter = 3.f;
    static constexpr float kClipDone = 0.85f;
    static constexpr float kCarKillSpeed = 20.f;
    static constexpr float kCarKillLateral = 0.65f;
    static constexpr float kRagdollPush = 30.f;

    AIController();

    // --- template and spawner fields ---------------------------------------------------------------
    bool policeFlag = false;
    bool handGunFlag = false;
    bool machineGunFlag = false;
    bool fightBackFlag = false;  ///< a non-hostile person that fights back when hit
    NPCTYPE type = NPCTYPE::NORMALWHITE;
    int npcLevel = 0;
    STATEInstance* curState = nullptr;  ///< never null once constructed
    STATEInstance* preState = nullptr;
    WalkState walkState;
    IdleState idleState;
    ShottedState shottedState;
    DieState dieState;
    RunAwayState runawayState;
    AfraidState afraidState;
    PunchedState punchedState;
    FightReadyState fightReadyState;
    PunchState punchLeftState;
    PunchState punchRightState;
    MachineGunState machineGunState;
    DodgeState dodgeState;
    HandGunState handGunState;
    RunState runState;
    eng::Ref<eng::Node> fireTarget;  ///< the aim point on the person; the wall rays start from it
    eng::Ref<eng::Node> waist, neck, rootBone;
    float punchedDamageVal = 0.f;  ///< damage of its punches on the player
    eng::vec3 moveDirection{0.f};  ///< the smoothed steering direction
    eng::Ref<HealthController> healthCtl;
    eng::Ref<eng::ClipPlayer> anima;  ///< the model's clip player
    bool runFlag = false;
    bool dieFlag = false;
    eng::vec3 moveTarget{0.f};
    eng::Ref<PlayerController> player;      ///< none reads PlayerController::instance
    float GunStartFireSqrDistance = 400.f;  ///< an afraid machine-gunner within this starts shooting
    float GunStopFireSqrDistance = 0.f;     ///< unread
    eng::vec3 lowerBodyForwardTarget{0.f, 0.f, 1.f};
    eng::vec3 lowerBodyForward{0.f, 0.f, 1.f};
    float lowerBodyDeltaAngle = 0.f;
    bool damagedFlag = false;  ///< hit by a bullet: the gun states hold fire for their hit pause
    RoadPointNew* curRoadPoint = nullptr;
    RoadPointNew* preRoadPoint = nullptr;
    eng::Ref<AIManage> aiManage;
    eng::Ref<eng::Node> visableRander;  ///< its renderer tells whether the person is on screen
    eng::Ref<eng::Node> ragDollObj;
    eng::Ref<eng::Node> skinObj;           ///< the skinned mesh that fades in
    eng::Ref<eng::Shading> skinNormalMat;  ///< put on when the fade-in ends
    bool appearFlag = false;
    float appearCount = 0.f;
    bool alarmFlag = false;
    bool attackedFlag = false;  ///< offended against once this life
    eng::Ref<AIMovementMotor> moveMotor;
    std::vector<eng::Ref<eng::Node>> ornaments;
    bool attackLabelFlag = false;
    int fallingMoneyVal = 0;
    float fallingBulletRate = 0.f;
    float intervalTime = 1.f;  ///< seconds between two distance-recycling checks
    int ttt = 0;               ///< frame counter of the state checks
    eng::LayerMask aiDetectLayer, aiRunStateDetectLayer;
    eng::RayHit hitInfo;  ///< the last wall-ray hit
    eng::vec3 hitTangent{0.f};
    std::shared_ptr<GunsInfo> gunInfo;  ///< own record, or a shared one from GunInfoList
    eng::Ref<RoadPointInfo> fightingStateCurPoint;
    bool standFlag = false;           ///< a standing dummy
    bool fightModeStandFlag = false;  ///< a guard that stays at its post
    bool attackAIFlag = false;        ///< looks for the player and attacks on sight
    float rayCountInterval = 0.1f;
    eng::Ref<RoadPointInfo> runStateCurPoint;
    bool attackFlag = false;  ///< a hostile kind by its template
    bool firstPunchFlag = true;
    bool chasingStartFlag = false;
    eng::vec3 chasingStartPos{0.f};
    bool mixFlag = false;
    bool onlyPunchFlag = false;
    bool onlyHandGunFlag = false;
    bool onlyMachineGunFlag = false;
    bool killedByCarFlag = false;
    bool dodgeFlag = false;
    /// This officer left a police car and carries that car's place in the police car count.
    bool carryPoliceCarCountFlag = false;
    /// Advanced by the pool each time it takes the person back, so a call timed in one life does nothing in
    /// the next.
    int lifeCount = 0;

    // --- the brain --------------------------------------------------------------------------------
    /// Switches to the state numbered s (an AISTATE) with every side effect; ATTACK or an unknown value
    /// enters the current state again.
    void ChangeState(int s);
    void ChangeState(AISTATE s) { ChangeState(static_cast<int>(s)); }
    /// Places the person on a sidewalk: active at pos facing cPoint, walking (2 in 3) or idle, full health,
    /// heading for cPoint's sidewalk, guns hidden, fading in.
    void ResetAI(RoadPointNew* cPoint, RoadPointNew* pPoint, eng::vec3 pos, bool atFlag, bool fightBFlag,
                 bool handGun, bool machineGun);
    /// Respawns at a transform's pose, idle.
    void ResetAI(eng::Node* pos);
    /// Respawns an armed person on a sidewalk without changing its state or flags.
    void ResetAttackAI(RoadPointNew* cPoint, RoadPointNew* pPoint, eng::vec3 pos,
                       std::shared_ptr<GunsInfo> info, int healthVal);
    /// The distance check: back to the pool beyond the pool's radius, unless kept.
    void RecycleAI();
    /// Back to the pool at once (a chase given up with no sidewalk to return to).
    void ForceRecycleAI();
    /// Back to the pool for a mission's clean-up.
    void SenceRecycle();
    /// Advances the patrol point to its first link and returns its position (the current point's when it
    /// has no link).
    eng::vec3 GetNextFightingStatePoint();
    /// The attack-path point's position moved along its right axis by a drawn −2..2.
    eng::vec3 RunStateGetMoveTarget();
    /// The timer "InvokeChangeWalk": WALK, unless the person died or was recycled meanwhile.
    void InvokeChangeWalk();
    /// Hands the guns of both gun states back to their pools.
    void ReturnGuns();
    /// The state the gun flags give: HANDGUN, else MACHINEGUN, else FIGHTREADY.
    AISTATE GunChoice() const;
    /// The same with the machine gun tested first.
    AISTATE GunChoiceMachineFirst() const;
    /// Neither hostile nor fighting back, or a standing dummy.
    bool Cowardly() const { return standFlag || (!attackFlag && !fightBackFlag); }
    /// The player, or none.
    PlayerController* Player() const;

    // --- reactions --------------------------------------------------------------------------------
    /// Schedules "BulletAttack" after t seconds.
    void InvokeBulletAttack(float t);
    /// A shot of this person reaches the player, if it is still in the gun state that fired.
    void BulletAttack();
    /// A bullet of the player landed.
    void OnShotted(PlayerController* tar, float damageVal);
    /// A punch of the player landed.
    void OnPunched(PlayerController* tar, float damageVal);
    /// An alarm near the player.
    void OnAlarm();
    /// The death handling (the health's death event, a run-over).
    void OnDie();
    /// The player's car met this person's body at a speed and a lateral offset from the car's centre line.
    void OnCarContact(eng::Node* car, float currentSpeed);
    /// Copies target's local pose onto temp, child by child, stopping temp's bodies.
    static void SetChildPos(eng::Node* target, eng::Node* temp);

    // --- steering ---------------------------------------------------------------------------------
    /// Walking steering with the wall ray, then the path advance.
    void AI();
    /// Running steering with the lower wall ray, then the attack-path advance.
    void RunStateAI();
    /// Running steering straight at the player, no path advance.
    void FightReadyAI();
    void CheckPassWayPoint();
    void RunStateCheckPassWayPoint();
    /// Picks the next sidewalk point (never the one it came from while another way on exists).
    eng::vec3 GetNextWayPoint();
    /// A point on the sidewalk of pos's side of curRoadPoint, at a drawn distance from the road.
    eng::vec3 GetMoveTarget(eng::vec3 pos);
    eng::vec3 RunStateGetNextWayPoint();
    /// The current wall-steering direction.
    eng::vec3 steerDir() const { return dir_; }
    /// A sidewalk point with no way on left the person idle for good this life.
    bool stranded() const { return stranded_; }
    eng::vec3 preNormal() const { return preNormal_; }
    float aiRayTimeCount() const { return aiRayTimeCount_; }

    static void reflect(eng::Reflect<AIController>& r);
    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onLateFrame() override;
    void onContactBegin(const eng::Contact& c) override;

  private:
    STATEInstance* StateFor(int s);
    void CheckState();
    void Detect(bool walkRow);
    void ChaseEnd(bool dropAim);
    void TurnToPlayer();
    void ResetAppear();
    void FadeSkin();
    void SetOrnaments();
    void Place(eng::vec3 pos, RoadPointNew* cPoint);
    void Steer(eng::vec3 target, bool running, bool police);
    void FirstOffence(bool car);
    void ShowKill(int count);
    eng::vec3 PlayerPos() const;
    float PlayerSqrDis() const;
    bool PlayerDead() const;
    bool PlayerInCar() const;
    float Dt() const;

    bool changeStateFlag_ = false;
    float countIntervalTime_ = 0.f;
    float aiRayTimeCount_ = 0.f;
    eng::vec3 dir_{0.f};
    eng::vec3 preNormal_{0.f, 0.f, 1.f};
    eng::vec3 preDir_{0.f};
    eng::vec3 inverseVal_{0.f};
    int countAlarm_ = 0;
    float checkPlayerDis_ = 0.f;
    bool stranded_ = false;
    std::deque<int> walkTimerLives_;  // the life each pending "InvokeChangeWalk" was started in
};

}  // namespace city
