#pragma once
// Builds one kind pool per building under root's groups: the pool (a copy of the pool template) bears the
// building's name and holds a copy of the building as its source; indices follow the pools already listed.
#include "engine/core/Comp.h"
#include "engine/core/Node.h"
#include "engine/scene/Template.h"
#include "game/city/BuildingPoolList.h"

namespace city {

class InitBuildingPoolNew : public eng::Comp {
    ENG_COMP(InitBuildingPoolNew, eng::Comp)
  public:
    eng::Ref<eng::Template> buildingPool;  ///< the pool template (a BuildingPool on its root)
    eng::Ref<BuildingPoolList> buildingPoolList;
    eng::Ref<eng::Node> root;  ///< groups, each holding building objects
    bool runFlag = false;

    void InitPool();

    void onFrame() override;
    static void reflect(eng::Reflect<InitBuildingPoolNew>& r);
};

}  // namespace city
