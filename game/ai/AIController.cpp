/*
 * Drives a pedestrian or fighter as a state machine whose state objects live inside the
 * controller. On every second frame CheckState looks at the current state, the distance to the
 * player and the person's weapons, and may call ChangeState, which exits one state and enters the
 * next; the current state's own update then runs. Persons are pooled: the reset methods start a
 * life, and the recycling ones return the guns first and then hand the person to the pool. Since a
 * check can end that life, the frame code tests whether the node is still active before going on.
 */
#include "game/ai/AIController.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/ClipPlayer.h"
#include "engine/anim/ClipState.h"
#include "engine/core/Fields.h"
#include "engine/core/Rnd.h"
#include "engine/core/Time.h"
#include "engine/math/Math.h"
#include "engine/physics/Body.h"
#include "engine/physics/Shape.h"
#include "engine/render/Shading.h"
#include "game/ai/AIManage.h"
#include "game/ai/AIMovementMotor.h"
#include "game/city/AttackAILabelPool.h"
#include "game/city/GameController.h"
#include "game/city/GunPool.h"
#include "game/city/GunPoolList.h"
#include "game/city/NPCPoolController.h"
#include "game/city/RoadInfoNew.h"
#include "game/city/RoadPointInfo.h"
#include "game/city/RoadPointNew.h"
#include "game/foundation/GlobalDefine.h"
#include "game/player/GunCtl.h"
#include "game/player/HealthController.h"
#include "game/player/PlayerAnimationCtl.h"
#include "game/player/PlayerController.h"

