#pragma once
// Gives the route tables two vertices per road, carrying the road's index.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "game/city/RoadPathInfo.h"
#include "game/city/roadInfoListNew.h"

namespace city {

class InitRoadPathInfo : public eng::Comp {
    ENG_COMP(InitRoadPathInfo, eng::Comp)
  public:
    bool runFlag = false;
    eng::Ref<roadInfoListNew> roadList;
    eng::Ref<RoadPathInfo> pathInfo;

    /// Sizes VP to two vertices per road and sets their road index.
    void SetInfo();

    void onFrame() override;
    static void reflect(eng::Reflect<InitRoadPathInfo>& r);
};

}  // namespace city
