/*
 * Does for itemList what the building tool does for buildingList: one FillBlockLists pass over the
 * nodes under rootObj whenever runFlag is set.
 */
#include "authoring/tools/EditItemBlock.h"

#include <string>

#include "authoring/tools/BlockToolSupport.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace city {

ENG_REGISTER(EditItemBlock)

void EditItemBlock::reflect(eng::Reflect<EditItemBlock>& r) {
    r.editMode()
        .field("mapData", &EditItemBlock::mapData)
        .field("rootObj", &EditItemBlock::rootObj)
        .field("buildingPoolList", &EditItemBlock::buildingPoolList)
        .field("runFlag", &EditItemBlock::runFlag);
}

void EditItemBlock::onFrame() {
    if (runFlag) {
        runFlag = false;
        EditBuilding();
    }
}

void EditItemBlock::EditBuilding() {
    BlockMapDateNew* map = mapData.get();
    eng::Node* root = rootObj.get();
    if (!map || !root) {
        eng::Log::error("EditItemBlock: mapData or rootObj is not set");
        return;
    }
    // The member pointer decides which list of a block is written, so the blocks' other lists are
    // not named as a target here.
    blocktools::FillBlockLists(map, *root, buildingPoolList.get(), "EditItemBlock", &BlockDateNew::itemList);
}

}  // namespace city
