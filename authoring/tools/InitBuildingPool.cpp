/*
 * Offers a pool list and a switch to the editor; the frame step lowers the switch without touching
 * the list.
 */
#include "authoring/tools/InitBuildingPool.h"

#include "engine/core/Fields.h"

namespace city {

ENG_REGISTER(InitBuildingPool)

void InitBuildingPool::reflect(eng::Reflect<InitBuildingPool>& r) {
    r.editMode().field("poolList", &InitBuildingPool::poolList).field("runFlag", &InitBuildingPool::runFlag);
}

void InitBuildingPool::onFrame() {
    runFlag = false;
}

}  // namespace city
