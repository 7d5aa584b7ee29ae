/*
 * Builds the light groups of a light system from the road ends where three or more links meet. A
 * set runFlag starts one pass: the frame hook makes a new light system, the pass walks the road
 * list, and both ends of each road are offered for a group. The other arms are picked by where the
 * linked points lie in the end's own local frame, so turning an end's node can change which arm
 * lands in which slot.
 */
#include "authoring/tools/MyEidtCrossPoint.h"

#include "authoring/tools/LightGroupSupport.h"
#include "authoring/tools/ToolSupport.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace city {

ENG_REGISTER(MyEidtCrossPoint)

void MyEidtCrossPoint::reflect(eng::Reflect<MyEidtCrossPoint>& r) {
    r.editMode()
        .field("initMap", &MyEidtCrossPoint::initMap)
        .field("roadinfolist", &MyEidtCrossPoint::roadinfolist)
        .field("preferbLightSystem", &MyEidtCrossPoint::preferbLightSystem)
        .field("cross", &MyEidtCrossPoint::cross)
        .field("runFlag", &MyEidtCrossPoint::runFlag);
}

void MyEidtCrossPoint::onFrame() {
    if (runFlag) {
        // Cleared before the work, so one tick of the flag makes one light system instead of one
        // per frame.
        runFlag = false;
        cross =
            tools::newLightSystem("MyEidtCrossPoint", initMap.get(), preferbLightSystem.get(), roadinfolist);
        if (cross) AddCrossPoint();
    }
}

void MyEidtCrossPoint::AddCrossPoint() {
    RoadInfoList* list = roadinfolist.get();
    if (!list || !cross) return;
    for (const auto& ref : list->roadInfoList) {
        RoadInfo* road = ref.get();
        if (!road) continue;
        CreateACross(tools::firstEnd(*road));
        CreateACross(tools::lastEnd(*road));
    }
}

void MyEidtCrossPoint::CreateACross(RoadPointInfo* p) {
    if (!p || p->linkPoint.size() < 3) return;
    eng::Log::debug("light groups: " + std::to_string(cross->lightpoint.size()));
    if (tools::grouped(*cross, p)) return;
    LightPoint g;
    // Slot order is fixed: end, right, across, left. An arm that is not found is stored as null,
    // so the others keep their slots at a T.
    g.CrossPoint = {p, FindRight(p), FindCross(p), FindLeft(p)};
    g.dummyCrossPoint = g.CrossPoint;
    cross->lightpoint.push_back(g);
    eng::Log::debug("new light group at " + p->node()->path());
}

namespace {
template <class Test>
RoadPointInfo* findLink(const RoadPointInfo* p, Test&& test) {
    // The first link in list order that passes the test wins, not the nearest.
    for (const auto& l : p->linkPoint) {
        RoadPointInfo* q = l.get();
        if (!q) continue;
        const eng::vec3 local = p->node()->toLocal(q->Position());
        if (test(q, local.x, local.z)) return q;
    }
    return nullptr;
}
}  // namespace

RoadPointInfo* MyEidtCrossPoint::FindRight(RoadPointInfo* p) const {
    // Right depends on the side in z: local (8, 3) and (-8, -3) both pass, while (-8, 3) and (8,
    // -3) go to FindLeft.
    return findLink(p,
                    [](RoadPointInfo*, float x, float z) { return (z > 0 && x > 5) || (z <= 0 && x < -5); });
}

RoadPointInfo* MyEidtCrossPoint::FindCross(RoadPointInfo* p) const {
    // Points of p's own road are left out, since the road's next point can also lie far along z.
    return findLink(p, [p](RoadPointInfo* q, float, float z) {
        return q->roadInfo.get() != p->roadInfo.get() && (z > 15 || z < -15);
    });
}

RoadPointInfo* MyEidtCrossPoint::FindLeft(RoadPointInfo* p) const {
    return findLink(p,
                    [](RoadPointInfo*, float x, float z) { return (z < 0 && x > 5) || (z >= 0 && x < -5); });
}

}  // namespace city
