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
    std::unordered_set<const eng::Node*> seen;
    std::vector<eng::Node*> list;
    for (int y = 0; y < map->Rows(); ++y)
        for (int x = 0; x < static_cast<int>(map->blockLine[static_cast<size_t>(y)].blockLine.size()); ++x) {
            BlockDateNew* b = map->BlockAt(x, y);
            blocktools::GetBuildingList(*map, *root, x, y, list, &seen);
            b->itemList.clear();
            b->itemList.reserve(static_cast<size_t>(blocktools::CountBuildingNum(list)));
            for (eng::Node* o : list) {
                b->itemList.push_back(blocktools::InfoOf(buildingPoolList.get(), *o, "EditItemBlock"));
                for (int i = 0; i < o->childCount(); ++i)
                    b->itemList.push_back(
                        blocktools::InfoOf(buildingPoolList.get(), *o->child(i), "EditItemBlock"));
            }
        }
    blocktools::WarnLeftOut("EditItemBlock", *root, seen);
}

}  // namespace city
