/*
 * Replaces the control points of each curved road with AddPointNum points sampled from a spline
 * they shape. onFrame starts one pass for each time runFlag is set. For every road the control
 * nodes are gathered, loaded into crSpline and sampled, and only then renamed and removed, so the
 * samples are taken while the nodes still exist.
 */
#include "authoring/tools/GenerateCurveRoadPoint.h"

#include "authoring/tools/ToolSupport.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Spawn.h"

namespace city {

ENG_REGISTER(GenerateCurveRoadPoint)

void GenerateCurveRoadPoint::reflect(eng::Reflect<GenerateCurveRoadPoint>& r) {
    r.editMode()
        .field("runFlag", &GenerateCurveRoadPoint::runFlag)
        .field("roadList", &GenerateCurveRoadPoint::roadList)
        .field("AddPointNum", &GenerateCurveRoadPoint::AddPointNum)
        .field("crSpline", &GenerateCurveRoadPoint::crSpline)
        .field("roadPointResource", &GenerateCurveRoadPoint::roadPointResource);
}

void GenerateCurveRoadPoint::onFrame() {
    if (runFlag) {
        runFlag = false;
        eng::Log::debug("run GenerateCurveRoadPoint");
        GeneRateCurvePoint(roadList.get());
    }
}

void GenerateCurveRoadPoint::GeneRateCurvePoint(RoadInfoList* list) {
    if (!list) return;
    const int n = AddPointNum;
    if (n < 2) {
        // With one point its parameter would be 0/0.
        eng::Log::error("GenerateCurveRoadPoint: AddPointNum must be at least 2");
        return;
    }
    for (const auto& ref : list->roadInfoList) {
        RoadInfo* road = ref.get();
        if (!road || road->straitRoadFlag) continue;
        const int m = static_cast<int>(road->roadPointList.size());
        std::vector<eng::Node*> ctrl;
        for (int k = 0; k < m; ++k)
            if (RoadPointInfo* p = road->At(k)) ctrl.push_back(p->node());
        // The sizes differ when At gave null for some point, so a road with a missing point is
        // turned away before anything on it has changed.
        if (m < 4 || static_cast<int>(ctrl.size()) != m) {
            eng::Log::error("road " + tools::roadName(*road) + ": a curve needs at least four points");
            continue;
        }
        // crSpline is one member used for all roads in turn; it is refilled here and emptied again
        // before its nodes are destroyed.
        crSpline.pts.assign(ctrl.begin(), ctrl.end());
        bool ok = true;
        for (int i = 0; i < n && ok; ++i) {
            // Dividing by n - 1 puts samples on both ends of the range: with n = 5, t is 0, 0.25,
            // 0.5, 0.75 and 1, for "RoadPoint1" to "RoadPoint5".
            const float t = static_cast<float>(i) / static_cast<float>(n - 1);
            ok = tools::makePointObject("GenerateCurveRoadPoint", roadPointResource.get(), road->node(),
                                        "RoadPoint" + std::to_string(i + 1), crSpline.Interp(t),
                                        crSpline.Velocity(t), false) != nullptr;
        }
        crSpline.pts.clear();
        // A point that can't be made ends the whole run, not just this road. The control nodes
        // stay, and so do the samples made so far.
        if (!ok) return;
        ctrl.front()->setName("RoadPoint0");
        eng::Node* last = ctrl.back();
        last->setName("RoadPoint" + std::to_string(n + 1));
        // The copy has to be made before the loop below destroys its source. That loop starts at
        // 1, so the first control node survives as "RoadPoint0".
        eng::spawn(last, road->node(), eng::atWorld(last->pos(), last->rot()));
        for (int k = 1; k < m; ++k) road->node()->world().destroyNow(ctrl[static_cast<size_t>(k)]);
    }
}

}  // namespace city
