/*
 * Keeps the map in step with the player and redraws the route to the chosen target. Each frame
 * onFrame moves the map rig and the player arrow, then places the car and target markers, which
 * depend on both. While GlobalInf::isDrawPathInfo is set, updatePathpos picks the road points
 * where the route starts and ends, and DrawPathLine turns the route between them into line points
 * in map units. ClearLine ends the drawing by dropping that flag.
 */
#include "game/gameui/MapDrawPath.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/math/Math.h"
#include "engine/render/LineDraw.h"
#include "game/city/RoadInfoNew.h"
#include "game/city/RoadPathInfo.h"
#include "game/city/RoadPointNew.h"
#include "game/city/VirtualminiMapController.h"
#include "game/foundation/GlobalInf.h"
#include "game/player/PlayerController.h"
#include "game/player/VechicleController.h"

namespace city {

ENG_REGISTER(MapDrawPath)

namespace {

// Signed turn of at most half a circle, so easing never goes the long way round: from 350 to 10
// the difference is -340, which becomes +20.
float shortestTurn(float from, float to) {
    float d = std::fmod(to - from, 360.f);
    if (d > 180.f) d -= 360.f;
    if (d < -180.f) d += 360.f;
    return d;
}
// Null for a missing road or an index off either end. The result points into the road's own list,
// so it is good only while that list is not resized.
RoadPointNew* at(RoadInfoNew* road, int i) {
    if (!road || i < 0 || i >= static_cast<int>(road->roadPointList.size())) return nullptr;
    return &road->roadPointList[static_cast<size_t>(i)];
}

}  // namespace

// Puts pos on the road's line: d along forward from p, or against it when pos lies behind p. With
// p at the origin, forward (0, 0, 1), pos (3, 0, -4) and d 4, the result is (0, 0, -4). If pos
// coincides with p the dot product tells nothing, and the point counts as ahead.
eng::vec3 MapDrawPath::Project(const RoadPointNew* p, eng::vec3 pos, float d) {
    const eng::vec3 v = pos - p->position;
    const float lengths = eng::length(p->forward) * eng::length(v);
    const bool behind = lengths >= 1e-15f && eng::dot(p->forward, v) < 0.f;
    return behind ? p->position - d * p->forward : p->position + d * p->forward;
}

bool MapDrawPath::RouteEnds(RoadPointNew* p1, RoadPointNew* p2, RoadPointNew* t1, RoadPointNew* t2,
                            RoadPointNew*& s, RoadPointNew*& e) {
    s = e = nullptr;
    if (!p1 || !p2 || !t1 || !t2 || !p1->roadInfo || !t1->roadInfo) return false;
    const int c = p1->GetPointIndex(), d = p2->GetPointIndex();
    const int te = t1->GetPointIndex(), tf = t2->GetPointIndex();
    RoadInfoNew* proad = p1->roadInfo.get();
    RoadInfoNew* troad = t1->roadInfo.get();
    if (proad == troad) {
        if ((c == te && d == tf) || (c == tf && d == te)) {
            // Player and target share a segment: equal ends tell DrawPathLine to draw straight
            // from one to the other.
            s = e = at(proad, c);
        } else if (te < c) {
            // The facing ends of the two segments are taken, so the route does not double back:
            // with the player between 5 and 6 and the target between 2 and 3, it runs from 5 to 3.
            e = at(troad, std::max(te, tf));
            s = at(proad, std::min(c, d));
        } else {
            e = at(troad, std::min(te, tf));
            s = at(proad, std::max(c, d));
        }
    } else {
        RoadPathInfo* routes = RoadPathInfo::instance.get();
        if (!routes) return false;
        const eng::vec2 pair = routes->FindTwoWayShortCrosspoint(p1, t1);
        // A 0 in the pair picks the point with the lower index on that road, any other value the
        // higher one, whichever order the locator gave the two points in.
        s = pair.x == 0.f ? (c < d ? p1 : p2) : (c < d ? p2 : p1);
        e = pair.y == 0.f ? (te < tf ? t1 : t2) : (te < tf ? t2 : t1);
    }
    return s && e;
}

void MapDrawPath::reflect(eng::Reflect<MapDrawPath>& r) {
    r.field("miniMapObj", &MapDrawPath::miniMapObj)
        .field("playerCam", &MapDrawPath::playerCam)
        .field("linerenderer", &MapDrawPath::linerenderer)
        .field("playerMapLabel", &MapDrawPath::playerMapLabel)
        .field("targetLabel", &MapDrawPath::targetLabel)
        .field("playerCarPosLabel", &MapDrawPath::playerCarPosLabel)
        .field("dis", &MapDrawPath::dis, kDefaultDis);
}

eng::vec3 MapDrawPath::CityToMap(eng::vec3 c) {
    float sx = -800.f, sy = -900.f;
    if (const VirtualminiMapController* m = VirtualminiMapController::instance.get())
        if (const BlockMapDateNew* b = m->blockMap.get()) {
            sx = static_cast<float>(b->startX);
            sy = static_cast<float>(b->startY);
        }
    // With the fallback start of (-800, -900) this is (x + 1000) / 5 and (z + 1000) / 5, so the
    // city's origin lands at (200, 200) on the map. The height is dropped.
    return eng::vec3((c.x - sx + 200.f) / 5.f, 0.f, (c.z - sy + 100.f) / 5.f);
}

void MapDrawPath::ClearLine() {
    GlobalInf::isDrawPathInfo = false;
    pathpoint.clear();
    tempList.clear();
    if (eng::LineDraw* l = linerenderer.get()) l->setCount(0);
}

// The roads are stored beside the points so that endsAlive can test them before it reads through a
// point.
void MapDrawPath::SetEnds(RoadPointNew* s, RoadPointNew* e) {
    start = s;
    end = e;
    startRoad_ = s ? s->roadInfo : nullptr;
    endRoad_ = e ? e->roadInfo : nullptr;
}

bool MapDrawPath::endsAlive() const {
    return start && end && startRoad_ && endRoad_ && end->roadInfo;
}

void MapDrawPath::placeMarker(eng::Node* marker, eng::vec3 pos, bool innerZone) {
    if (!marker) return;
    marker->setOwnActive(true);
    if (GlobalInf::mapMode) {
        marker->setPos(pos);
        marker->setLocalEuler(eng::vec3(-90.f, 180.f, 0.f));
        return;
    }
    // Without an arrow the marker is measured from itself, so the distance is 0 and it is not
    // pinned to the circle.
    const eng::vec3 arrow = playerMapLabel ? playerMapLabel->pos() : pos;
    const eng::vec3 up(0.f, 1.f, 0.f);
    const float d = eng::distance(arrow, pos);
    if (innerZone) difPos_ = d;
    // On the small map a far marker is pulled in along its direction: with a circle of 40, one 100
    // units east of the arrow is drawn 40 east. Only the car marker has the inner zone, where it
    // is not raised by dis.
    if (d >= kCarCircle)
        marker->setPos(arrow + kCarCircle * eng::safeNormal(pos - arrow) + dis * up);
    else if (!innerZone || d >= kCarInner)
        marker->setPos(pos + dis * up);
    else
        marker->setPos(pos);
    marker->setLocalEuler(eng::vec3(-90.f, miniYaw_ + 180.f, 0.f));
}

void MapDrawPath::onFrame() {
    PlayerController* player = PlayerController::instance.get();
    const float dt = time().dt();
    if (player) {
        const eng::vec3 ppos = player->node()->pos();
        const eng::vec3 m = CityToMap(ppos);
        // Share of the remaining turn made this frame; the clamp stops a long frame from swinging
        // past the goal.
        const float f = std::clamp(kTurnRate * dt, 0.f, 1.f);
        if (eng::Node* rig = miniMapObj.get()) {
            const float camYaw = playerCam ? playerCam->euler().y : miniYaw_;
            miniYaw_ += shortestTurn(miniYaw_, camYaw) * f;
            rig->setLocalPos(eng::vec3(m.x, kRigHeight, m.z));
            rig->setLocalEuler(eng::vec3(90.f, miniYaw_, 0.f));
        }
        if (eng::Node* arrow = playerMapLabel.get()) {
            const VechicleController* car = player->car.get();
            difAngle_ = car && car->motorFlag ? -90.f : 0.f;
            const float goal = difAngle_ + player->node()->euler().y + 90.f;
            arrowYaw_ += shortestTurn(arrowYaw_, goal) * f;
            arrow->setLocalPos(eng::vec3(m.x, kArrowHeight, m.z));
            arrow->setLocalEuler(eng::vec3(-90.f, arrowYaw_, 0.f));
        }
    }
    if (eng::Node* car = playerCarPosLabel.get()) {
        if (carFlag)
            placeMarker(car, carPos, true);
        else
            car->setOwnActive(false);
    }
    if (eng::Node* target = targetLabel.get()) {
        if (targetFlag)
            placeMarker(target, targetPos, false);
        else
            target->setOwnActive(false);
    }
    if (GlobalInf::isDrawPathInfo && endsAlive()) {
        updatePathpos();
        // The ends are tested again because updatePathpos may just have replaced them.
        if (endsAlive()) DrawPathLine(start, end, playerpos, clickpos);
    }
}

void MapDrawPath::updatePathpos() {
    VirtualminiMapController* mini = VirtualminiMapController::instance.get();
    PlayerController* player = PlayerController::instance.get();
    if (!mini || !player) return;
    const eng::vec3 ppos = player->node()->pos();
    // The player's location is refreshed before its points are read; the target's is used as it
    // stands.
    mini->GetPlayerLocation(ppos);
    RoadPointNew* p1 = mini->playerLocation.point1;
    RoadPointNew* p2 = mini->playerLocation.point2;
    RoadPointNew* t1 = mini->targetLocation.point1;
    RoadPointNew* t2 = mini->targetLocation.point2;
    // A player or target the locators cannot place keeps the last route.
    RoadPointNew* s = nullptr;
    RoadPointNew* en = nullptr;
    if (!RouteEnds(p1, p2, t1, t2, s, en)) return;
    SetEnds(s, en);
    // RouteEnds has already turned away a null p1, so Project can read it.
    playerpos = Project(p1, ppos, mini->playerLocation.distanceFromPoint1);
}

void MapDrawPath::DrawPathLine(RoadPointNew* s, RoadPointNew* e, eng::vec3 ppos, eng::vec3 cpos) {
    const eng::vec3 o = node()->pos();
    auto mapped = [&](eng::vec3 c) {
        const eng::vec3 m = CityToMap(c);
        return eng::vec3(m.x + o.x, o.y - kLineDrop, m.z + o.z);
    };
    // Equal ends need no search: the line is then just the player and the destination.
    if (s != e)
        if (RoadPathInfo* routes = RoadPathInfo::instance.get()) pathpoint = routes->Getpath(s, e);
    tempList.clear();
    tempList.push_back(mapped(ppos));
    if (s != e)
        for (const RoadPointNew* p : pathpoint) {
            if (!p) continue;
            const eng::vec3 q = mapped(p->position);
            const eng::vec3 last = tempList.back();
            // Points less than one map unit (5 city units) from the last kept one are skipped: a
            // step of 4 city units is 0.8, squared 0.64. Measuring from the kept point lets short
            // steps add up until one counts.
            if (eng::dot(q - last, q - last) < 1.f) continue;
            tempList.push_back(q);
        }
    // The destination is added without the distance test, so the line reaches it even when the
    // last road point is close by.
    tempList.push_back(mapped(cpos));
    if (eng::LineDraw* l = linerenderer.get()) {
        l->setCount(static_cast<int>(tempList.size()));
        for (size_t i = 0; i < tempList.size(); ++i) l->setPoint(static_cast<int>(i), tempList[i]);
    }
}

}  // namespace city
