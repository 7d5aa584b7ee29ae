/*
 * Drives a police car from patrol through chase to parked, onFrame picking the phase from
 * moveDoneFlag, chaseDoneFlag and chasingFlag, in that order. In a chase Move sets the target and
 * speed cap, AI turns them into a steer angle, and ObstacleAvoidanceSteering reads the rays and
 * sets the wheel torques on the way. ChaseDone stops the car and attaches an officer to its door
 * with his brain off. onFrame releases him once the door clip is far enough along, and InvokeAI
 * switches him on shortly after.
 */
#include "game/ai/PoliceCar.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/ClipPlayer.h"
#include "engine/anim/ClipState.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Rnd.h"
#include "engine/core/Time.h"
#include "engine/math/Math.h"
#include "engine/physics/Body.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RayHit.h"
#include "engine/physics/Shape.h"
#include "game/ai/AICarMotor.h"
#include "game/ai/AICarPoolController.h"
#include "game/ai/AIController.h"
#include "game/ai/AIInfoList.h"
#include "game/ai/AIMovementMotor.h"
#include "game/city/AttackAILabelPool.h"
#include "game/city/NPCPoolController.h"
#include "game/city/PoliceLevelCtl.h"
#include "game/foundation/Records.h"
#include "game/player/CarController.h"
#include "game/player/GunInfoList.h"
#include "game/player/HealthController.h"
#include "game/player/PlayerController.h"
#include "game/player/WheelColliderSource.h"

