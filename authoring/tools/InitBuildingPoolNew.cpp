/*
 * Gives each building two levels below root its own pool: spawn the pool template, copy the
 * building into it, then append the pool to the shared list. Numbering runs on across group
 * borders, and a repeated run appends further pools after those of the earlier one.
 */
#include "authoring/tools/InitBuildingPoolNew.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/scene/Spawn.h"

namespace city {

ENG_REGISTER(InitBuildingPoolNew)

void InitBuildingPoolNew::reflect(eng::Reflect<InitBuildingPoolNew>& r) {
    r.editMode()
        .field("buildingPool", &InitBuildingPoolNew::buildingPool)
        .field("buildingPoolList", &InitBuildingPoolNew::buildingPoolList)
        .field("root", &InitBuildingPoolNew::root)
        .field("runFlag", &InitBuildingPoolNew::runFlag);
}

void InitBuildingPoolNew::onFrame() {
    if (!runFlag) return;
    runFlag = false;
    InitPool();
}

void InitBuildingPoolNew::InitPool() {
    BuildingPoolList* list = buildingPoolList.get();
    eng::Node* groups = root.get();
    if (!list || !groups || !buildingPool) {
        eng::Log::error("InitBuildingPoolNew: buildingPool, buildingPoolList or root is not set");
        return;
    }
    // Taken once before the loop because poolList grows with every building. With 5 pools listed,
    // the new ones get 5, 6 and 7; adding i to the live size would count the new pools twice.
    const int a = static_cast<int>(list->poolList.size());
    int i = 0;
    for (int g = 0; g < groups->childCount(); ++g) {
        eng::Node* group = groups->child(g);
        for (int t = 0; t < group->childCount(); ++t) {
            eng::Node* building = group->child(t);
            eng::Node* poolObj = eng::spawn(buildingPool, list->node());
            BuildingPool* pool = poolObj ? poolObj->find<BuildingPool>() : nullptr;
            if (!pool) {
                eng::Log::error("InitBuildingPoolNew: the pool template has no BuildingPool; stopped at " +
                                building->path());
                if (poolObj) world().destroyLater(poolObj);
                // Ends the whole run, since every building uses the same template. Pools finished
                // before this point stay listed.
                return;
            }
            poolObj->setName(building->name());
            eng::Node* copy = eng::spawn(building, poolObj);
            copy->setName(building->name());
            copy->setLocalPos(eng::vec3(0.f));
            copy->setLocalRot(eng::identityRot());
            // The source stays idle: the pool copies it, it is never shown itself.
            copy->setOwnActive(false);
            // The same copy serves as the first idle entry and as the pool's source, so both refer
            // to one object.
            pool->disableList.push_back(copy);
            pool->sourceObj = copy;
            pool->index = a + i;
            list->poolList.push_back(pool);
            ++i;
        }
    }
}

}  // namespace city