namespace city {

ENG_REGISTER(AIController)

AIController::AIController() : gunInfo(std::make_shared<GunsInfo>()) {
    // curState starts at a real state and ChangeState never sets it to null, so the rest of the
    // code uses it without a check.
    curState = preState = &idleState;
    punchLeftState.punchInterval = punchRightState.punchInterval = 0.6f;
}

void AIController::reflect(eng::Reflect<AIController>& r) {
    // InvokeChangeWalk must keep its registered name, because CheckState passes the same string to
    // after.
    r.field("policeFlag", &AIController::policeFlag)
        .field("handGunFlag", &AIController::handGunFlag)
        .field("machineGunFlag", &AIController::machineGunFlag)
        .field("fightBackFlag", &AIController::fightBackFlag)
        .field("type", &AIController::type)
        .field("npcLevel", &AIController::npcLevel)
        .field("walkState", &AIController::walkState)
        .field("idleState", &AIController::idleState)
        .field("shottedState", &AIController::shottedState)
        .field("dieState", &AIController::dieState)
        .field("runawayState", &AIController::runawayState)
        .field("afraidState", &AIController::afraidState)
        .field("punchedState", &AIController::punchedState)
        .field("fightReadyState", &AIController::fightReadyState)
        .field("punchLeftState", &AIController::punchLeftState)
        .field("punchRightState", &AIController::punchRightState)
        .field("machineGunState", &AIController::machineGunState)
        .field("dodgeState", &AIController::dodgeState)
        .field("handGunState", &AIController::handGunState)
        .field("runState", &AIController::runState)
        .field("fireTarget", &AIController::fireTarget)
        .field("waist", &AIController::waist)
        .field("neck", &AIController::neck)
        .field("rootBone", &AIController::rootBone)
        .field("punchedDamageVal", &AIController::punchedDamageVal)
        .field("healthCtl", &AIController::healthCtl)
        .field("anima", &AIController::anima)
        .field("GunStartFireSqrDistance", &AIController::GunStartFireSqrDistance)
        .field("GunStopFireSqrDistance", &AIController::GunStopFireSqrDistance)
        .field("visableRander", &AIController::visableRander)
        .field("skinObj", &AIController::skinObj)
        .field("skinNormalMat", &AIController::skinNormalMat)
        .field("moveMotor", &AIController::moveMotor)
        .field("ornaments", &AIController::ornaments)
        .field("intervalTime", &AIController::intervalTime)
        .field("aiDetectLayer", &AIController::aiDetectLayer)
        .field("aiRunStateDetectLayer", &AIController::aiRunStateDetectLayer)
        .field("standFlag", &AIController::standFlag)
        .field("attackFlag", &AIController::attackFlag)
        .method("InvokeChangeWalk", &AIController::InvokeChangeWalk)
        .method("BulletAttack", &AIController::BulletAttack);
}

// --- creation and the frame ---------------------------------------------------------------------------

void AIController::onCreate() {
    if (!healthCtl) healthCtl = node()->find<HealthController>();
    if (!moveMotor) moveMotor = node()->find<AIMovementMotor>();
    if (GunCtl* g = machineGunState.machineGun.get()) g->node()->setActiveTree(false);
    if (GunCtl* g = handGunState.handGun.get()) g->node()->setActiveTree(false);
    // Each of the fourteen states gets the clip player and a pointer back to this controller. A
    // new state has to be added to this list, or it would run without either.
    for (STATEInstance* s : std::initializer_list<STATEInstance*>{
             &walkState, &idleState, &shottedState, &dieState, &runawayState, &afraidState, &punchedState,
             &fightReadyState, &punchLeftState, &punchRightState, &machineGunState, &dodgeState,
             &handGunState, &runState}) {
        s->anima = anima;
        s->ai = this;
    }
    if (eng::ClipPlayer* a = anima.get()) {
        // The first clip of each hit reaction plays at double speed, which halves the time
        // CheckState waits before leaving those states.
        for (const auto* list : {&punchedState.animaClip, &shottedState.animaClip})
            if (!list->empty())
                if (eng::ClipState* s = a->state(list->front())) s->setSpeed(2.f);
    }
    if (HealthController* h = healthCtl.get()) {
        // Clearing first leaves OnDie as the one handler, so it is not called twice for one death
        // if creation runs again or other handlers were present.
        h->OnDestroy.clear();
        h->OnDestroy.add(this, &AIController::OnDie);
    }
    preNormal_ = eng::vec3(0.f);
    rayCountInterval = GlobalDefine::smallPhoneFlag ? 0.5f : 0.1f;
}

void AIController::onStart() {
    dieFlag = false;
}

float AIController::Dt() const {
    return time().dt();
}

// A player set on this person wins over the shared instance. The result may be null, and callers
// test it.
PlayerController* AIController::Player() const {
    if (PlayerController* p = player.get()) return p;
    return PlayerController::instance.get();
}

// Falls back to the person's own position. PlayerSqrDis is then 0, so distance tests treat a
// missing player as standing right here.
eng::vec3 AIController::PlayerPos() const {
    const PlayerController* p = Player();
    return p ? p->node()->pos() : node()->pos();
}

float AIController::PlayerSqrDis() const {
    return eng::sqrLength(PlayerPos() - node()->pos());
}

// A missing player counts as alive here, and PlayerInCar likewise answers false.
bool AIController::PlayerDead() const {
    const PlayerController* p = Player();
    return p && p->curState == PLAYERSTATE::DIE;
}

bool AIController::PlayerInCar() const {
    const PlayerController* p = Player();
    return p && p->curState == PLAYERSTATE::CAR;
}

void AIController::onFrame() {
    // ttt reaches 2 on every second frame, so the decisions run at half the frame rate while the
    // state's own update runs each frame.
    if (++ttt > 1) {
        CheckState();
        ttt = 0;
        // A check may have handed the person back to the pool.
        if (!node()->isActive()) return;
    }
    // Runs after the check, so a state entered this frame is updated at once.
    curState->MyUpdate();
    countIntervalTime_ += Dt();
    // The distance-based recycling is tried once per intervalTime seconds rather than each frame.
    if (countIntervalTime_ > intervalTime) {
        RecycleAI();
        countIntervalTime_ = 0.f;
        if (!node()->isActive()) return;
    }
    if (appearFlag) FadeSkin();
}

namespace {
// Heading of a direction in degrees, atan2(x, z).
float Heading(eng::vec3 v) {
    // The factor 57.29578 turns radians into degrees. Facing along z gives 0 and along x gives 90,
    // so angles grow from z toward x.
    return std::atan2(v.x, v.z) * 57.29578f;
}

// Rotates a toward b by at most maxDeg degrees about the vertical, its length moving by at most maxLen.
eng::vec3 RotateToward(eng::vec3 a, eng::vec3 b, float maxDeg, float maxLen) {
    const float la = eng::length(a), lb = eng::length(b);
    // A vector with almost no length has no heading, so the target is taken over in one step.
    if (la < 1e-6f || lb < 1e-6f) return b;
    // Wraps the difference into the range above -180 up to 180 so that the turn takes the short
    // way. From 170 to -170 the raw value is -340, which becomes 20; with maxDeg 5 the new heading
    // is 175.
    float d = std::fmod(Heading(b) - Heading(a), 360.f);
    if (d > 180.f) d -= 360.f;
    if (d <= -180.f) d += 360.f;
    const float step = std::clamp(d, -maxDeg, maxDeg);
    const float h = (Heading(a) + step) / 57.29578f;
    const float len = la + std::clamp(lb - la, -maxLen, maxLen);
    // The horizontal share and the vertical part both come from a, so only the heading turns
    // toward b while the slope stays as it was.
    const float flat = std::sqrt(a.x * a.x + a.z * a.z) / la;
    return eng::vec3(std::sin(h) * flat, a.y / la, std::cos(h) * flat) * len;
}
}  // namespace

// Lets the legs trail behind the body in the machine-gun state. lowerBodyForward is the direction
// of the legs, and it moves toward a target that is renewed when the twist grows too large.
void AIController::onLateFrame() {
    if (curState->stateName != AISTATE::MACHINEGUN || curState != &machineGunState) return;
    const eng::vec3 f = node()->fwd();
    // ChangeState raised this flag. Starting from the present facing keeps the legs from swinging
    // round from a heading left by an earlier use of the state.
    if (changeStateFlag_) {
        changeStateFlag_ = false;
        lowerBodyForward = lowerBodyForwardTarget = f;
    }
    // The limit is 300 degrees per second, about 5 degrees in a frame at 60 frames per second.
    lowerBodyForward = RotateToward(lowerBodyForward, lowerBodyForwardTarget, Dt() * 300.f, 1.f);
    float delta = 0.f;
    if (eng::ClipPlayer* a = anima.get(); a && a->isPlaying()) {
        // Signed angle from body to legs. With the legs at 0 and the body turned to 30, the
        // remainder is -30, then 330, then -30 again. That is below -25, so the legs get the
        // body's facing as their new target.
        float d = std::fmod(Heading(lowerBodyForward) - Heading(f), 360.f);
        if (d < 0.f) d += 360.f;
        if (d > 180.f) d -= 360.f;
        delta = d;
    }
    lowerBodyDeltaAngle = delta;
    // The bounds are not symmetric: the legs swing back sooner on one side.
    if (delta > 20.f || delta < -25.f) lowerBodyForwardTarget = f;
    if (delta == 0.f) return;
    const eng::vec3 up(0.f, 1.f, 0.f);
    // The root takes the twist and the waist the opposite one, so the legs turn while the part
    // above the waist keeps its aim. The waist is read after the root has been set, and this order
    // matters if it hangs below the root.
    if (eng::Node* r = rootBone.get()) r->setRot(eng::angleAxis(delta, up) * r->rot());
    if (eng::Node* w = waist.get()) w->setRot(eng::angleAxis(-delta, up) * w->rot());
}

// --- the state switch ----------------------------------------------------------------------------------

STATEInstance* AIController::StateFor(int s) {
    // PUNCH stands for two state objects, and firstPunchFlag says which one is meant. Null tells
    // ChangeState to stay with the current state.
    switch (static_cast<AISTATE>(s)) {
        case AISTATE::IDLE:
            return &idleState;
        case AISTATE::WALK:
            return &walkState;
        case AISTATE::RUN:
            return &runState;
        case AISTATE::DAMAGED:
            return &shottedState;
        case AISTATE::DIE:
            return &dieState;
        case AISTATE::RUNAWAY:
            return &runawayState;
        case AISTATE::AFRAID:
            return &afraidState;
        case AISTATE::PUNCHED:
            return &punchedState;
        case AISTATE::FIGHTREADY:
            return &fightReadyState;
        case AISTATE::PUNCH:
            return firstPunchFlag ? &punchLeftState : &punchRightState;
        case AISTATE::MACHINEGUN:
            return &machineGunState;
        case AISTATE::DODGE:
            return &dodgeState;
        case AISTATE::HANDGUN:
            return &handGunState;
        default:
            return nullptr;  // ATTACK and values outside the enumeration name no state
    }
}

// Exits the current state and enters the requested one. Asking for the state already running
// restarts it, and a value without a state also leaves and re-enters the current one.
void AIController::ChangeState(int s) {
    // Recorded before anything changes, because the DODGE check uses it to return to what the
    // dodge interrupted.
    preState = curState;
    changeStateFlag_ = true;
    const AISTATE from = curState->stateName;
    const AISTATE to = static_cast<AISTATE>(s);
    // A punch does not put the gun away: the gun state is entered again afterwards with the same gun.
    const bool keepGun = to == AISTATE::PUNCHED && (from == AISTATE::MACHINEGUN || from == AISTATE::HANDGUN);
    if (!keepGun) curState->MyExit();
    if (curState == &dodgeState) dodgeFlag = false;
    aiRayTimeCount_ = 9.f;
    // attackLabelFlag mirrors whether this person has a label, so additions and removals stay
    // paired. States named neither here nor in the adding branch below leave the label as it is.
    if (to == AISTATE::IDLE || to == AISTATE::WALK) {
        if (attackLabelFlag) {
            attackLabelFlag = false;
            if (AttackAILabelPool* l = AttackAILabelPool::instance.get()) l->RemoveAttackAI(node());
        }
    }
    if (to == AISTATE::RUN || to == AISTATE::FIGHTREADY) {
        const GameController* gc = GameController::instance.get();
        const GAMEMODE mode = gc ? gc->curGameMode : GAMEMODE::NORMAL;
        // The starting point is stored once per chase. Switching between RUN and FIGHTREADY does
        // not move it, so ChaseEnd measures from where the chase began. Two modes start no chase
        // here.
        if (mode != GAMEMODE::FIGHTING && mode != GAMEMODE::ROBMOTOR && !chasingStartFlag) {
            chasingStartFlag = true;
            chasingStartPos = node()->pos();
        }
    }
    if (to == AISTATE::RUN || to == AISTATE::FIGHTREADY || to == AISTATE::MACHINEGUN ||
        to == AISTATE::HANDGUN) {
        if (!attackLabelFlag) {
            attackLabelFlag = true;
            if (AttackAILabelPool* l = AttackAILabelPool::instance.get()) l->AddAttackAI(node());
        }
    }
    // Draws a random flat direction before MyEnter, so the state can already use it on entry.
    // Draws of 3 and -4 give (0.6, 0, -0.8).
    if (to == AISTATE::RUNAWAY) {
        const int a = eng::rnd().rangeInt(-10, 10);
        const int b = eng::rnd().rangeInt(-10, 10);
        const eng::vec3 d = eng::safeNormal(eng::vec3(static_cast<float>(a), 0.f, static_cast<float>(b)));
        moveDirection = runawayState.direction = d;
    }
    if (STATEInstance* next = StateFor(s)) curState = next;
    curState->MyEnter();
}

// A person carrying both weapons takes the hand gun here, while GunChoiceMachineFirst prefers the
// machine gun. With neither, both fall back to fists.
AISTATE AIController::GunChoice() const {
    if (handGunFlag) return AISTATE::HANDGUN;
    if (machineGunFlag) return AISTATE::MACHINEGUN;
    return AISTATE::FIGHTREADY;
}

AISTATE AIController::GunChoiceMachineFirst() const {
    if (machineGunFlag) return AISTATE::MACHINEGUN;
    if (handGunFlag) return AISTATE::HANDGUN;
    return AISTATE::FIGHTREADY;
}

// Called by the timer that CheckState starts when the player dies. A direct call with no timer
// pending uses the current lifeCount and so passes the life test.
void AIController::InvokeChangeWalk() {
    int life = lifeCount;
    // Each timer has one entry in the queue. All use the same delay of one second, so they fire in
    // the order they were queued and the front entry belongs to this one. A different delay
    // elsewhere would break that match.
    if (!walkTimerLives_.empty()) {
        life = walkTimerLives_.front();
        walkTimerLives_.pop_front();
    }
    // A timer from a finished life, or one that finds the person dead or put away, does nothing.
    if (dieFlag || !node()->isActive() || life != lifeCount) return;
    ChangeState(AISTATE::WALK);
}

// --- the checks -----------------------------------------------------------------------------------------

void AIController::Detect(bool walkRow) {
    // Looks for the player on each fifth call. As CheckState runs on every second frame, that is
    // about every tenth frame.
    ++countAlarm_;
    if (!attackAIFlag || countAlarm_ % 5 != 0 || PlayerDead()) return;
    if (walkRow) countAlarm_ = 0;
    eng::Node* model = anima ? anima->node() : node();
    inverseVal_ = model->toLocal(PlayerPos());
    // Sees the player within 45 degrees to either side of straight ahead. At x 3 and z 4 the ratio
    // is 0.75 and he is seen; at x 5 it is 1.25 and he is not. Testing z first also prevents a
    // division by zero.
    if (!(inverseVal_.z > 0.f && std::fabs(inverseVal_.x) / inverseVal_.z < 1.f)) return;
    checkPlayerDis_ = PlayerSqrDis();
    // A person standing at a post has a reach of its own while idle. Both limits are compared with
    // a squared distance.
    const float reach = !walkRow && fightModeStandFlag ? kPostReach : kSeeReach;
    if (checkPlayerDis_ >= reach) return;
    // An armed person reacts to a player in a car as well; one without a gun does not start boxing
    // with a vehicle.
    if (handGunFlag)
        ChangeState(AISTATE::HANDGUN);
    else if (machineGunFlag)
        ChangeState(AISTATE::MACHINEGUN);
    else if (!PlayerInCar())
        ChangeState(AISTATE::FIGHTREADY);
}

// Gives up a chase that has led too far from its starting point. A person with a road point on a
// known road goes back to it through IDLE; one without has no way back and is returned to the
// pool.
void AIController::ChaseEnd(bool dropAim) {
    if (!chasingStartFlag || eng::sqrLength(node()->pos() - chasingStartPos) <= kChaseGiveUpSqr) return;
    chasingStartFlag = false;
    if (curRoadPoint && curRoadPoint->roadInfo) {
        moveTarget = curRoadPoint->position;
        ChangeState(AISTATE::IDLE);
        return;
    }
    // ForceRecycleAI clears just preFireTarget, so the player's present target must be released
    // here. Otherwise he would keep aiming at a pooled person.
    if (PlayerController* p = Player(); p && p->fireTarget.get() == this) {
        p->fireTarget = nullptr;
        if (dropAim)
            if (PlayerAnimationCtl* a = p->animaCtl.get()) a->OnChangeAimState(false);
    }
    ForceRecycleAI();
}

void AIController::TurnToPlayer() {
    // The share of the remaining turn made in one call, about 0.17 at 60 frames per second. The
    // clamp matters on frames longer than a tenth of a second, where the turn would otherwise
    // overshoot.
    const float k = std::clamp(10.f * Dt(), 0.f, 1.f);
    eng::vec3 to = PlayerPos() - node()->pos();
    to.y = 0.f;
    const eng::vec3 want = eng::safeNormal(to);
    moveDirection += (want - moveDirection) * k;
    eng::Node* model = anima ? anima->node() : node();
    const eng::vec3 f = model->fwd();
    const eng::vec3 next = f + (moveDirection - f) * k;
    // With nearly opposite directions the blend can shrink to almost zero, as halfway between
    // forward and back. Such a vector gives no facing, so the old one stays.
    if (eng::sqrLength(next) > 1e-10f) model->setFwd(next);
}

// One row per state decides what follows it. The distance and the state are read once at the top,
// so a row keeps working with them even after it has called ChangeState.
void AIController::CheckState() {
    const float d2 = PlayerSqrDis();
    const AISTATE row = curState->stateName;
    switch (row) {
        case AISTATE::IDLE:
            if (AIMovementMotor* m = moveMotor.get()) m->movementDirection = eng::vec3(0.f);
            if (standFlag) return;
            // A person on post duty, a stranded one or one with a dead player in view of the game
            // stays idle however long it waits.
            if (!fightModeStandFlag && !stranded_ && idleState.sumTime > kIdleWalkAfter && !PlayerDead())
                ChangeState(AISTATE::WALK);
            Detect(false);
            return;
        case AISTATE::WALK:
            AI();
            walkState.direction = eng::safeNormal(moveDirection);
            Detect(true);
            return;
        case AISTATE::RUN:
            if (policeFlag)
                AI();
            else
                RunStateAI();
            runState.direction = moveDirection;
            // Closing in ends the run with the preferred weapon. The chase limit is tested
            // afterwards and can still override this.
            if (d2 < kGunReturnSqr) ChangeState(GunChoice());
            ChaseEnd(true);
            return;
        case AISTATE::DAMAGED:
            // The reaction has to play nearly to its end first, otherwise a new state would cut
            // off the hit animation.
            if (shottedState.ReadyNormTime() < kClipDone) return;
            if (policeFlag) {
                if (handGunFlag)
                    ChangeState(AISTATE::HANDGUN);
                else if (machineGunFlag)
                    ChangeState(AISTATE::MACHINEGUN);
            } else if (Cowardly()) {
                ChangeState(AISTATE::AFRAID);
            } else {
                ChangeState(GunChoiceMachineFirst());
            }
            return;
        case AISTATE::DIE:
            // Leaves the body lying for a while, then returns it to the pool with no regard to
            // distance or game mode.
            if (dieState.sumTime <= kDieRecycleAfter) return;
            standFlag = false;
            ReturnGuns();
            if (NPCPoolController* pool = NPCPoolController::instance.get()) pool->RecycleAI(this);
            return;
        case AISTATE::AFRAID:
            if (machineGunFlag && !PlayerDead() && d2 < GunStartFireSqrDistance)
                ChangeState(AISTATE::MACHINEGUN);
            return;
        case AISTATE::PUNCHED:
            if (punchedState.ReadyNormTime() < kClipDone) return;
            // Rewinds the finished clip. If its time stayed at the end, the next hit could be
            // taken as already played out.
            if (eng::ClipState* c = punchedState.Clip(punchedState.ReadyClip())) c->setNormTime(0.f);
            ChangeState(Cowardly() ? AISTATE::AFRAID : GunChoiceMachineFirst());
            return;
        case AISTATE::FIGHTREADY:
            if (PlayerInCar() && chasingStartFlag) {
                chasingStartFlag = false;
                // A person never placed on the sidewalks keeps boxing; with no record left this does not
                // repeat.
                if (!curRoadPoint) return;
                moveTarget = curRoadPoint->position;
                ChangeState(AISTATE::IDLE);
            }
            FightReadyAI();
            fightReadyState.moveDirection = moveDirection;
            if (PlayerDead()) {
                // The entry and the timer must be added together, since InvokeChangeWalk takes one
                // entry per firing.
                walkTimerLives_.push_back(lifeCount);
                after("InvokeChangeWalk", 1.0);
            }
            ChaseEnd(false);
            return;
        case AISTATE::PUNCH: {
            const PunchState& p = firstPunchFlag ? punchLeftState : punchRightState;
            // firstPunchFlag names the punch now running and is turned over only once it has
            // finished, so left and right alternate. A punch broken off by another state does not
            // use up its turn.
            if (p.sumTime > p.punchInterval) {
                ChangeState(AISTATE::FIGHTREADY);
                firstPunchFlag = !firstPunchFlag;
            }
            return;
        }
        case AISTATE::MACHINEGUN:
        case AISTATE::HANDGUN:
            // While damagedFlag is set the person neither turns nor starts to run.
            if (!damagedFlag) {
                if (d2 < kGunKeepSqr)
                    TurnToPlayer();
                else
                    ChangeState(AISTATE::RUN);
            }
            // Comes last so that a dead player overrides a run just begun. The state read at the
            // top still tells which gun was in use.
            if (PlayerDead()) ChangeState(row == AISTATE::HANDGUN ? AISTATE::IDLE : AISTATE::WALK);
            return;
        case AISTATE::DODGE:
            if (dieFlag || dodgeState.sumTime < dodgeState.endTime) return;
            // Normally returns to the interrupted state. A dodge entered from a dodge has itself
            // as predecessor, and going back to it would repeat without end, so a state is chosen
            // from the person's role and guns.
            if (preState != &dodgeState) {
                ChangeState(preState->stateName);
            } else if (!policeFlag) {
                ChangeState(AISTATE::IDLE);
            } else if (handGunFlag) {
                ChangeState(AISTATE::HANDGUN);
            } else if (machineGunFlag) {
                ChangeState(AISTATE::MACHINEGUN);
            }
            return;
        default:
            return;  // ATTACK and RUNAWAY have no check
    }
}

// --- gun return, recycling and respawn ------------------------------------------------------------------

void AIController::ReturnGuns() {
    // Moves each gun under its pool's node before the person is put away, so the gun no longer
    // hangs on the body. With no pool it is just switched off. Clearing the reference makes a
    // second call harmless.
    GunPoolList* pools = GunPoolList::instance.get();
    auto give = [](eng::Ref<GunCtl>& ref, GunPool* pool) {
        GunCtl* g = ref.get();
        if (!g) return;
        if (pool) {
            g->node()->attach(pool->node());
            g->node()->setLocalPos(eng::vec3(0.f));
            pool->Recycle(g);
        } else {
            g->node()->setActiveTree(false);
        }
        ref = nullptr;
    };
    give(machineGunState.machineGun, pools ? pools->machineGunPool.get() : nullptr);
    give(handGunState.handGun, pools ? pools->handGunPool.get() : nullptr);
}

void AIController::RecycleAI() {
    const GameController* gc = GameController::instance.get();
    const GAMEMODE mode = gc ? gc->curGameMode : GAMEMODE::NORMAL;
    // Attack persons stay out in these three modes however far away they are.
    if (attackFlag &&
        (mode == GAMEMODE::SURVIVAL || mode == GAMEMODE::FIGHTING || mode == GAMEMODE::ROBMOTOR))
        return;
    PlayerController* p = Player();
    // A person the player is aiming at is kept, and without a player there is no distance to judge
    // by.
    if (!p || p->fireTarget.get() == this) return;
    NPCPoolController* pool = NPCPoolController::instance.get();
    // NPCRecycleDIstance is compared with a squared distance, so a value of 900 means 30 units.
    if (!pool || PlayerSqrDis() <= pool->NPCRecycleDIstance) return;
    if (p->preFireTarget.get() == this) p->preFireTarget = nullptr;
    ReturnGuns();
    standFlag = false;
    pool->RecycleAI(this);
}

// Skips the mode, aim and distance tests of RecycleAI. A caller has to release the player's
// fireTarget itself, as ChaseEnd does.
void AIController::ForceRecycleAI() {
    if (PlayerController* p = Player(); p && p->preFireTarget.get() == this) p->preFireTarget = nullptr;
    ReturnGuns();
    standFlag = false;
    if (NPCPoolController* pool = NPCPoolController::instance.get()) pool->RecycleAI(this);
}

// Unlike ForceRecycleAI, leaves standFlag and the player's preFireTarget as they are.
void AIController::SenceRecycle() {
    ReturnGuns();
    if (NPCPoolController* pool = NPCPoolController::instance.get()) pool->RecycleAI(this);
}

void AIController::Place(eng::vec3 pos, RoadPointNew* cPoint) {
    // The collider is switched on again here, so a person returning after being put away can be
    // hit and can collide.
    if (eng::Shape* s = node()->find<eng::Shape>()) s->setEnabled(true);
    node()->setPos(pos);
    // The physics body is moved along with the node, so the two agree on the position from the
    // start.
    if (eng::Body* b = node()->find<eng::Body>()) b->teleport(pos);
    // A respawn on its own first point keeps its facing.
    if (cPoint && eng::length(cPoint->position - pos) > 0.00001f)
        node()->setFwd(eng::safeNormal(cPoint->position - pos));
}

// Begins an ordinary street life. The weapon and attack flags are stored before ChangeState, so
// the states entered from there on see the new values.
void AIController::ResetAI(RoadPointNew* cPoint, RoadPointNew* pPoint, eng::vec3 pos, bool atFlag,
                           bool fightBFlag, bool handGun, bool machineGun) {
    node()->setActiveTree(true);
    // Cleared so that the first chase of this life records its own starting point.
    chasingStartFlag = false;
    attackAIFlag = atFlag;
    fightBackFlag = fightBFlag;
    handGunFlag = handGun;
    machineGunFlag = machineGun;
    preNormal_ = eng::vec3(0.f);
    stranded_ = false;
    Place(pos, cPoint);
    // Draws 0, 1 or 2, so two of three persons start walking and one starts idle.
    ChangeState(eng::rnd().rangeInt(0, 3) > 0 ? AISTATE::WALK : AISTATE::IDLE);
    if (HealthController* h = healthCtl.get()) h->Reset();
    dieFlag = false;
    curRoadPoint = cPoint;
    preRoadPoint = pPoint;
    if (cPoint) moveTarget = GetMoveTarget(node()->pos());
    // WALK and IDLE show no weapon, so a gun already attached is hidden.
    if (GunCtl* g = machineGunState.machineGun.get()) g->node()->setActiveTree(false);
    if (GunCtl* g = handGunState.handGun.get()) g->node()->setActiveTree(false);
    ResetAppear();
}

// Begins a life for a fighter but chooses no state and sets no weapon flags; those stay as they
// are until the caller changes them.
void AIController::ResetAttackAI(RoadPointNew* cPoint, RoadPointNew* pPoint, eng::vec3 pos,
                                 std::shared_ptr<GunsInfo> info, int healthVal) {
    node()->setActiveTree(true);
    stranded_ = false;
    Place(pos, cPoint);
    if (HealthController* h = healthCtl.get()) {
        // The new maximum is written first, so Reset already works with it.
        h->maxHealthVal = static_cast<float>(healthVal);
        h->Reset();
    }
    dieFlag = false;
    curRoadPoint = cPoint;
    preRoadPoint = pPoint;
    if (cPoint) moveTarget = GetMoveTarget(node()->pos());
    if (GunCtl* g = machineGunState.machineGun.get()) g->node()->setActiveTree(false);
    if (GunCtl* g = handGunState.handGun.get()) g->node()->setActiveTree(false);
    // Without new data the person keeps its previous gunInfo, so the pointer made in the
    // constructor is not replaced by null.
    if (info) gunInfo = std::move(info);
    ResetAppear();
}

// Puts the person at a fixed spot with that spot's facing. It neither activates the node nor
// changes the road points, so both remain from before.
void AIController::ResetAI(eng::Node* pos) {
    if (!pos) return;
    node()->setPos(pos->pos());
    if (eng::Body* b = node()->find<eng::Body>()) b->teleport(pos->pos());
    node()->setFwd(pos->fwd());
    ChangeState(AISTATE::IDLE);
    if (HealthController* h = healthCtl.get()) h->Reset();
    if (eng::Shape* s = node()->find<eng::Shape>()) s->setEnabled(true);
    runFlag = false;
    dieFlag = false;
}

void AIController::SetOrnaments() {
    for (auto& o : ornaments)
        if (o) o->setActiveTree(false);
    const int count = static_cast<int>(ornaments.size());
    if (count == 0) return;
    // Draws from 0 to count inclusive, and just the results 0 and 1 show something. With five
    // ornaments there are six results, so one of the first two appears in a third of the cases.
    // With a single ornament, a draw of 1 fails the second test and shows nothing.
    const int pick = eng::rnd().rangeInt(0, count + 1);
    if (pick <= 1 && pick < count)
        if (eng::Node* o = ornaments[static_cast<size_t>(pick)].get()) o->setActiveTree(true);
}

}  // namespace city
