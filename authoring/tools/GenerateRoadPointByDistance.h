#pragma once
// Generates road points: even steps of the spline parameter on curved roads, temporary samples every
// difDistance on straight roads (for the block grid) and two side points near each end of a straight road.
#include <vector>

#include "authoring/tools/MyCRSpline.h"
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/scene/Template.h"
#include "game/city/RoadInfoList.h"

namespace city {

class GenerateRoadPointByDistance : public eng::Comp {
    ENG_COMP(GenerateRoadPointByDistance, eng::Comp)
  public:
    bool runFlag = false;
    int difDistance = 10;   ///< spacing of samples and side points on straight roads
    int curveDistance = 5;  ///< mean spacing of points on curved roads
    eng::Ref<RoadInfoList> roadList;
    int AddPointNum = 0;  ///< the count computed last
    MyCRSpline crSpline;
    eng::Ref<eng::Template> roadPointResource;

    /// Straight sampling for straight roads, curve points for curved ones, in list order.
    void GeneratePoint(RoadInfoList* list);
    /// Temporary samples every difDistance from the first end of a straight road.
    void AddStritePoint(RoadInfo* road);
    /// Points at even steps of the spline parameter; the control points are renamed, copied and removed.
    void AddCurvePoint(RoadInfo* road);
    /// Two points near each end of every straight road longer than 30.
    void GeneRateStraitPoint(RoadInfoList* list);
    void AddStraitSomePoint(RoadInfo* road);
    void AddStraitPointFromSide(RoadInfo* road, int fromIndex, int towardIndex);
    /// Destroys the samples made by the straight sampling of this run and takes them out of their lists.
    void ClearSamples();

    void onFrame() override;
    static void reflect(eng::Reflect<GenerateRoadPointByDistance>& r);

  private:
    std::vector<eng::Ref<eng::Node>> samples_;
};

}  // namespace city
