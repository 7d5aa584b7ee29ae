/*
 * Turns the children of root into spline data when runFlag is set. onFrame clears the flag and
 * calls Collect, which sorts the roads by how many child points they have: short ones go to
 * lineRoad, the others to the list that useMyCRSplineFlag selects.
 */
#include "authoring/tools/DrawLineObj.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace city {

ENG_REGISTER(DrawLineObj)

void DrawLineObj::reflect(eng::Reflect<DrawLineObj>& r) {
    r.editMode()
        .field("crSpline", &DrawLineObj::crSpline)
        .field("myCRSpline", &DrawLineObj::myCRSpline)
        .field("lineRoad", &DrawLineObj::lineRoad)
        .field("root", &DrawLineObj::root)
        .field("runFlag", &DrawLineObj::runFlag)
        .field("useMyCRSplineFlag", &DrawLineObj::useMyCRSplineFlag);
}

void DrawLineObj::onFrame() {
    if (runFlag) {
        runFlag = false;
        eng::Log::debug("run");
        Collect();
    }
}

void DrawLineObj::Collect() {
    eng::Node* r = root.get();
    if (!r) {
        eng::Log::error("DrawLineObj: root is not set");
        return;
    }
    if (useMyCRSplineFlag) {
        myCRSpline.clear();
        lineRoad.clear();
    }
    for (int i = 0; i < r->childCount(); ++i) {
        eng::Node* road = r->child(i);
        // The limit is four child nodes: a road with three is listed in lineRoad, one with four
        // already gets a spline.
        if (road->childCount() < 4) {
            lineRoad.emplace_back(road->find<RoadInfo>());
        } else if (useMyCRSplineFlag) {
            InitMySpline(road);
        } else {
            InitSpline(road);
        }
    }
}

void DrawLineObj::InitMySpline(eng::Node* road) {
    std::vector<eng::Ref<eng::Node>> pts;
    for (int k = 0; k < road->childCount(); ++k) pts.emplace_back(road->child(k));
    // This spline is given references to the point nodes, while InitSpline hands over bare
    // positions, which can't follow a node that is moved later.
    myCRSpline.emplace_back(std::move(pts));
}

void DrawLineObj::InitSpline(eng::Node* road) {
    std::vector<eng::vec3> pts;
    for (int k = 0; k < road->childCount(); ++k) pts.push_back(road->child(k)->pos());
    crSpline.emplace_back(std::move(pts));
}

}  // namespace city
