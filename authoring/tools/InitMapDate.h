#pragma once
// Builds the older road graph from a road sketch: generates points, collects the point lists, registers the
// roads in the block grid, adds side points, and links every point to its neighbours and the joined ends.
#include "authoring/tools/GenerateRoadPointByDistance.h"
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "game/city/BlockMapDate.h"
#include "game/city/RoadInfoList.h"

namespace city {

class InitMapDate : public eng::Comp {
    ENG_COMP(InitMapDate, eng::Comp)
  public:
    bool runFlag = false;
    eng::Ref<BlockMapDate> mapDate;  ///< unread
    eng::Ref<RoadInfoList> rList;
    eng::Ref<GenerateRoadPointByDistance> gRoadPoint;
    bool addRoadInfoFlag = false;
    float linkRoadDis = 20.f;  ///< reach of end joining

    /// The whole build on a road list and its block grid.
    void InitMap(RoadInfoList* roadList, BlockMapDate* blockMap);
    /// Collects every road's point list (by distance on straight roads, by name on curves).
    void InitRoadInfo(RoadInfoList* roadList);
    /// Rebuilds the block grid and registers each road in the blocks its points fall in.
    void InitMapBlockDate(RoadInfoList* roadList, BlockMapDate* blockMap);
    /// Points without a road take their parent object's road.
    void AddRoadInfo(RoadInfoList* roadList);
    /// Links along each road, joins road ends within linkRoadDis, and stores the link distances.
    void LinkRoadPoint(RoadInfoList* roadList);
    /// Gives every point of a straight road the forward axis from its last point to its first.
    void InitDirection(RoadInfoList* roadList);

    void onFrame() override;
    static void reflect(eng::Reflect<InitMapDate>& r);

  private:
    void LinkRoad(RoadPointInfo* p, RoadInfoList* roadList);
};

}  // namespace city