namespace city {

ENG_REGISTER(PoliceCar)

namespace {
constexpr float kRadToDeg = 57.29577951308232f;

// Reads a per-level table with a bounds check: level 5 in a table of five entries, or a negative
// level, gives 0 and one log line per table name.
int Entry(const std::vector<int>& v, int i, const char* name) {
    if (i >= 0 && i < static_cast<int>(v.size())) return v[static_cast<size_t>(i)];
    eng::Log::once(std::string("PoliceCar.") + name, std::string("PoliceCar: PoliceLevelCtl.") + name +
                                                         " has no entry for the wanted level; 0 used");
    return 0;
}
}  // namespace

// InvokeAI is registered because onFrame schedules it by that name through after(); the two names
// must stay the same.
void PoliceCar::reflect(eng::Reflect<PoliceCar>& r) {
    r.field("carController", &PoliceCar::carController)
        .field("centerOfMassY", &PoliceCar::centerOfMassY)
        .field("carMaxMotor", &PoliceCar::carMaxMotor)
        .field("carMaxBrake", &PoliceCar::carMaxBrake)
        .field("hasSteerAngle", &PoliceCar::hasSteerAngle)
        .field("steeringSpeed", &PoliceCar::steeringSpeed)
        .field("leftRayPos", &PoliceCar::leftRayPos)
        .field("rightRayPos", &PoliceCar::rightRayPos)
        .field("rayDistance", &PoliceCar::rayDistance)
        .method("InvokeAI", &PoliceCar::InvokeAI);
}

// Clearing initFlag makes the next frame set the centre of mass again. chaseDoneFlag and
// moveDoneFlag are left as they are, so a car reused for another chase needs them cleared first.
void PoliceCar::onEnabled() {
    initFlag = false;
    if (!attackLabelFlag)
        if (AttackAILabelPool* labels = AttackAILabelPool::instance.get()) {
            // The flag keeps a second enabling from adding the same node twice; ChaseDone removes
            // the label and clears it. Without a label pool it stays false and the next enabling
            // tries again.
            attackLabelFlag = true;
            labels->AddAttackAI(node());
        }
}

void PoliceCar::onFrame() {
    if (!initFlag) {
        initFlag = true;
        if (eng::Body* b = Rigidbody()) b->setCentreOfMass(eng::vec3(0.f, centerOfMassY, 0.f));
    }
    // The distance check runs on a timer in every phase, because a parked car must still be
    // recycled.
    countRecycleTime += time().dt();
    if (checkRecycleTime <= countRecycleTime) {
        countRecycleTime = 0.f;
        PoliceCarCheckDis();
        // Recycling can deactivate the car, and then it must not go on driving in this frame.
        if (!node()->isActive()) return;
    }
    if (moveDoneFlag) return;
    // The officer is leaving: the door clip's progress decides when he is out, and until then the
    // car does not drive.
    if (chaseDoneFlag) {
        AIController* officer = insidePolice.get();
        const eng::ClipPlayer* clips = node()->find<eng::ClipPlayer>();
        const CarController* cc = carController.get();
        const eng::ClipState* door = clips && cc ? clips->state(cc->closeDoor) : nullptr;
        // Without its door clip the officer is out at once.
        if (!door || door->normTime() >= kDoorClipOut) {
            // Set first so that this release runs once. The steps below undo what ChaseDone did to
            // the officer: shape back on, detached from the door, gravity back on.
            moveDoneFlag = true;
            // Also shortens the distance at which PoliceCarCheckDis recycles the car.
            moveFlag = false;
            if (officer) {
                eng::Node* n = officer->node();
                if (eng::Shape* s = n->find<eng::Shape>()) s->setEnabled(true);
                n->attach(nullptr);
                if (eng::Body* b = n->find<eng::Body>()) b->setGravity(true);
                after("InvokeAI", kInvokeDelay);
            }
        } else if (officer) {
            // Pins him to the door point on each frame of the clip, so that nothing shifts him
            // while he is attached.
            officer->node()->setLocalPose(eng::vec3(0.f), eng::quat(1.f, 0.f, 0.f, 0.f));
        }
        return;
    }
    if (chasingFlag)
        Move();
    else
        BaseMove();
}

void PoliceCar::PoliceCarCheckDis() {
    AICarPoolController* pool = AICarPoolController::instance.get();
    const PlayerController* player = PlayerController::instance.get();
    if (!pool || !player) return;
    const float d2 = eng::sqrLength(node()->pos() - player->node()->pos());
    // Halving a squared distance shortens the radius to about 71 percent: a limit of 10000
    // recycles a moving car beyond 100 units and a parked one beyond about 70.7.
    const float limit = moveFlag ? pool->policeRecycleSqrDis : pool->policeRecycleSqrDis * 0.5f;
    if (d2 > limit) pool->recylecar(this);
}

void PoliceCar::Move() {
    const PlayerController* player = PlayerController::instance.get();
    if (!player) return;
    const float d2 = eng::sqrLength(player->node()->pos() - node()->pos());
    // Stays null for a player on foot; null while in the CAR state counts as speed 0 in the
    // slow-vehicle test below.
    const VechicleController* pc = player->curState == PLAYERSTATE::CAR ? player->car.get() : nullptr;
    if (player->curState != PLAYERSTATE::CAR && d2 < kChaseEndSqrDis) {
        // ChaseDone may give up on a blocked door and leave chaseDoneFlag false. Move returns
        // either way, so no new steering or torque is given in that frame.
        ChaseDone();
        return;
    }
    if (player->curState == PLAYERSTATE::CAR && d2 < kChaseEndSqrDis &&
        std::fabs(pc ? pc->currentSpeed : 0.f) < kSlowVehicle) {
        ChaseDone();
        return;
    }
    // The end tests above run each frame; the rays, steering and torques below run on every second
    // one.
    if (time().frame() % 2 == 0) return;
    // A driven vehicle is led by a tenth of its speed figure along its heading: at 30 the target
    // lies 3 units ahead of it.
    if (pc)
        polTarget = pc->node()->pos() + pc->node()->fwd() * (pc->currentSpeed / 10.f);
    else
        polTarget = player->node()->pos();
    const eng::Body* b = Rigidbody();
    m_currentSpeed = b ? eng::length(b->velocity()) : 0.f;
    // Uses the target angle left by the previous step, since AI computes the new one afterwards. A
    // MaxAngle of 0 counts as a full turn.
    const float turn = MaxAngle > 0.f ? std::clamp(std::fabs(m_targetAngle) / MaxAngle, 0.f, 1.f) : 1.f;
    // The cap falls as the turn sharpens: with MaxSpeed 20, MaxAngle 40 and a target angle of 10
    // it is 20 * 0.75 + 3 = 18. The added minimum keeps the car rolling in a full turn.
    currentMaxSpeed = MaxSpeed * (1.f - turn) + kMinChaseSpeed;
    isbrake = m_currentSpeed > currentMaxSpeed;
    AI();
}

// Needs polTarget, m_currentSpeed, currentMaxSpeed and isbrake from Move, so it must run after
// them.
void PoliceCar::AI() {
    const eng::vec3 local = node()->toLocal(polTarget);
    speedPercent = MaxSpeed > 0.f ? std::clamp(m_currentSpeed / MaxSpeed, 0.f, 1.f) : 1.f;
    // The steering limit narrows with speed, from MaxAngle at rest to hasSteerAngle at MaxSpeed:
    // 40 and 10 give 25 at half speed. It is set before the avoidance call, which steers by it.
    m_currentMaxSteerAngle = MaxAngle - (MaxAngle - hasSteerAngle) * speedPercent;
    m_targetAngle = ObstacleAvoidanceSteering();
    // With nothing in front, the avoidance angle gives way to the bearing of the target: 0 ahead,
    // positive to the right, near 180 either way behind. The call above is still needed, as it
    // sets the torques.
    if (!frontContact) m_targetAngle = std::atan2(local.x, local.z) * kRadToDeg;
    // The angle moves by at most this much per call, and min and max stop it exactly on the target
    // instead of swinging past it.
    const float step = steeringSpeed * time().dt();
    if (currentAngle < m_targetAngle)
        currentAngle = std::min(currentAngle + step, m_targetAngle);
    else
        currentAngle = std::max(currentAngle - step, m_targetAngle);
    // Only the angle sent to the wheels is limited; currentAngle keeps following the unlimited
    // target.
    aiSteerAngle = std::clamp(currentAngle, -m_currentMaxSteerAngle, m_currentMaxSteerAngle);
    SetWheelSteerAngle(aiSteerAngle);
}

// Besides returning an angle it drives the car: each call ends in a motor or brake order unless
// there is no car controller.
float PoliceCar::ObstacleAvoidanceSteering() {
    static const int aiLayer = eng::layerOf("AI");
    frontContact = false;
    // Zero means no hit for all three distances, so they are cleared before the rays are cast.
    frontMinDistance = leftDistance = rightDistance = 0.f;
    const eng::Body* b = Rigidbody();
    const float sqrSpeed = b ? eng::sqrLength(b->velocity()) : 0.f;
    for (eng::Node* origin : {leftFrontRayPos.get(), rightFrontRayPos.get()}) {
        eng::RayHit hit;
        if (!ForwardRay(origin, rayDistance, hit)) continue;
        frontContact = true;
        // Keeps the nearer of the two front hits; 0 marks that none has been stored yet.
        if (frontMinDistance == 0.f || frontMinDistance > hit.distance) frontMinDistance = hit.distance;
        // Above the dodge speed, something on the AI layer in the path is told to get out of the
        // way.
        if (sqrSpeed > kDodgeSqrSpeed && hit.layer == aiLayer) OrderDodge(hit.node.get());
    }
    eng::RayHit hit;
    leftDistance = ForwardRay(leftRayPos.get(), rayDistance, hit) ? hit.distance : 0.f;
    hit = eng::RayHit();
    rightDistance = ForwardRay(rightRayPos.get(), rayDistance, hit) ? hit.distance : 0.f;
    newSteerAngle = SteeringDecision(leftDistance, rightDistance, frontMinDistance, frontContact);
    if (m_backwardDriving) {
        // Stop before backing up, then back up at half motor with the steering reversed.
        if (m_currentSpeed > 2.f && !m_isBackwardDriving) {
            SetWheelBrake(carMaxBrake);
        } else {
            SetFrontWheelMotor(carMaxMotor * -0.5f);
            // Once set, it keeps the braking branch from firing again when the car passes speed 2
            // in reverse.
            m_isBackwardDriving = true;
            // In reverse the wheels turn the nose the opposite way, so the flipped sign still
            // swings it to the side chosen.
            newSteerAngle = -newSteerAngle;
        }
        // Backing starts below 3 and ends above 8 or with a clear front, so a car at 5 keeps
        // reversing and does not flip between the two directions.
        if (frontMinDistance > 8.f || frontMinDistance == 0.f) m_backwardDriving = false;
    } else {
        m_isBackwardDriving = false;
        // isbrake comes from Move and means the car is above the speed cap for this turn.
        if (isbrake)
            SetWheelBrake(carMaxBrake);
        else
            SetFrontWheelMotor(m_currentSpeed < currentMaxSpeed ? carMaxMotor : 0.f);
    }
    return newSteerAngle;
}

// A negative result steers left, a positive one right. With a front hit it is the full limit or 0;
// with side hits alone it grows as the obstacle nears: limit 30, ray length 10 and only a right
// hit at 4 give -30 * (1 - 0.4) = -18.
float PoliceCar::SteeringDecision(float L, float R, float F, bool contact) {
    if (F < 3.f && contact) m_backwardDriving = true;
    const float S = m_currentMaxSteerAngle;
    // Guards the divisions below against a ray length of 0.
    const float len = rayDistance > 0.f ? rayDistance : 1.f;
    float result = 0.f;
    if ((L == 0.f && R > 0.f) || (F > 0.f && L < R) || (L != 0.f && R != 0.f && L > R) ||
        (F > 0.f && L == 0.f))
        result = F > 0.f ? -S : -S * (1.f - (R == 0.f ? 1.f : R / len));
    // The right-hand rule wins when both hold, as written (it turns toward a nearer right obstacle too).
    if ((L > 0.f && R == 0.f) || (L != 0.f && R != 0.f && R > L) || (R == 0.f && F > 0.f) ||
        (L > R && F > 0.f))
        result = F > 0.f ? S : S * (1.f - (L == 0.f ? 1.f : L / len));
    return result;
}

// Drives the front wheels only but releases the brake on all four, since SetWheelBrake brakes all
// four and the car would otherwise pull against it.
void PoliceCar::SetFrontWheelMotor(float motorVal) {
    CarController* cc = carController.get();
    if (!cc) return;
    for (WheelColliderSource* w : {cc->FrontLeftWheel.get(), cc->FrontRightWheel.get()})
        if (w) w->setMotorTorque(motorVal);
    for (WheelColliderSource* w : {cc->FrontLeftWheel.get(), cc->FrontRightWheel.get(),
                                   cc->BackLeftWheel.get(), cc->BackRightWheel.get()})
        if (w) w->setBrakeTorque(0.f);
}

// The counterpart of SetFrontWheelMotor: motor torque is cleared so that the engine does not work
// against the brake.
void PoliceCar::SetWheelBrake(float brakeVal) {
    CarController* cc = carController.get();
    if (!cc) return;
    for (WheelColliderSource* w : {cc->FrontLeftWheel.get(), cc->FrontRightWheel.get(),
                                   cc->BackLeftWheel.get(), cc->BackRightWheel.get()})
        if (w) {
            w->setMotorTorque(0.f);
            w->setBrakeTorque(brakeVal);
        }
}

void PoliceCar::SetWheelSteerAngle(float angle) {
    CarController* cc = carController.get();
    if (!cc) return;
    for (WheelColliderSource* w : {cc->FrontLeftWheel.get(), cc->FrontRightWheel.get()})
        if (w) w->setSteerAngle(angle);
}

void PoliceCar::ChaseDone() {
    eng::PhysicsWorld* phys = eng::physics(engine());
    // The ray starts at the left side point and reaches 2 units; without that point or a physics
    // world the door counts as free.
    if (eng::Node* door = leftSideRayPos.get();
        door && phys && phys->castRay(door->pos(), door->fwd(), kDoorRay))
        return;  // the door is blocked: tried again next frame
    // From here onFrame no longer calls Move, so the rest runs once per chase.
    chaseDoneFlag = true;

    const int l = PoliceLevelCtl::level;
    const PoliceLevelCtl* levels = PoliceLevelCtl::instance.get();
    int level = 0;
    NPCTYPE kind = NPCTYPE::POLICE1_HG;
    if (levels) {
        level = Entry(levels->policeLevel, l, "policeLevel");
        // Two rolls choose the kind: police1Rate 70 and police2HGRate 50 give about 70 POLICE1_HG,
        // 15 POLICE2_HG and 15 POLICE2_MG in a hundred.
        if (eng::rnd().rangeInt(0, 100) >= Entry(levels->police1Rate, l, "police1Rate"))
            kind = eng::rnd().rangeInt(0, 100) < Entry(levels->police2HGRate, l, "police2HGRate")
                       ? NPCTYPE::POLICE2_HG
                       : NPCTYPE::POLICE2_MG;
    }
    NPCPoolController* npcs = NPCPoolController::instance.get();
    AIController* officer = npcs ? npcs->GetPolice(kind) : nullptr;
    // Stored even when null, because onFrame and InvokeAI both test it before touching an officer.
    insidePolice = officer;
    if (officer) {
        officer->type = kind;
        officer->npcLevel = level;
        // The officer takes over this car's place in the police count (see the NPC pool's recycling).
        officer->carryPoliceCarCountFlag = true;
        // Officers are pooled, so the same object can come back as another man; InvokeAI compares
        // this count to tell.
        officerLife_ = officer->lifeCount;
        const AIInfoList* stats = AIInfoList::instance.get();
        if (const AIInfo* info = stats ? stats->GetAIInfo(static_cast<int>(kind), level) : nullptr) {
            if (GunInfoList* guns = GunInfoList::instance.get()) {
                std::shared_ptr<GunsInfo> shared;
                if (info->handGunFlag)
                    shared = guns->GetGunInfo(1, 0);
                else if (info->machineGunFlag)
                    shared = guns->GetGunInfo(0, 0);
                if (shared) officer->gunInfo = shared;
            }
            // The gun states copy these three values into the gun when they arm, so they must be
            // in place before InvokeAI changes state.
            officer->gunInfo->damage = info->attackVal;
            officer->gunInfo->shotInterval = info->fireInterval;
            officer->gunInfo->accuracy = info->accuracy;
            if (HealthController* h = officer->healthCtl.get())
                h->maxHealthVal = static_cast<float>(info->health);
            officer->fallingBulletRate = info->bulletRate;
            officer->fallingMoneyVal = info->fallingMoney;
            officer->handGunFlag = info->handGunFlag;
            officer->machineGunFlag = info->machineGunFlag;
        }
        // Comes after the stats so that the reset runs with this officer's maximum health already
        // set.
        if (HealthController* h = officer->healthCtl.get()) h->Reset();
        eng::Node* n = officer->node();
        if (carInsideObj) carInsideObj->setOwnActive(true);
        n->setOwnActive(true);
        // While he sits in the door his shape would overlap the car and gravity would pull him off
        // the point; onFrame restores both.
        if (eng::Shape* s = n->find<eng::Shape>()) s->setEnabled(false);
        if (eng::Body* b = n->find<eng::Body>()) {
            b->setVelocity(eng::vec3(0.f));
            b->setAngularVelocityRad(eng::vec3(0.f));
            b->setGravity(false);
        }
        // With the brain off no state logic runs during the door clip. The state is assigned
        // directly, so that the idle entry does not fade its ready clip over npcGetOffCar.
        officer->setEnabled(false);
        officer->curState = &officer->idleState;
        // Falls back to the car's own node when there is no getting-on point.
        eng::Node* door = carCtl && carCtl->getOnPoint ? carCtl->getOnPoint.get() : node();
        n->attachAtOrigin(door);
        officer->chasingStartPos = node()->pos();
        if (eng::ClipPlayer* a = officer->anima.get()) {
            a->stopAll();
            a->play("npcGetOffCar");
            a->node()->setLocalPose(eng::vec3(0.f), eng::quat(1.f, 0.f, 0.f, 0.f));
        }
        officer->mixFlag = false;
        // Clears the direction in both brain and motor, so a pooled officer does not walk off with
        // an old one.
        officer->moveDirection = eng::vec3(0.f);
        if (AIMovementMotor* m = officer->moveMotor.get()) m->movementDirection = eng::vec3(0.f);
    } else {
        eng::Log::once("PoliceCar.officer", "PoliceCar: no officer from the NPC pool; the car parks empty");
    }
    // Played only if the clip exists, the same test by which onFrame decides whether to wait for
    // it.
    if (CarController* cc = carController.get())
        if (eng::ClipPlayer* clips = node()->find<eng::ClipPlayer>(); clips && clips->state(cc->closeDoor))
            clips->play(cc->closeDoor);
    if (eng::Body* b = Rigidbody()) {
        b->setVelocity(eng::vec3(0.f));
        b->setAngularVelocityRad(eng::vec3(0.f));
    }
    if (VechicleController* v = carCtl.get()) v->OnDisableCar();
    if (AICarMotor* m = motor.get()) m->setEnabled(false);
    if (!carBodyObj.empty() && carBodyObj[0])
        if (eng::Shape* s = carBodyObj[0]->find<eng::Shape>()) s->setSurface(nullptr);
    // A parked car is no longer marked as an attacker; clearing the flag lets a later enabling add
    // it again.
    if (attackLabelFlag) {
        attackLabelFlag = false;
        if (AttackAILabelPool* labels = AttackAILabelPool::instance.get()) labels->RemoveAttackAI(node());
    }
}

void PoliceCar::InvokeAI() {
    // Only the officer this chase put in the door, still out and alive in the same life.
    AIController* officer = insidePolice.get();
    const NPCPoolController* npcs = NPCPoolController::instance.get();
    if (!officer || !officer->node()->isActive() || officer->dieFlag || officer->lifeCount != officerLife_ ||
        !npcs)
        return;
    const auto& out = npcs->enableAIList;
    // He must also still be in the NPC pool's list of enabled NPCs, compared by identity.
    if (std::none_of(out.begin(), out.end(), [&](const auto& r) { return r.get() == officer; })) return;
    officer->setEnabled(true);
    // Drops any speed he picked up from gravity during the short delay.
    if (eng::Body* b = officer->node()->find<eng::Body>()) b->setVelocity(eng::vec3(0.f));
    // The hand gun wins if both flags are set; with neither he stays in the idle state.
    if (officer->handGunFlag)
        officer->ChangeState(AISTATE::HANDGUN);
    else if (officer->machineGunFlag)
        officer->ChangeState(AISTATE::MACHINEGUN);
}

void PoliceCar::ChasingSendRay() {
    eng::RayHit hit;
    const float inf = eng::PhysicsWorld::kInf;
    const float l = ForwardRay(leftRayPos.get(), carForwardDetectDis, hit) ? hit.distance : inf;
    hit = eng::RayHit();
    const float r = ForwardRay(rightRayPos.get(), carForwardDetectDis, hit) ? hit.distance : inf;
    leftAvoidFlag = l < r && l < carForwardDetectDis + 1.f;
    rightAvoidFlag = r < l && r < carForwardDetectDis + 1.f;
}

void PoliceCar::ResetCarInChasingMode() {
    node()->setActiveTree(true);
    if (carInsideObj) carInsideObj->setOwnActive(false);
}

}  // namespace city
