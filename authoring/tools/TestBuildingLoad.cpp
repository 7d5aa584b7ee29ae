/*
 * Places the buildings of one chosen block and the blocks around it, drawing objects from the
 * building pools. SetBuildingEnable handles the centre first and goes on to the neighbours only if
 * that succeeds; the first failure ends the sequence. Buildings already placed by then stay where
 * they are.
 */
#include "authoring/tools/TestBuildingLoad.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace city {

ENG_REGISTER(TestBuildingLoad)

void TestBuildingLoad::reflect(eng::Reflect<TestBuildingLoad>& r) {
    r.editMode()
        .field("XNum", &TestBuildingLoad::XNum)
        .field("YNum", &TestBuildingLoad::YNum)
        .field("mapDate", &TestBuildingLoad::mapDate)
        .field("poolList", &TestBuildingLoad::poolList)
        .field("runFlag", &TestBuildingLoad::runFlag);
}

void TestBuildingLoad::onFrame() {
    if (runFlag) {
        runFlag = false;
        eng::Log::debug("run");
        SetBuildingEnable(XNum, YNum);
    }
}

void TestBuildingLoad::SetBuildingEnable(int x, int y) {
    BlockMapDateNew* map = mapDate.get();
    if (!map || !EnableBuilding(x, y)) return;
    const int w = map->Columns(), h = map->Rows();
    const int around[8][2] = {{-1, 0}, {-1, -1}, {1, -1}, {1, 0}, {1, 1}, {-1, 1}, {0, -1}, {0, 1}};
    for (const auto& d : around) {
        const int nx = x + d[0], ny = y + d[1];
        // The bounds test comes first, so a neighbour off the grid is skipped rather than counted
        // as a failure. From block (0, 0) in a 2 by 2 grid, only (1, 0), (1, 1) and (0, 1) are
        // tried.
        if (nx >= 0 && ny >= 0 && nx < w && ny < h && !EnableBuilding(nx, ny)) return;
    }
}

bool TestBuildingLoad::EnableBuilding(int x, int y) {
    BlockDateNew* b = mapDate ? mapDate->BlockAt(x, y) : nullptr;
    BuildingPoolList* pools = poolList.get();
    // A missing block counts as failure, but an existing block without a pool list counts as
    // success with nothing placed.
    if (!b || !pools) return b != nullptr;
    for (const BuildingInfo& info : b->buildingList) {
        BuildingPool* pool = info.index >= 0 && info.index < static_cast<int>(pools->poolList.size())
                                 ? pools->poolList[static_cast<size_t>(info.index)].get()
                                 : nullptr;
        eng::Node* obj = pool ? pool->GetObj() : nullptr;
        // This covers an index out of range, an empty pool slot and a pool that hands out no
        // object.
        if (!obj) {
            eng::Log::warn("TestBuildingLoad: block (" + std::to_string(x) + ", " + std::to_string(y) +
                           ") names building kind " + std::to_string(info.index) + ", which has no pool");
            return false;
        }
        obj->setPos(info.position);
        obj->setEuler(info.rotation);
    }
    return true;
}

}  // namespace city
