#pragma once
// Lays a fixed number of points on every curved road.
#include "authoring/tools/MyCRSpline.h"
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/scene/Template.h"
#include "game/city/RoadInfoList.h"

namespace city {

class GenerateCurveRoadPoint : public eng::Comp {
    ENG_COMP(GenerateCurveRoadPoint, eng::Comp)
  public:
    bool runFlag = false;
    eng::Ref<RoadInfoList> roadList;
    int AddPointNum = 10;  ///< points on every curved road; at least 2
    MyCRSpline crSpline;
    eng::Ref<eng::Template> roadPointResource;

    /// AddPointNum points on each curved road of list; the control points are renamed, copied and removed.
    void GeneRateCurvePoint(RoadInfoList* list);

    void onFrame() override;
    static void reflect(eng::Reflect<GenerateCurveRoadPoint>& r);
};

}  // namespace city
