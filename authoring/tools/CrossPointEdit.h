#pragma once
// The other light-group builder: groups from road ends with exactly three or four links, oriented by the
// end's own road.
#include "authoring/tools/InitMapInfo.h"
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/scene/Template.h"
#include "game/city/LightSystem.h"
#include "game/city/RoadInfoList.h"

namespace city {

class CrossPointEdit : public eng::Comp {
    ENG_COMP(CrossPointEdit, eng::Comp)
  public:
    eng::Ref<InitMapInfo> initMap;
    eng::Ref<RoadInfoList> roadinfolist;
    eng::Ref<eng::Template> preferbLightSystem;
    eng::Ref<LightSystem> cross;
    bool isgo = false;

    /// A group for each ungrouped end with exactly 3 or 4 links, in road order.
    void addCrossPoint();
    /// Makes the group of end p over its first b links.
    void addlp(RoadPointInfo* p, int b);

    void onFrame() override;
    static void reflect(eng::Reflect<CrossPointEdit>& r);
};

}  // namespace city
