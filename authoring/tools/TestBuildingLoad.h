#pragma once
// A test aid: puts up the buildings of one block and of its neighbours inside the grid.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "game/city/BlockMapDateNew.h"
#include "game/city/BuildingPoolList.h"

namespace city {

class TestBuildingLoad : public eng::Comp {
    ENG_COMP(TestBuildingLoad, eng::Comp)
  public:
    int XNum = 0, YNum = 0;
    eng::Ref<BlockMapDateNew> mapDate;
    eng::Ref<BuildingPoolList> poolList;
    bool runFlag = false;

    /// Block (x, y), then its neighbours inside the grid in the order left, lower left, lower right, right,
    /// upper right, upper left, below, above.
    void SetBuildingEnable(int x, int y);
    /// Each building of the block from its pool, at its place; false at an entry with no pool.
    bool EnableBuilding(int x, int y);
    void Reset() {}
    void onFrame() override;

    static void reflect(eng::Reflect<TestBuildingLoad>& r);
};

}  // namespace city
