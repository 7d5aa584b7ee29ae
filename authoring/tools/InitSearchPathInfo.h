#pragma once
// The older graph's route table: all-pairs shortest road distances and next hops over the road ends, from
// the crossing graph; with a test query that prints and expands a route.
#include <vector>

#include "authoring/tools/InitMapInfo.h"
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "game/city/RoadInfoList.h"
#include "game/city/SearchPathInfo.h"

namespace city {

class InitSearchPathInfo : public eng::Comp {
    ENG_COMP(InitSearchPathInfo, eng::Comp)
  public:
    bool runFlag = false;
    bool nextFrameFlag = false;
    eng::Ref<InitMapInfo> initMap;
    eng::Ref<RoadInfoList> roadInfo;
    eng::Ref<SearchPathInfo> searchPath;
    eng::Ref<RoadPointInfo> startPoint;   ///< unread
    eng::Ref<RoadPointInfo> targetPoint;  ///< unread
    std::vector<eng::Ref<RoadPointInfo>> path;
    std::vector<eng::Ref<RoadPointInfo>> detailPath;

    /// Rebuilds the vertices and both tables.
    void InitSearchPath();
    /// n rows of n entries in both tables.
    void InitPathInfo();
    /// The vertex route from start to target into path (logged), then expanded into detailPath.
    void GetPath(RoadPointInfo* start, RoadPointInfo* target);
    /// Expands path into the road points it runs along.
    void GetDetailPath();
    /// The whole route between two road points into detailPath (target not included).
    void GetPathFinal(RoadPointInfo* start, RoadPointInfo* target);

    void onFrame() override;
    static void reflect(eng::Reflect<InitSearchPathInfo>& r);
};

}  // namespace city
