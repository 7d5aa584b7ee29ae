#pragma once
// A road object of the older format: its point objects in order. A curved road also carries a spline control
// point at each end of its list.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Ref.h"

namespace city {

class RoadPointInfo;

class RoadInfo : public eng::Comp {
    ENG_COMP(RoadInfo, eng::Comp)
  public:
    bool straitRoadFlag = false;
    bool arrowRoad = false;
    std::vector<eng::Ref<RoadPointInfo>> roadPointList;
    float minSideWalkDis = 0.f;
    float maxSideWalkDis = 0.f;

    /// List index of the first and the last real road point (1 and n-2 on a curve).
    int FirstEndIndex() const { return straitRoadFlag ? 0 : 1; }
    int LastEndIndex() const {
        const int n = static_cast<int>(roadPointList.size());
        return straitRoadFlag ? n - 1 : n - 2;
    }
    /// Entry i, or null.
    RoadPointInfo* At(int i) const;

    static void reflect(eng::Reflect<RoadInfo>& r);
};

}  // namespace city
