// The brain's steering: the wall ray and slide, the sidewalk, patrol and attack-path advances.
#include <algorithm>

#include "engine/core/Rnd.h"
#include "engine/math/Math.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/ai/AIController.h"
#include "game/city/RoadInfoNew.h"
#include "game/city/RoadPointInfo.h"
#include "game/city/RoadPointNew.h"
#include "game/foundation/ToolFunction.h"

namespace city {

// Turns a target into moveDirection in two stages. Every rayCountInterval seconds dir_ is aimed at
// the target again and bent along a wall if the ray hits one; between those ticks dir_ is kept, so
// a changed target takes effect at the next tick. The blend into moveDirection runs on every call.
void AIController::Steer(eng::vec3 target, bool running, bool police) {
    aiRayTimeCount_ += Dt();
    if (aiRayTimeCount_ >= rayCountInterval) {
        aiRayTimeCount_ = 0.f;
        dir_ = eng::safeNormal(target - node()->pos());
        const eng::vec3 self = node()->pos();
        const eng::vec3 aim = fireTarget ? fireTarget->pos() : self;
        // Walking rays run at knee height; running ones 0.8 below the aim point.
        eng::vec3 origin = aim;
        if (running)
            origin.y -= 0.8f;
        else
            origin.y = self.y + 0.5f;
        const eng::LayerMask mask = running || police ? aiRunStateDetectLayer : aiDetectLayer;
        eng::PhysicsWorld* physics = eng::physics(engine());
        eng::RayHit hit;
        // A zero dir_, as when standing on the target, gives the ray no direction, so the cast is
        // skipped.
        if (physics && eng::sqrLength(dir_) > 0.f && physics->castRay(origin, dir_, 2.f, mask, false, &hit)) {
            hitInfo = hit;
            const eng::vec3 n = hit.normal;
            // Compares horizontal parts only. For upright walls 0.99 allows about 8 degrees of
            // turn before the hit counts as a new wall and the side is chosen again.
            if (preNormal_.x * n.x + preNormal_.z * n.z < 0.99f) {
                preNormal_ = n;
                hitTangent = eng::vec3(-n.z, 0.f, n.x);
                const float bias = running ? 0.1f : 0.f;
                // Takes the tangent direction closer to the current heading. With normal (1, 0, 0)
                // the tangent is (0, 0, 1); heading (-0.8, 0, 0.6) gives dot 0.6, so the slide
                // goes along +z.
                dir_ = eng::dot(hitTangent, dir_) > bias ? hitTangent : -hitTangent;
                preDir_ = dir_;
            } else {
                dir_ = preDir_;  // the same wall: keep sliding the way chosen
            }
        }
    }
    // Frame time sets the blend share: 0.02 s gives 0.2, and from 0.1 s on the clamp holds it at
    // 1, so a long frame cannot overshoot.
    const float k = std::clamp(10.f * Dt(), 0.f, 1.f);
    const eng::vec3 want = eng::safeNormal(eng::vec3(dir_.x, 0.f, dir_.z));
    moveDirection += (want - moveDirection) * k;
}

void AIController::AI() {
    Steer(moveTarget, false, policeFlag);
    CheckPassWayPoint();
}

void AIController::RunStateAI() {
    Steer(moveTarget, true, false);
    RunStateCheckPassWayPoint();
}

void AIController::FightReadyAI() {
    Steer(PlayerPos(), true, false);
}

// A chase skips both routes and heads for the player. Otherwise a patrol point takes precedence
// over the sidewalk, and a person with neither also heads for the player.
void AIController::CheckPassWayPoint() {
    const eng::vec3 pos = node()->pos();
    if (!chasingStartFlag) {
        if (fightingStateCurPoint) {
            if (eng::distance(pos, moveTarget) < 1.f) {
                moveTarget = GetNextFightingStatePoint();
                if (eng::rnd().rangeInt(0, 5) == 4) ChangeState(AISTATE::IDLE);
            }
            return;
        }
        if (curRoadPoint && curRoadPoint->roadInfo) {
            if (ToolFunction::InverseZ(curRoadPoint->position, pos, curRoadPoint->forward) < 1.f) {
                moveTarget = GetNextWayPoint();
                // GetNextWayPoint has already switched to IDLE when it strands the person, so the
                // one-in-five pause is drawn only if a way on was found.
                if (!stranded_ && eng::rnd().rangeInt(0, 5) == 4) ChangeState(AISTATE::IDLE);
            }
            return;
        }
    }
    moveTarget = PlayerPos();
}

eng::vec3 AIController::GetNextWayPoint() {
    RoadPointNew* cur = curRoadPoint;
    if (!cur) return moveTarget;
    std::vector<RoadPointNew*> ways;
    for (int i = 0; i < cur->SlotCount(); ++i)
        if (RoadPointNew* p = cur->GetLinkPoint(i); p && p != preRoadPoint) ways.push_back(p);
    RoadPointNew* next = nullptr;
    if (!ways.empty())
        next = ways[static_cast<size_t>(eng::rnd().rangeInt(0, static_cast<int>(ways.size())))];
    else
        next = preRoadPoint;  // a dead end: turn back
    if (!next) {
        // Nowhere to go at all: stand here for the rest of this life.
        stranded_ = true;
        ChangeState(AISTATE::IDLE);
        return moveTarget;
    }
    // Both points must move on before GetMoveTarget, which reads the new curRoadPoint.
    preRoadPoint = cur;
    curRoadPoint = next;
    return GetMoveTarget(node()->pos());
}

// The side comes from where pos lies relative to the point, so a walker isn't sent across the
// road. With limits 4 and 6 a draw of 5 lands 5 to the right or 5 to the left; without road info
// the distance is 0.
eng::vec3 AIController::GetMoveTarget(eng::vec3 pos) {
    const RoadPointNew* p = curRoadPoint;
    if (!p) return pos;
    float lo = 0.f, hi = 0.f;
    if (const RoadInfoNew* road = p->roadInfo.get()) {
        lo = road->minSideWalkDis;
        hi = road->maxSideWalkDis;
    }
    const float r = eng::rnd().rangeFloat(lo, hi);
    return ToolFunction::isForward(pos - p->position, p->right) ? p->position + p->right * r
                                                                : p->position - p->right * r;
}

namespace {
// Empty links are dropped here, so callers can index the result without null checks.
std::vector<RoadPointInfo*> Links(const RoadPointInfo* p) {
    std::vector<RoadPointInfo*> out;
    if (p)
        for (const auto& l : p->linkPoint)
            if (RoadPointInfo* q = l.get()) out.push_back(q);
    return out;
}
}  // namespace

void AIController::RunStateCheckPassWayPoint() {
    const eng::vec3 pos = node()->pos();
    RoadPointInfo* p = runStateCurPoint.get();
    if (!p) {
        moveTarget = PlayerPos();
        return;
    }
    if (eng::distance(pos, moveTarget) >= 2.f) return;
    if (Links(p).empty()) {
        moveTarget = PlayerPos();
        // Clearing the point ends the attack path: later calls take the branch above and follow
        // the player.
        runStateCurPoint = nullptr;
    } else {
        RunStateGetNextWayPoint();
    }
    // Each arrival restarts the chase origin here, including the one that ends the path.
    chasingStartPos = pos;
}

// Unlike GetNextWayPoint it sets moveTarget itself and may pick the point just left.
eng::vec3 AIController::RunStateGetNextWayPoint() {
    const auto links = Links(runStateCurPoint.get());
    if (links.empty()) return moveTarget;
    runStateCurPoint = links[static_cast<size_t>(eng::rnd().rangeInt(0, static_cast<int>(links.size())))];
    moveTarget = RunStateGetMoveTarget();
    return moveTarget;
}

eng::vec3 AIController::RunStateGetMoveTarget() {
    const RoadPointInfo* p = runStateCurPoint.get();
    if (!p) return PlayerPos();
    return p->node()->pos() + p->node()->right() * eng::rnd().rangeFloat(-2.f, 2.f);
}

eng::vec3 AIController::GetNextFightingStatePoint() {
    RoadPointInfo* p = fightingStateCurPoint.get();
    if (!p) return node()->pos();
    const auto links = Links(p);
    // A point without a link keeps the guard where it is.
    if (links.empty()) return p->node()->pos();
    // Taking the first link makes the patrol route fixed; the caller must store the returned
    // position in moveTarget.
    fightingStateCurPoint = links.front();
    return links.front()->node()->pos();
}

}  // namespace city
