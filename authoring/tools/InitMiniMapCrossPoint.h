#pragma once
// Builds the older crossing graph: a CrossingPoint on every road end listing the ends it joins and its own
// road's other end, with distances. Components are added in one frame and filled in the next.
#include "authoring/tools/InitMapInfo.h"
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "game/city/RoadInfoList.h"

namespace city {

class InitMiniMapCrossPoint : public eng::Comp {
    ENG_COMP(InitMiniMapCrossPoint, eng::Comp)
  public:
    bool runFlag = false;
    bool preInitFlag = false;
    eng::Ref<InitMapInfo> initMap;
    eng::Ref<RoadInfoList> roadList;

    /// Gives every road end a CrossingPoint.
    void PreInit();
    /// Appends each end's joined ends and its own road's other end (the lists are not emptied first).
    void InitCrossPoint();

    void onFrame() override;
    static void reflect(eng::Reflect<InitMiniMapCrossPoint>& r);
};

}  // namespace city
