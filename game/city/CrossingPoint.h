#pragma once
// A node of the older crossing graph, on each road end: the ends it joins and its own road's other end.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Ref.h"

namespace city {

class RoadPointInfo;

class CrossingPoint : public eng::Comp {
    ENG_COMP(CrossingPoint, eng::Comp)
  public:
    std::vector<eng::Ref<RoadPointInfo>> linkPoint;
    std::vector<eng::Ref<CrossingPoint>> linkCrossingPoint;
    std::vector<float> linkDis;  ///< parallel to linkPoint

    static void reflect(eng::Reflect<CrossingPoint>& r);
};

}  // namespace city
