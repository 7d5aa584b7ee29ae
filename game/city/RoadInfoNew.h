#pragma once
// One road of the network: its points in order along the road and its authored traffic and sidewalk values.
#include <vector>

#include "engine/core/Comp.h"
#include "game/city/RoadPointNew.h"

namespace city {

class RoadInfoNew : public eng::Comp {
    ENG_COMP(RoadInfoNew, eng::Comp)
  public:
    std::vector<RoadPointNew> roadPointList;  ///< at least two; index 0 and the last are the road's ends
    bool straitRoadFlag = false;              ///< unread
    bool arrowRoad = false;                   ///< a one-way road
    float minSideWalkDis = 0.f;
    float maxSideWalkDis = 0.f;

    /// Point i, or null out of range.
    RoadPointNew* PointAt(int i) {
        return i >= 0 && i < static_cast<int>(roadPointList.size()) ? &roadPointList[static_cast<size_t>(i)]
                                                                    : nullptr;
    }
    /// Index of a point of this road by identity, or -1.
    int IndexOf(const RoadPointNew* p) const;
    RoadPointNew* First() { return roadPointList.empty() ? nullptr : &roadPointList.front(); }
    RoadPointNew* Last() { return roadPointList.empty() ? nullptr : &roadPointList.back(); }
    /// Sum of the distances between consecutive points.
    float Length() const;

    static void reflect(eng::Reflect<RoadInfoNew>& r);
};

}  // namespace city
