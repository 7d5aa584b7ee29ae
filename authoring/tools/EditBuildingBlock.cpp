/*
 * Passes the block map and the buildings under rootObj to FillBlockLists, with each block's
 * buildingList as the target, once for each time runFlag is set.
 */
#include "authoring/tools/EditBuildingBlock.h"

#include <string>

#include "authoring/tools/BlockToolSupport.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace city {

ENG_REGISTER(EditBuildingBlock)

void EditBuildingBlock::reflect(eng::Reflect<EditBuildingBlock>& r) {
    r.editMode()
        .field("mapData", &EditBuildingBlock::mapData)
        .field("rootObj", &EditBuildingBlock::rootObj)
        .field("buildingPoolList", &EditBuildingBlock::buildingPoolList)
        .field("runFlag", &EditBuildingBlock::runFlag);
}

void EditBuildingBlock::onFrame() {
    if (runFlag) {
        runFlag = false;
        EditBuilding();
    }
}

void EditBuildingBlock::EditBuilding() {
    BlockMapDateNew* map = mapData.get();
    eng::Node* root = rootObj.get();
    // Only the map and the root are required here; buildingPoolList is handed on as it is, even
    // when unset.
    if (!map || !root) {
        eng::Log::error("EditBuildingBlock: mapData or rootObj is not set");
        return;
    }
    blocktools::FillBlockLists(map, *root, buildingPoolList.get(), "EditBuildingBlock",
                               &BlockDateNew::buildingList);
}

}  // namespace city
