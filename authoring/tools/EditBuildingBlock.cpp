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
    if (!map || !root) {
        eng::Log::error("EditBuildingBlock: mapData or rootObj is not set");
        return;
    }
    std::unordered_set<const eng::Node*> seen;
    std::vector<eng::Node*> list;
    for (int y = 0; y < map->Rows(); ++y)
        for (int x = 0; x < static_cast<int>(map->blockLine[static_cast<size_t>(y)].blockLine.size()); ++x) {
            BlockDateNew* b = map->BlockAt(x, y);
            blocktools::GetBuildingList(*map, *root, x, y, list, &seen);
            b->buildingList.clear();
            b->buildingList.reserve(static_cast<size_t>(blocktools::CountBuildingNum(list)));
            for (eng::Node* o : list) {
                b->buildingList.push_back(
                    blocktools::InfoOf(buildingPoolList.get(), *o, "EditBuildingBlock"));
                for (int i = 0; i < o->childCount(); ++i)
                    b->buildingList.push_back(
                        blocktools::InfoOf(buildingPoolList.get(), *o->child(i), "EditBuildingBlock"));
            }
        }
    blocktools::WarnLeftOut("EditBuildingBlock", *root, seen);
}

}  // namespace city
