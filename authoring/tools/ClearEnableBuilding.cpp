#include "authoring/tools/ClearEnableBuilding.h"

#include <string>

#include "authoring/tools/BlockToolSupport.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace city {

ENG_REGISTER(ClearEnableBuilding)

void ClearEnableBuilding::reflect(eng::Reflect<ClearEnableBuilding>& r) {
    r.editMode().field("block", &ClearEnableBuilding::block).field("runFlag", &ClearEnableBuilding::runFlag);
}

void ClearEnableBuilding::onFrame() {
    if (runFlag) {
        runFlag = false;
        Step();
    }
}

void ClearEnableBuilding::Step() {
    if (BlockMapDateNew* map = block.get())
        for (auto& line : map->blockLine)
            for (auto& b : line.blockLine) b.enableBuildingList.clear();
}

}  // namespace city
