#pragma once
// Fills every block's building list from the buildings placed under rootObj.
#include <unordered_set>
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Node.h"
#include "game/city/BlockMapDateNew.h"
#include "game/city/BuildingPoolList.h"

namespace city {

class EditBuildingBlock : public eng::Comp {
    ENG_COMP(EditBuildingBlock, eng::Comp)
  public:
    eng::Ref<BlockMapDateNew> mapData;
    eng::Ref<eng::Node> rootObj;
    eng::Ref<BuildingPoolList> buildingPoolList;
    bool runFlag = false;

    void EditBuilding();

    void onFrame() override;
    static void reflect(eng::Reflect<EditBuildingBlock>& r);
};

}  // namespace city
