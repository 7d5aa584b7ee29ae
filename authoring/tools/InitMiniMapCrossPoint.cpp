/*
 * Turns the road list under initMap's road root into crossing data in two steps spread over two
 * frames. The runFlag step finds the list, puts a CrossingPoint on road ends that lack one and
 * raises preInitFlag. The next frame's step appends neighbours and distances to those components.
 * roadList carries the result of the first step to the second.
 */
#include "authoring/tools/InitMiniMapCrossPoint.h"

#include "authoring/tools/ToolSupport.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/math/Math.h"
#include "game/city/CrossingPoint.h"

namespace city {

ENG_REGISTER(InitMiniMapCrossPoint)

void InitMiniMapCrossPoint::reflect(eng::Reflect<InitMiniMapCrossPoint>& r) {
    r.editMode()
        .field("runFlag", &InitMiniMapCrossPoint::runFlag)
        .field("preInitFlag", &InitMiniMapCrossPoint::preInitFlag)
        .field("initMap", &InitMiniMapCrossPoint::initMap)
        .field("roadList", &InitMiniMapCrossPoint::roadList);
}

void InitMiniMapCrossPoint::onFrame() {
    // The second half is tested first, so it always runs one frame after the first.
    if (preInitFlag) {
        preInitFlag = false;
        InitCrossPoint();
        eng::Log::debug("Done");
    }
    if (runFlag) {
        runFlag = false;
        eng::Log::debug("ffffffffffff");
        eng::Node* root = initMap && initMap->roadRoot ? initMap->roadRoot.get() : nullptr;
        roadList = root ? root->find<RoadInfoList>() : nullptr;
        if (!roadList) {
            eng::Log::error("InitMiniMapCrossPoint: initMap's road root has no road list");
            return;
        }
        PreInit();
        preInitFlag = true;
    }
}

void InitMiniMapCrossPoint::PreInit() {
    for (const auto& ref : roadList->roadInfoList) {
        RoadInfo* road = ref.get();
        if (!road) continue;
        // Only the two ends get the component, and its presence is what later marks a point as an
        // end. The find keeps a repeat run from adding another.
        for (RoadPointInfo* p : {tools::firstEnd(*road), tools::lastEnd(*road)})
            if (p && !p->node()->find<CrossingPoint>()) p->node()->add<CrossingPoint>();
    }
}

void InitMiniMapCrossPoint::InitCrossPoint() {
    // preInitFlag is an editable field, so this step can be started before roadList is found.
    if (!roadList) return;
    for (const auto& ref : roadList->roadInfoList) {
        RoadInfo* road = ref.get();
        if (!road) continue;
        const int n = static_cast<int>(road->roadPointList.size());
        for (int i = 0; i < n; ++i) {
            RoadPointInfo* p = road->At(i);
            CrossingPoint* cp = p ? p->node()->find<CrossingPoint>() : nullptr;
            if (!cp) continue;
            for (size_t k = 0; k < p->linkPoint.size(); ++k) {
                RoadPointInfo* q = p->linkPoint[k].get();
                // Links within the same road are left out because the road's other end is appended
                // separately below.
                if (!q || q->roadInfo.get() == p->roadInfo.get()) continue;
                cp->linkPoint.emplace_back(q);
                // One distance goes in for each point, 0 when none is stored, so linkPoint and
                // linkDis stay matched by index.
                cp->linkDis.push_back(k < p->roadDistance.size() ? p->roadDistance[k] : 0.f);
            }
            if (road->straitRoadFlag) {
                RoadPointInfo* other = road->At(i == 0 ? n - 1 : 0);
                cp->linkPoint.emplace_back(other);
                cp->linkDis.push_back(
                    other && road->At(0) && road->At(n - 1)
                        ? eng::distance(road->At(0)->Position(), road->At(n - 1)->Position())
                        : 0.f);
            } else {
                cp->linkPoint.emplace_back(road->At(i == 1 ? n - 2 : 1));
                // On these roads the ends are points 1 and n - 2, which lie n - 3 steps apart at 5
                // units a step: n = 10 gives ends 1 and 8 and a distance of 35.
                cp->linkDis.push_back(static_cast<float>(5 * n - 15));
            }
        }
    }
}

}  // namespace city
