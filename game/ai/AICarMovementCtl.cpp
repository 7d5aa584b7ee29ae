/*
 * Drives a car along linked road points by moving its node directly. Each frame runs the fade
 * step, then BaseMove(), which asks CheckCross() whether to wait and either brakes in a straight
 * line or goes on to MoveTo() and ChangeTarget(). MoveTo() steers toward a lane position beside
 * CurrentTarget, and ChangeTarget() shifts CurrentTarget into PrevTarget once that position is
 * reached. The pair gives the direction of travel, so both must move on together.
 */
#include "game/ai/AICarMovementCtl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/math/Math.h"
#include "engine/physics/Contact.h"
#include "engine/render/Shading.h"
#include "game/ai/AICarForwardCheck.h"
#include "game/ai/AICarPoolController.h"
#include "game/city/RoadInfo.h"
#include "game/city/RoadPointInfo.h"
#include "game/player/CarController.h"
#include "game/player/PlayerController.h"

namespace city {

ENG_REGISTER(AICarMovementCtl)

namespace {
constexpr float kRadToDeg = 57.29577951308232f;

// Unsigned angle in degrees, 0 when either vector has almost no length. The clamp keeps rounding
// from pushing the cosine past 1, where acos gives NaN.
float AngleBetween(eng::vec3 a, eng::vec3 b) {
    const float den = eng::length(a) * eng::length(b);
    if (den < 1e-8f) return 0.f;
    return std::acos(std::clamp(eng::dot(a, b) / den, -1.f, 1.f)) * kRadToDeg;
}

// A point that isn't in the list yields 0, the same as the first entry.
int IndexIn(const std::vector<eng::Ref<RoadPointInfo>>& list, const RoadPointInfo* p) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == p) return static_cast<int>(i);
    return 0;
}

// Gives null for an index outside the list as well as for an empty reference, so a crossing with
// fewer than four arms needs no special case.
RoadPointInfo* EntryAt(const std::vector<eng::Ref<RoadPointInfo>>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)].get() : nullptr;
}
}  // namespace

void AICarMovementCtl::reflect(eng::Reflect<AICarMovementCtl>& r) {
    r.field("policeFlag", &AICarMovementCtl::policeFlag)
        .field("moveFlag", &AICarMovementCtl::moveFlag)
        .field("carCtl", &AICarMovementCtl::carCtl)
        .field("FrontRight", &AICarMovementCtl::FrontRight)
        .field("FrontLeft", &AICarMovementCtl::FrontLeft)
        .field("BackRight", &AICarMovementCtl::BackRight)
        .field("BackLeft", &AICarMovementCtl::BackLeft)
        .field("CurrentTarget", &AICarMovementCtl::CurrentTarget)
        .field("PrevTarget", &AICarMovementCtl::PrevTarget)
        .field("MaxSpeed", &AICarMovementCtl::MaxSpeed)
        .field("brakeSpeed", &AICarMovementCtl::brakeSpeed)
        .field("offset", &AICarMovementCtl::offset)
        .field("offsetindex", &AICarMovementCtl::offsetindex)
        .field("offsetvalue", &AICarMovementCtl::offsetvalue)
        .field("checkRecycleTime", &AICarMovementCtl::checkRecycleTime)
        .field("carBodyObj", &AICarMovementCtl::carBodyObj)
        .field("carInsideObj", &AICarMovementCtl::carInsideObj)
        .field("insideNPC", &AICarMovementCtl::insideNPC)
        .field("robCarNpcAnima", &AICarMovementCtl::robCarNpcAnima)
        .field("insiceNPCSeatPos", &AICarMovementCtl::insiceNPCSeatPos)
        .field("acc", &AICarMovementCtl::acc)
        .field("WheelRotationValue", &AICarMovementCtl::WheelRotationValue)
        .field("wheels", &AICarMovementCtl::wheels)
        .field("carBodyAppearMat", &AICarMovementCtl::carBodyAppearMat)
        .field("carBodyNormalMat", &AICarMovementCtl::carBodyNormalMat)
        .field("wheelAppearMat", &AICarMovementCtl::wheelAppearMat)
        .field("wheelNormalMat", &AICarMovementCtl::wheelNormalMat)
        .field("appearFlag", &AICarMovementCtl::appearFlag)
        .field("forwardCheck", &AICarMovementCtl::forwardCheck);
}

void AICarMovementCtl::onStart() {
    countRecycleTime = 0.f;
}

