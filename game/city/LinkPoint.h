#pragma once
// A reference to one road point: the road and the point's index in its point list. An empty slot has no road.
#include "engine/core/ClassInfo.h"
#include "engine/core/Ref.h"

namespace city {

class RoadInfoNew;

class LinkPoint {
  public:
    LinkPoint() = default;
    LinkPoint(eng::Ref<RoadInfoNew> road_, int pointIndex_) : road(road_), pointIndex(pointIndex_) {}

    eng::Ref<RoadInfoNew> road;  ///< none for an empty slot
    int pointIndex = 0;          ///< index into road's roadPointList

    static void reflect(eng::Reflect<LinkPoint>& r);
};

}  // namespace city
