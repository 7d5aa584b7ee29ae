#pragma once
// Collects one spline per curved road of a root, for preview; roads with fewer than four points are listed
// apart.
#include <vector>

#include "authoring/tools/CRSpline.h"
#include "authoring/tools/MyCRSpline.h"
#include "engine/core/Comp.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/city/RoadInfo.h"

namespace city {

class DrawLineObj : public eng::Comp {
    ENG_COMP(DrawLineObj, eng::Comp)
  public:
    std::vector<CRSpline> crSpline;
    std::vector<MyCRSpline> myCRSpline;
    std::vector<eng::Ref<RoadInfo>> lineRoad;
    eng::Ref<eng::Node> root;
    bool runFlag = false;
    bool useMyCRSplineFlag = false;

    /// The spline collection of one run.
    void Collect();
    void InitMySpline(eng::Node* road);
    void InitSpline(eng::Node* road);

    void onFrame() override;
    static void reflect(eng::Reflect<DrawLineObj>& r);
};

}  // namespace city