void AICarMovementCtl::onTriggerBegin(const eng::TriggerHit& h) {
    // Only records the request; changelane() carries it out and clears it.
    if (h.otherNode && h.otherNode->tag() == "PlayerAI") ischangelane = true;
}

void AICarMovementCtl::ResetCar() {
    node()->setActiveTree(true);
    if (carInsideObj) carInsideObj->setOwnActive(false);
    if (insideNPC) insideNPC->setOwnActive(false);
}

// Swaps between lanes 0 and 1 on request, then eases the sideways offset toward the lane's value.
// Going from 1.75 to 5.25 at 60 frames a second, the first step is 3.5 * 4/60, about 0.23.
void AICarMovementCtl::changelane() {
    if (ischangelane) {
        offsetindex = offsetindex == 0 ? 1 : 0;
        ischangelane = false;
    }
    if (offsetindex < 0 || offsetindex >= static_cast<int>(offset.size())) return;
    // The upper clamp stops the offset from overshooting when a frame lasts longer than a quarter
    // second.
    const float f = std::clamp(4.f * time().dt(), 0.f, 1.f);
    offsetvalue += (offset[static_cast<size_t>(offsetindex)] - offsetvalue) * f;
}

void AICarMovementCtl::onFrame() {
    Appear();
    countRecycleTime += time().dt();
    // The distance check reads both positions and does nothing more: this car is never recycled.
    if (checkRecycleTime <= countRecycleTime) countRecycleTime = 0.f;
    BaseMove();
}

void AICarMovementCtl::BaseMove() {
    if (!moveFlag) return;
    const float dt = time().dt();
    // iscross still holds the previous frame's answer here, because CheckCross() runs after the
    // wheels.
    if (!isbrake && !iscross)
        for (eng::Node* w : {FrontRight.get(), FrontLeft.get(), BackRight.get(), BackLeft.get()})
            if (w) w->rotateLocal(eng::vec3(WheelRotationValue, 0.f, 0.f));
    CheckCross();
    if (isbrake || iscross) {
        if (speed > 0.f) {
            // The last step can take speed below zero, such as 0.1 - 10/60. The max() below keeps
            // the car from rolling backwards, and the next frame sets speed to 0.
            speed -= brakeSpeed * dt;
        } else {
            speed = 0.f;
            dummyspeed = 0.f;
        }
        // It still rolls on while braking.
        node()->setPos(node()->pos() + node()->fwd() * std::max(speed, 0.f) * dt);
        return;
    }
    MoveTo();
    ChangeTarget();
}

// Decides only while CurrentTarget is an approach point; otherwise iscross keeps its value. Coming
// from a crossing point means the car is leaving, so it need not wait.
void AICarMovementCtl::CheckCross() {
    const RoadPointInfo* cur = CurrentTarget.get();
    const RoadPointInfo* prev = PrevTarget.get();
    if (!cur || !prev || !cur->dummyCrossPoint) return;
    if (prev->CrossPoint) {
        iscross = false;
        return;
    }
    if (cur->stop) {
        iscross = true;
        return;
    }
    const LightPoint& group = cur->lightpointsystem;
    // The two lists of the group run parallel: the approach point's index also names its arm's
    // crossing point.
    const int i = IndexIn(group.dummyCrossPoint, cur);
    const RoadPointInfo* end = EntryAt(group.CrossPoint, i);
    int exit = (i + 2) % 4;
    // Arms are numbered round the crossing, so i + 2 lies opposite. For i = 3 that is arm 1, while
    // a turn leads to arm 0 from lane 1 and to arm 2 from lane 0. ChangeTarget() picks exits by
    // the same rule, and the two must agree.
    if (end && end->Drive_State == drive_state::turn) exit = offsetindex == 1 ? (i + 1) % 4 : (i + 3) % 4;
    iscross = EntryAt(group.CrossPoint, exit) == nullptr;
}

void AICarMovementCtl::SetTarget() {
    const RoadPointInfo* cur = CurrentTarget.get();
    const RoadPointInfo* prev = PrevTarget.get();
    if (!cur) return;
    const eng::vec3 came = prev ? cur->Position() - prev->Position() : cur->Forward();
    const float d = AngleBetween(came, cur->Forward());
    // At 90 degrees or more the car travels against the point's own direction, so the point's left
    // is the car's right. Flipping the sign keeps both directions on their own side of the road.
    // Without a previous point the angle is 0.
    target = d >= 90.f ? cur->Position() - cur->Right() * offsetvalue
                       : cur->Position() + cur->Right() * offsetvalue;
}

