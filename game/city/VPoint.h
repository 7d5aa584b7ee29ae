#pragma once
// One vertex of the route tables: a road end, named by its road index and its point index on that road.

#include "engine/core/Fields.h"

namespace city {

class VPoint {
  public:
    VPoint() = default;
    VPoint(int roadIndex_, int pointIndex_) : roadIndex(roadIndex_), pointIndex(pointIndex_) {}
    int roadIndex = 0;   ///< index in roadInfoListNew.roadList
    int pointIndex = 0;  ///< 0 for the road's first point, the last index for its last point

    static void reflect(eng::Reflect<VPoint>& r) {
        r.field("roadIndex", &VPoint::roadIndex).field("pointIndex", &VPoint::pointIndex);
    }
};

}  // namespace city
