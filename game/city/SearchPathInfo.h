#pragma once
// Route tables of the older road graph: next hops and distances between the real ends of every road. Only
// the authoring tools read them.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "game/city/RoadPointInfo.h"
#include "game/foundation/Records.h"

namespace city {

class SearchPathInfo : public eng::Comp {
    ENG_COMP(SearchPathInfo, eng::Comp)
  public:
    static eng::Ref<SearchPathInfo> instance;
    std::vector<TwoDimIntArray> pathInfo;                ///< next vertex per pair
    std::vector<TwoDimFloatArray> pathDis;               ///< distance per pair
    std::vector<eng::Ref<RoadPointInfo>> roadPointList;  ///< the vertices
    std::vector<eng::Ref<RoadPointInfo>> tempPath;
    bool flag = false;

    /// Index of point among the vertices, or -1.
    int GetRoadPointIndex(const RoadPointInfo* point) const;
    /// The older route query: the points from startPoint to targetPoint into path; empty when there is none.
    void GetPath(std::vector<RoadPointInfo*>& path, RoadPointInfo* startPoint, RoadPointInfo* targetPoint);
    /// The vertex chain from vertex s to vertex t through the next hops; empty when it never arrives.
    std::vector<int> GetCrossingPath(int s, int t) const;
    /// Appends the points of one road from a (included) to b (excluded), following links within the road.
    void GetDetailPath(std::vector<RoadPointInfo*>& path, RoadPointInfo* a, RoadPointInfo* b) const;

    /// pathDis of (v, w), +inf outside the table.
    float Dis(int v, int w) const;

    void onCreate() override;
    static void reflect(eng::Reflect<SearchPathInfo>& r);
};

}  // namespace city
