#pragma once
// The older pool builder: one pool "BuildingPool<n>" per child "Building<n>" of root, holding a copy named
// like it. It sets neither the pool's source nor its index and lists nothing.
#include <string>

#include "engine/core/Comp.h"
#include "engine/core/Node.h"
#include "engine/scene/Template.h"
#include "game/city/BuildingPoolList.h"

namespace city {

class InitBuildingPool1 : public eng::Comp {
    ENG_COMP(InitBuildingPool1, eng::Comp)
  public:
    eng::Ref<eng::Template> buildingPool;
    eng::Ref<BuildingPoolList> buildingPoolList;
    eng::Ref<eng::Node> root;
    bool runFlag = false;

    void InitBuild();
    /// The number after the first eight characters of name ("Building12" gives 12); -1 when there is none.
    static int GetBuildingIndex(const std::string& name);
    void AddAPool(eng::Node* child, int n);

    void onFrame() override;
    static void reflect(eng::Reflect<InitBuildingPool1>& r);
};

}  // namespace city