void AICarMovementCtl::MoveTo() {
    const float dt = time().dt();
    reduce = speed / 10.f;
    // At rest the heading never slows the car.
    MaxAngle = speed > 0.f ? 10.f / speed + 5.f : std::numeric_limits<float>::infinity();
    rotationSpeed = speed / 10.f + 4.f;
    SetTarget();
    eng::Node* n = node();
    n->setPos(n->pos() + n->fwd() * speed * dt);
    const eng::vec3 to = target - n->pos();
    // With the car on the target there is no direction to normalise, so it keeps its heading.
    if (eng::sqrLength(to) > 1e-8f) {
        const eng::quat look = glm::quatLookAtLH(to / eng::length(to), eng::vec3(0.f, 1.f, 0.f));
        n->setRot(glm::slerp(n->rot(), look, std::clamp(rotationSpeed * dt, 0.f, 1.f)));
    }
    const float theta = AngleBetween(n->fwd(), target - n->pos());
    // Within the limit dummyspeed follows speed. Beyond it, dummyspeed stays put as the start of
    // the slowdown, which grows with the square of the time: from 10, after 0.5 s with reduce at
    // 1, speed is 9.75.
    if (theta <= MaxAngle) {
        dummyspeed = speed;
        reduceT = 0.f;
    } else if (speed > 2.f) {
        reduceT += dt;
        speed = dummyspeed - reduceT * reduceT * reduce;
    } else {
        // Keeps a slow car rolling at 2 so that it can finish the turn.
        speed = 2.f;
    }
    // Between this bound and MaxAngle lies a one-degree band in which the car neither slows nor
    // gains speed. At rest the limit is infinite, so a stopped car pulls away whatever its
    // heading.
    if (theta < MaxAngle - 1.f) {
        if (speed < MaxSpeed) {
            accT += dt;
            speed = dummyspeed + accT * accT * acc;
        } else {
            accT = 0.f;
            speed = MaxSpeed;
        }
    }
}

void AICarMovementCtl::OneWay(const RoadPointInfo* next) {
    const RoadInfo* road = next ? next->roadInfo.get() : nullptr;
    if (offsetindex == 1 && road && road->arrowRoad) {
        offsetindex = 0;
        const AICarPoolController* pool = AICarPoolController::instance.get();
        // The offset jumps to the new lane at once instead of easing. The pool's lane value comes
        // first, then the car's own, then 0.
        offsetvalue = pool && !pool->roadLane.empty() ? pool->roadLane[0] : offset.empty() ? 0.f : offset[0];
    }
}

void AICarMovementCtl::Advance(RoadPointInfo* next) {
    if (!next) return;
    PrevTarget = CurrentTarget;
    CurrentTarget = next;
}

void AICarMovementCtl::ChangeTarget() {
    RoadPointInfo* cur = CurrentTarget.get();
    if (!cur) return;
    // Only the distance along the car's nose counts, so a target passed a little to the side is
    // still reached.
    if (std::fabs(node()->toLocal(target).z) > kReachAlong) return;
    const auto& links = cur->linkPoint;
    const RoadPointInfo* prev = PrevTarget.get();
    if (links.size() == 2) {
        // Takes the link the car didn't come from: with links A and C and A as the previous point,
        // the next is C.
        RoadPointInfo* next = links[0].get() == prev ? links[1].get() : links[0].get();
        Advance(next);
        if (next) OneWay(next);
    } else {
        RoadPointInfo* next = nullptr;
        // With other than two links, a neighbour on the same road comes first; failing that, the
        // point is treated as a crossing arm and an exit is chosen by index.
        for (const auto& l : links)
            if (l && l.get() != prev && l->roadInfo.get() == cur->roadInfo.get()) {
                next = l.get();
                break;
            }
        if (next) {
            Advance(next);
        } else {
            const LightPoint& group = cur->lightpointsystem;
            const int i = IndexIn(group.CrossPoint, cur);
            if (cur->Drive_State == drive_state::turn && offsetindex == 1) {
                RoadPointInfo* exit = EntryAt(group.CrossPoint, (i + 1) % 4);
                Advance(exit);
                if (exit) OneWay(exit);
            } else if (cur->Drive_State == drive_state::turn) {
                Advance(EntryAt(group.CrossPoint, (i + 3) % 4));
            } else {
                Advance(EntryAt(group.CrossPoint, (i + 2) % 4));
            }
        }
    }
    // The next slowdown is measured from the speed held at this point.
    dummyspeed = speed;
}

}  // namespace city
