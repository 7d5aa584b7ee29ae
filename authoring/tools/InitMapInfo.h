#pragma once
// Set-up of the older road graph's components on a road root, the point lists by name, and the start of the
// build.
#include "authoring/tools/GenerateRoadPointByDistance.h"
#include "authoring/tools/InitMapDate.h"
#include "engine/core/Comp.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/city/RoadInfoList.h"

namespace city {

class InitMapInfo : public eng::Comp {
    ENG_COMP(InitMapInfo, eng::Comp)
  public:
    bool runFlag1 = false;
    bool runFlag2 = false;
    bool runFlag3 = false;
    eng::Ref<eng::Node> roadRoot;
    eng::Ref<GenerateRoadPointByDistance> genRoadPoint;  ///< unread
    eng::Ref<InitMapDate> initMap;
    int startX = -800;
    int endX = 800;
    int startY = -900;
    int endY = 900;
    eng::Ref<RoadInfoList> rList;  ///< the root's road list after step 2
    bool DrawLineFlag = false;

    /// Adds the grid, the road list, a RoadInfo on every road and a RoadPointInfo on every point object.
    void AddScript(eng::Node* root);
    /// Fills each road's point list from its children named "<road>_point01" onward.
    void SetBaseInfo(eng::Node* root);
    /// The build on the root's road list and grid.
    void InitMap();

    void onFrame() override;
    static void reflect(eng::Reflect<InitMapInfo>& r);
};

}  // namespace city
