#include "game/ai/AIsystem_script.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Math.h"
#include "engine/physics/Body.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RayHit.h"
#include "engine/physics/Shape.h"
#include "game/ai/AICarMotor.h"
#include "game/ai/AICarPoolController.h"
#include "game/ai/AIController.h"
#include "game/ai/PoliceCar.h"
#include "game/city/LightSystemNew.h"
#include "game/city/RoadInfoNew.h"
#include "game/city/RoadPointNew.h"
#include "game/city/TempObjControllor.h"
#include "game/foundation/AudioController.h"
#include "game/player/PlayerController.h"
#include "game/player/VechicleController.h"

namespace city {

ENG_REGISTER(AIsystem_script)

void AIsystem_script::reflect(eng::Reflect<AIsystem_script>& r) {
    r.field("CARINDEX", &AIsystem_script::CARINDEX)
        .field("motor", &AIsystem_script::motor)
        .field("policeFlag", &AIsystem_script::policeFlag)
        .field("carCtl", &AIsystem_script::carCtl)
        .field("FrontRight", &AIsystem_script::FrontRight)
        .field("FrontLeft", &AIsystem_script::FrontLeft)
        .field("BackRight", &AIsystem_script::BackRight)
        .field("BackLeft", &AIsystem_script::BackLeft)
        .field("MaxSpeed", &AIsystem_script::MaxSpeed)
        .field("MaxAngle", &AIsystem_script::MaxAngle)
        .field("brakeSpeed", &AIsystem_script::brakeSpeed)
        .field("offset", &AIsystem_script::offset)
        .field("checkRecycleTime", &AIsystem_script::checkRecycleTime)
        .field("carBodyObj", &AIsystem_script::carBodyObj)
        .field("topCollider", &AIsystem_script::topCollider)
        .field("carInsideObj", &AIsystem_script::carInsideObj)
        .field("insideNPC", &AIsystem_script::insideNPC)
        .field("robCarNpcAnima", &AIsystem_script::robCarNpcAnima)
        .field("insiceNPCSeatPos", &AIsystem_script::insiceNPCSeatPos)
        .field("leftSideRayPos", &AIsystem_script::leftSideRayPos)
        .field("rayTime", &AIsystem_script::rayTime)
        .field("leftFrontRayPos", &AIsystem_script::leftFrontRayPos)
        .field("rightFrontRayPos", &AIsystem_script::rightFrontRayPos)
        .field("carDetectLayer", &AIsystem_script::carDetectLayer)
        .field("carForwardDetectDis", &AIsystem_script::carForwardDetectDis);
}

void AIsystem_script::onCreate() {
    if (!carCtl) carCtl = node()->find<VechicleController>();
    if (!motor) motor = node()->find<AICarMotor>();
    SetDefaultValStart();
}

void AIsystem_script::onStart() {
    countRecycleTime = 0.f;
    SetDefaultValStart();
}

eng::Body* AIsystem_script::Rigidbody() const {
    return body_.get();
}

void AIsystem_script::SetDefaultValStart() {
    body_ = node()->find<eng::Body>();
}

float AIsystem_script::PoolLane(int i) {
    const AICarPoolController* pool = AICarPoolController::instance.get();
    if (!pool || i < 0 || i >= static_cast<int>(pool->roadLane.size())) return 0.f;
    return pool->roadLane[static_cast<size_t>(i)];
}

void AIsystem_script::ResetCar() {
    node()->setActiveTree(true);
    if (TempObjControllor* fx = TempObjControllor::instance.get())
        if (fx->curBrokenCar && fx->curBrokenCar.get() == carCtl.get() && fx->brokenCar)
            fx->brokenCar->setOwnActive(false);
    if (carInsideObj) carInsideObj->setOwnActive(false);
    if (VechicleController* v = carCtl.get()) v->initFlag = false;
    if (eng::Body* b = body_.get()) {
        b->setDrag(0.f);
        b->setAngularDrag(0.1f);
        // Nor with the motion of the last one: the pool places the car on another road facing another way.
        b->setVelocity(eng::vec3(0.f));
        b->setAngularVelocityRad(eng::vec3(0.f));
    }
    // A new life starts without the stops and timers of the last one.
    obstacleFlag = preFlag = false;
    crossingOrder = 0;
    yieldTo_ = nullptr;
    countRayTime = 0.f;
    countRecycleTime = 0.f;
}

void AIsystem_script::onFrame() {
    AICarCheckDis();
    BaseMove();
}

void AIsystem_script::AICarCheckDis() {
    countRecycleTime += time().dt();
    if (checkRecycleTime > countRecycleTime) return;
    countRecycleTime = 0.f;
    AICarPoolController* pool = AICarPoolController::instance.get();
    const PlayerController* player = PlayerController::instance.get();
    if (!pool || !player) return;
    if (eng::sqrLength(node()->pos() - player->node()->pos()) > pool->carRecycleSqrDis) pool->recylecar(this);
}

void AIsystem_script::BaseMove() {
    if (!moveFlag) return;
    const float dt = time().dt();
    countRayTime += dt;
    if (countRayTime > rayTime) {
        countRayTime = 0.f;
        SendRay();
    }
    rollWheel();
    CheckCross();
    if (obstacleFlag) {
        if (speed > 0.f)
            speed -= brakeSpeed * dt;
        else
            speed = 0.f;
    } else {
        MoveTo();
        const eng::vec3 aimedAt = target;
        ChangeTarget();
        // Steer at the new target from this frame on: the old one may lie behind a car that braked past it,
        // and a stop right after would leave the motor turning the car round toward it.
        if (target != aimedAt) moveDirection = DirectionTo(target);
    }
    if (AICarMotor* m = motor.get()) {
        m->movementDirection = moveDirection;
        m->speed = speed;
    }
}

void AIsystem_script::rollWheel() {
    if (MaxSpeed <= 0.f) return;
    const float deg = kWheelSpin * (speed / MaxSpeed) * time().dt();
    for (eng::Node* w : {FrontRight.get(), FrontLeft.get(), BackRight.get(), BackLeft.get()})
        if (w) w->rotateLocal(eng::vec3(deg, 0.f, 0.f));
}

void AIsystem_script::CheckCross() {
    if (!CurrentTarget || !PrevTarget) return;
    if (!CurrentTarget->crossFlag || PrevTarget->crossFlag) return;
    const LightSystemNew* light = LightSystemNew::instance.get();
    if (!light) {
        eng::Log::once("AIsystem_script.light", "AIsystem_script: no LightSystemNew; crossings never hold");
        return;
    }
    const bool pass = CurrentTarget->nsDirectionFlag ? light->nsPassFlag : light->ewPassFlag;
    if (!pass) obstacleFlag = true;
}

eng::vec3 AIsystem_script::DirectionTo(eng::vec3 p) const {
    const eng::vec3 d = p - node()->pos();
    const float len = eng::length(d);
    return len > 0.00001f ? d / len : eng::vec3(0.f);
}

void AIsystem_script::MoveTo() {
    moveDirection = DirectionTo(target);
    if (speed < MaxSpeed) speed += time().dt();
}

void AIsystem_script::SetTarget() {
    if (!CurrentTarget) return;
    const eng::vec3 p = CurrentTarget->position;
    const bool ahead = eng::dot(node()->pos() - p, CurrentTarget->forward) > 0.f;
    target = ahead ? p - CurrentTarget->right * offsetvalue : p + CurrentTarget->right * offsetvalue;
}

void AIsystem_script::ChangeTarget() {
    if (!CurrentTarget || !PrevTarget) return;
    const eng::vec3 local = node()->toLocal(target);
    // Level with the target, or past it: a car that braked for an obstacle (no target change while it
    // brakes) may stand beyond its target and would otherwise turn round to drive back to it.
    if (!((std::fabs(local.z) <= kTargetReachAlong || local.z < 0.f) &&
          std::fabs(local.x) < kTargetReachSide))
        return;
    RoadPointNew* cur = CurrentTarget;
    if (!cur->crossFlag) {
        RoadPointNew* next = PrevTarget == cur->GetLinkPoint(0) ? cur->GetLinkPoint(1) : cur->GetLinkPoint(0);
        // A dead end (no next point) keeps the targets: the car stops there instead of reading none.
        if (next) {
            PrevTarget = cur;
            CurrentTarget = next;
            const RoadInfoNew* road = next->roadInfo.get();
            if (offsetindex == 1 && road && road->arrowRoad) {
                offsetindex = 0;
                offsetvalue = PoolLane(0);
            }
        }
    } else if (PrevTarget->crossFlag) {
        for (int i = 0; i < 4; ++i) {
            RoadPointNew* p = cur->GetLinkPoint(i);
            if (p && p->roadInfo.get() == cur->roadInfo.get() && p->roadInfo) {
                PrevTarget = cur;
                CurrentTarget = p;
                break;
            }
        }
    } else {
        PrevTarget = cur;
        ++crossEntries;
        crossingOrder = ++lastCrossingOrder_;
        const LightSystemNew* light = LightSystemNew::instance.get();
        int slot = 1;
        if (cur->threeCrossFlag) {
            if (!cur->GetLinkPoint(1)) slot = offsetindex == 1 ? 3 : 2;
        } else if (!(light && light->straitFlag)) {
            slot = offsetindex == 1 ? 3 : 2;
        }
        if (onCrossEntry) onCrossEntry(*this, *cur, slot);
        // An empty exit keeps the entry point as both targets: the next change counts as inside.
        if (RoadPointNew* exit = cur->GetLinkPoint(slot)) CurrentTarget = exit;
    }
    SetTarget();
}

bool AIsystem_script::ForwardRay(eng::Node* origin, float length, eng::RayHit& hit) const {
    eng::PhysicsWorld* phys = eng::physics(engine());
    if (!origin || !phys) return false;
    return phys->castRay(origin->pos(), origin->fwd(), length, carDetectLayer, false, &hit);
}

bool AIsystem_script::OrderDodge(eng::Node* hitNode) {
    if (!hitNode) return false;
    AIController* ai = hitNode->findAbove<AIController>();
    if (!ai) return false;
    eng::Node* person = ai->node();
    // The car must be in front of the pedestrian's body, not behind it.
    eng::Node* bodyFrame = person->childCount() > 0 ? person->child(0) : person;
    if (!(bodyFrame->toLocal(node()->pos()).z > 0.f)) return false;
    if (!ai->curState || ai->curState->stateName == AISTATE::DODGE) return false;
    ai->dodgeState.carPos = node();
    ai->ChangeState(AISTATE::DODGE);
    return true;
}

bool AIsystem_script::InsideCrossing() const {
    return CurrentTarget && PrevTarget && CurrentTarget->crossFlag && PrevTarget->crossFlag;
}

namespace {

// Two entry ends belong to one crossing when they are the same or one lists the other among its arms.
bool SameCrossing(const RoadPointNew* a, const RoadPointNew* b) {
    if (a == b) return true;
    for (int i = 1; i < a->SlotCount(); ++i)
        if (a->GetLinkPoint(i) == b) return true;
    return false;
}

}  // namespace

bool AIsystem_script::ClearsCrossingPast(const AIsystem_script& other) const {
    return other.yieldTo_.get() == this && InsideCrossing() && other.InsideCrossing();
}

bool AIsystem_script::MustYieldTo(const AIsystem_script& other) const {
    // A car taken back into the pool keeps its targets: it no longer counts.
    if (!InsideCrossing() || !other.InsideCrossing() || !other.moveFlag || !other.node()->isActive())
        return false;
    if (const auto* police = dynamic_cast<const PoliceCar*>(&other); police && police->chasingFlag)
        return false;
    if (!SameCrossing(PrevTarget, other.PrevTarget)) return false;
    // A car heading out through the same exit is simply followed.
    return other.crossingOrder < crossingOrder && other.CurrentTarget != CurrentTarget;
}

void AIsystem_script::SendRay() {
    static const int playerCarLayer = eng::layerOf("PlayerCar");
    static const int playerLayer = eng::layerOf("Player");
    static const int aiLayer = eng::layerOf("AI");
    obstacleFlag = false;
    // Once it has met a car that was in the crossing first, it waits until that one has left, whether or not
    // its rays still see it (a turning car swings out of them and back).
    if (const AIsystem_script* first = yieldTo_.get(); first && MustYieldTo(*first))
        obstacleFlag = true;
    else
        yieldTo_ = nullptr;
    AudioController* audio = AudioController::instance.get();
    for (eng::Node* origin : {leftFrontRayPos.get(), rightFrontRayPos.get()}) {
        eng::RayHit hit;
        if (!ForwardRay(origin, carForwardDetectDis, hit)) continue;
        // Two cars inside a crossing that see each other would wait for each other for good (a car from the
        // stop line needs longer to clear it than the all-red lasts): the later one in waits, the first one
        // clears the crossing.
        AIsystem_script* other = hit.node ? hit.node->findAbove<AIsystem_script>() : nullptr;
        if (other == this) other = nullptr;
        if (other && ClearsCrossingPast(*other)) continue;
        if (other && !yieldTo_ && MustYieldTo(*other)) yieldTo_ = other;
        if (!preFlag && moveFlag && (hit.layer == playerCarLayer || hit.layer == playerLayer) && audio)
            audio->play(AudioType::CARALARM);
        obstacleFlag = true;
        const eng::Body* b = body_.get();
        const float sqrSpeed = b ? eng::sqrLength(b->velocity()) : 0.f;
        if (sqrSpeed >= kDodgeSqrSpeed && hit.layer == aiLayer && OrderDodge(hit.node.get())) {
            // The player at the wheel makes them scream: the car is the player's own car of the moment.
            const PlayerController* player = PlayerController::instance.get();
            if (player && player->car && player->car.get() == carCtl.get() && audio) {
                const AIController* ai = hit.node->findAbove<AIController>();
                const bool woman =
                    ai && (ai->type == NPCTYPE::NORMALWOMEN || ai->type == NPCTYPE::NORMALWOMEN2);
                audio->play(woman ? AudioType::WOMENSCREAM : AudioType::MANSCREAM);
            }
        }
    }
    preFlag = obstacleFlag;
}

void AIsystem_script::onContactBegin(const eng::Contact& c) {
    static const int playerCarLayer = eng::layerOf("PlayerCar");
    static const int playerLayer = eng::layerOf("Player");
    if (!moveFlag) return;
    const eng::Node* other = c.otherBodyNode ? c.otherBodyNode.get() : c.otherNode.get();
    if (!other) return;
    const int l = other->layer();
    const int l2 = c.otherNode ? c.otherNode->layer() : -1;
    if (l == playerCarLayer || l == playerLayer || l2 == playerCarLayer || l2 == playerLayer) {
        obstacleFlag = true;
        if (AudioController* a = AudioController::instance.get()) a->play(AudioType::CARALARM);
    }
}

void AIsystem_script::onTriggerBegin(const eng::TriggerHit& h) {
    if (h.otherNode && h.otherNode->tag() == "PlayerAI") ischangelane = true;
}

void AIsystem_script::changelane() {
    if (ischangelane) {
        offsetindex = offsetindex == 0 ? 1 : 0;
        ischangelane = false;
    }
    if (offsetindex < 0 || offsetindex >= static_cast<int>(offset.size())) return;
    const float f = std::clamp(4.f * time().dt(), 0.f, 1.f);
    offsetvalue += (offset[static_cast<size_t>(offsetindex)] - offsetvalue) * f;
}

void AIsystem_script::brakecontroll() {
    if (speed > 0.f)
        speed -= brakeSpeed * time().dt();
    else
        speed = 0.f;
}

float AIsystem_script::AngleAroundAxis(eng::vec3 a, eng::vec3 b, eng::vec3 axis) {
    const float axis2 = eng::dot(axis, axis);
    if (axis2 >= std::numeric_limits<float>::min()) {
        a -= axis * (eng::dot(a, axis) / axis2);
        b -= axis * (eng::dot(b, axis) / axis2);
    }
    const float den = eng::dot(a, a) * eng::dot(b, b);
    if (den < 1e-15f) return 0.f;
    // The angle of the normalised dot product, taken through atan2 in double: the arc cosine loses the
    // small angles the motor's 1-degree dead band is about.
    const eng::vec3 c = eng::cross(a, b);
    const double sinPart = std::sqrt(static_cast<double>(c.x) * c.x + static_cast<double>(c.y) * c.y +
                                     static_cast<double>(c.z) * c.z);
    const double cosPart =
        static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y + static_cast<double>(a.z) * b.z;
    const float deg = static_cast<float>(std::atan2(sinPart, cosPart) * 57.29577951308232);
    return eng::dot(axis, c) < 0.f ? -deg : deg;
}

}  // namespace city
