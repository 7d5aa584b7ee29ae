#pragma once
// Light groups from every road end with three or more links: [end, right arm, arm across, left arm].
#include "authoring/tools/InitMapInfo.h"
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/scene/Template.h"
#include "game/city/LightSystem.h"
#include "game/city/RoadInfoList.h"

namespace city {

class MyEidtCrossPoint : public eng::Comp {
    ENG_COMP(MyEidtCrossPoint, eng::Comp)
  public:
    eng::Ref<InitMapInfo> initMap;
    eng::Ref<RoadInfoList> roadinfolist;
    eng::Ref<eng::Template> preferbLightSystem;
    eng::Ref<LightSystem> cross;
    bool runFlag = false;

    /// A group for each ungrouped road end with three or more links, in road order.
    void AddCrossPoint();
    /// Makes the group of end p (unless already grouped).
    void CreateACross(RoadPointInfo* p);
    RoadPointInfo* FindRight(RoadPointInfo* p) const;
    RoadPointInfo* FindCross(RoadPointInfo* p) const;
    RoadPointInfo* FindLeft(RoadPointInfo* p) const;

    void onFrame() override;
    static void reflect(eng::Reflect<MyEidtCrossPoint>& r);
};

}  // namespace city
