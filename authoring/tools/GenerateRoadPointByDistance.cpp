/*
 * Places road points by spacing instead of by a fixed count. GeneratePoint, started by runFlag,
 * sends straight roads to AddStritePoint and the others to AddCurvePoint, which swaps the control
 * points for samples of crSpline. Nodes made by AddStritePoint are remembered in samples_ so that
 * ClearSamples can remove them. GeneRateStraitPoint is a separate entry that onFrame doesn't call;
 * it adds points near both ends of longer straight roads.
 */
#include "authoring/tools/GenerateRoadPointByDistance.h"

#include <algorithm>

#include "authoring/tools/ToolSupport.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/scene/Spawn.h"

namespace city {

ENG_REGISTER(GenerateRoadPointByDistance)

void GenerateRoadPointByDistance::reflect(eng::Reflect<GenerateRoadPointByDistance>& r) {
    r.editMode()
        .field("runFlag", &GenerateRoadPointByDistance::runFlag)
        .field("difDistance", &GenerateRoadPointByDistance::difDistance)
        .field("curveDistance", &GenerateRoadPointByDistance::curveDistance)
        .field("roadList", &GenerateRoadPointByDistance::roadList)
        .field("AddPointNum", &GenerateRoadPointByDistance::AddPointNum)
        .field("crSpline", &GenerateRoadPointByDistance::crSpline)
        .field("roadPointResource", &GenerateRoadPointByDistance::roadPointResource);
}

void GenerateRoadPointByDistance::onFrame() {
    if (runFlag) {
        runFlag = false;
        GeneratePoint(roadList.get());
    }
}

void GenerateRoadPointByDistance::GeneratePoint(RoadInfoList* list) {
    if (!list) return;
    for (const auto& ref : list->roadInfoList) {
        RoadInfo* road = ref.get();
        if (!road) {
            eng::Log::debug("null");
            continue;
        }
        if (road->straitRoadFlag)
            AddStritePoint(road);
        else
            AddCurvePoint(road);
    }
}

void GenerateRoadPointByDistance::AddStritePoint(RoadInfo* road) {
    RoadPointInfo* a = road->At(0);
    RoadPointInfo* b = road->At(1);
    if (!a || !b) {
        eng::Log::error("road " + tools::roadName(*road) + ": a straight road needs two points");
        return;
    }
    if (difDistance <= 0) {
        eng::Log::error("GenerateRoadPointByDistance: difDistance must be above 0");
        return;
    }
    const eng::vec3 pa = a->Position(), pb = b->Position();
    // Fractions are dropped: a gap of 47.8 with difDistance 10 gives 4 points, at 0, 10, 20 and 30
    // from the first end. A road shorter than difDistance gets none, though its two ends are still
    // turned.
    const int k = static_cast<int>(eng::distance(pa, pb)) / difDistance;
    // AddPointNum is a result here, overwritten with the count of the road just handled;
    // AddCurvePoint does the same.
    AddPointNum = k;
    // The direction runs from the second point back to the first, so the loop subtracts it to move
    // toward the second, and the two ends are turned to face along it.
    const eng::vec3 dir = eng::safeNormal(pa - pb);
    a->node()->setFwd(dir);
    b->node()->setFwd(dir);
    for (int e = 0; e < k; ++e) {
        eng::Node* n = tools::makePointObject("GenerateRoadPointByDistance", roadPointResource.get(),
                                              road->node(), "RoadPoint" + std::to_string(e),
                                              pa - dir * static_cast<float>(difDistance * e), dir, true);
        if (!n) return;
        // Nodes are remembered one by one, so those made before a failure can still be removed by
        // ClearSamples.
        samples_.push_back(n);
    }
}

void GenerateRoadPointByDistance::AddCurvePoint(RoadInfo* road) {
    if (!road) {
        eng::Log::debug("null");
        return;
    }
    const int m = static_cast<int>(road->roadPointList.size());
    if (m < 4) {
        eng::Log::error("road " + tools::roadName(*road) + ": a curve needs at least four points");
        return;
    }
    if (curveDistance <= 0) {
        eng::Log::error("GenerateRoadPointByDistance: curveDistance must be above 0");
        return;
    }
    std::vector<eng::Node*> ctrl;
    // Needed at the start as well, because the return for a missing control point below leaves the
    // spline partly filled.
    crSpline.pts.clear();
    for (int k = 0; k < m; ++k) {
        RoadPointInfo* p = road->At(k);
        if (!p) {
            eng::Log::error("road " + tools::roadName(*road) + ": control point " + std::to_string(k) +
                            " is missing");
            return;
        }
        ctrl.push_back(p->node());
        crSpline.pts.emplace_back(p->node());
    }
    // Adds up the straight distances between the inner control points, leaving out the first and
    // last. With m = 5, k takes 2 and 3, which measures from point 1 to 2 and from 2 to 3; with m
    // = 4 a single distance is left.
    float chord = 0.f;
    for (int k = 2; k <= m - 2; ++k)
        chord += eng::distance(ctrl[static_cast<size_t>(k)]->pos(), ctrl[static_cast<size_t>(k - 1)]->pos());
    // A length of 95.5 with curveDistance 20 gives 4 points.
    const int n = static_cast<int>(chord) / curveDistance;
    AddPointNum = n;
    if (n < 2) {
        // One point would sit at parameter 0/0 and leave the numbering with a hole.
        eng::Log::error("road " + tools::roadName(*road) + ": the curve is too short for two points");
        crSpline.pts.clear();
        return;
    }
    for (int i = 0; i < n; ++i) {
        // The steps are equal in t, for n = 4 they are 0, 1/3, 2/3 and 1. curveDistance therefore
        // sets only the number of points, and the real gaps depend on the curve.
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        if (!tools::makePointObject("GenerateRoadPointByDistance", roadPointResource.get(), road->node(),
                                    "RoadPoint" + std::to_string(i + 1), crSpline.Interp(t),
                                    crSpline.Velocity(t), true)) {
            // The control nodes haven't been touched yet, so the road keeps them when a point
            // can't be made; samples already placed stay too.
            crSpline.pts.clear();
            return;
        }
    }
    // The samples hold numbers 1 to n, so the first control node takes 0 and the last n + 1: with
    // n = 4 the names run from "RoadPoint0" to "RoadPoint5".
    ctrl.front()->setName("RoadPoint0");
    eng::Node* last = ctrl.back();
    last->setName("RoadPoint" + std::to_string(n + 1));
    // The last control node lives on as this copy, which must exist before the loop destroys the
    // original.
    eng::spawn(last, road->node(), eng::atWorld(last->pos(), last->rot()));
    for (int k = 1; k < m; ++k) road->node()->world().destroyNow(ctrl[static_cast<size_t>(k)]);
    crSpline.pts.clear();
}

void GenerateRoadPointByDistance::ClearSamples() {
    for (auto& ref : samples_) {
        eng::Node* n = ref.get();
        // A ref that no longer yields a node is skipped, and the final clear drops it.
        if (!n) continue;
        if (RoadInfo* road = n->parent() ? n->parent()->find<RoadInfo>() : nullptr) {
            RoadPointInfo* p = n->find<RoadPointInfo>();
            // The entry leaves the road's list before the node is destroyed, so the list doesn't
            // keep a reference to a point that is gone.
            std::erase_if(road->roadPointList,
                          [&](const eng::Ref<RoadPointInfo>& x) { return x.get() == p; });
        }
        n->world().destroyNow(n);
    }
    samples_.clear();
}

void GenerateRoadPointByDistance::GeneRateStraitPoint(RoadInfoList* list) {
    if (!list) return;
    for (const auto& ref : list->roadInfoList)
        if (RoadInfo* road = ref.get(); road && road->straitRoadFlag) AddStraitSomePoint(road);
}

void GenerateRoadPointByDistance::AddStraitSomePoint(RoadInfo* road) {
    RoadPointInfo* a = road->At(0);
    RoadPointInfo* b = road->At(1);
    // Only roads longer than 30 units get extra points; one of exactly 30 is left as it is.
    if (!a || !b || eng::distance(a->Position(), b->Position()) <= 30.f) return;
    AddStraitPointFromSide(road, 0, 1);
    AddStraitPointFromSide(road, 1, 0);
}

// Adds two points at one and two times difDistance from one end toward the other, with the forward
// direction of that end. On a road of length 40 with difDistance 5, the two calls place points at
// 5 and 10, then at 35 and 30. Names extend the end's own: "RoadPoint0" leads to "RoadPoint01" and
// "RoadPoint02". These nodes don't go into samples_, so ClearSamples leaves them.
void GenerateRoadPointByDistance::AddStraitPointFromSide(RoadInfo* road, int fromIndex, int towardIndex) {
    RoadPointInfo* from = road->At(fromIndex);
    RoadPointInfo* toward = road->At(towardIndex);
    if (!from || !toward) return;
    const eng::vec3 dir = eng::safeNormal(toward->Position() - from->Position());
    for (int k = 1; k <= 2; ++k)
        tools::makePointObject("GenerateRoadPointByDistance", roadPointResource.get(), road->node(),
                               from->node()->name() + std::to_string(k),
                               from->Position() + dir * static_cast<float>(difDistance * k), from->Forward(),
                               true);
}

}  // namespace city
