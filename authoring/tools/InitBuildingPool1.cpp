/*
 * Turns each child of root that carries a number in its name into a pool object under the pool
 * list's node, with a copy of the child inside. The number is parsed from the child's name and
 * reused in the names of both new objects. Each run spawns a fresh set beside the pools already
 * there.
 */
#include "authoring/tools/InitBuildingPool1.h"

#include <charconv>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/scene/Spawn.h"

namespace city {

ENG_REGISTER(InitBuildingPool1)

void InitBuildingPool1::reflect(eng::Reflect<InitBuildingPool1>& r) {
    r.editMode()
        .field("buildingPool", &InitBuildingPool1::buildingPool)
        .field("buildingPoolList", &InitBuildingPool1::buildingPoolList)
        .field("root", &InitBuildingPool1::root)
        .field("runFlag", &InitBuildingPool1::runFlag);
}

void InitBuildingPool1::onFrame() {
    if (!runFlag) return;
    runFlag = false;
    InitBuild();
}

int InitBuildingPool1::GetBuildingIndex(const std::string& name) {
    // The first eight characters are skipped by count, not compared with a prefix. A name of eight
    // characters or fewer has nothing left to parse.
    if (name.size() <= 8) return -1;
    int n = -1;
    const char* first = name.data() + 8;
    const char* last = name.data() + name.size();
    auto [ptr, ec] = std::from_chars(first, last, n);
    // The number must fill the whole rest of the name: "Building12" gives 12, while "Building12a"
    // stops at the "a" and gives -1, as does a number too large for int.
    return ec == std::errc() && ptr == last ? n : -1;
}

void InitBuildingPool1::InitBuild() {
    if (!root || !buildingPoolList || !buildingPool) {
        eng::Log::error("InitBuildingPool1: buildingPool, buildingPoolList or root is not set");
        return;
    }
    eng::Node* r = root.get();
    for (int i = 0; i < r->childCount(); ++i) {
        eng::Node* c = r->child(i);
        if (c->name().empty()) continue;
        const int n = GetBuildingIndex(c->name());
        // A name without a number would give every such pool the same name; say which one.
        if (n < 0) {
            eng::Log::error("InitBuildingPool1: " + c->path() + " is not named Building<number>; skipped");
            continue;
        }
        AddAPool(c, n);
    }
}

void InitBuildingPool1::AddAPool(eng::Node* child, int n) {
    eng::Node* poolObj = eng::spawn(buildingPool, buildingPoolList->node());
    BuildingPool* pool = poolObj ? poolObj->find<BuildingPool>() : nullptr;
    if (!pool) {
        eng::Log::error("InitBuildingPool1: the pool template has no BuildingPool");
        // The spawned object is of no use without a BuildingPool, so it is discarded instead of
        // staying under the list.
        if (poolObj) world().destroyLater(poolObj);
        return;
    }
    poolObj->setName("BuildingPool" + std::to_string(n));
    poolObj->setLocalPose(eng::vec3(0.f), eng::identityRot());
    eng::Node* copy = eng::spawn(child, poolObj);
    copy->setName("Building" + std::to_string(n));
    copy->setLocalPose(eng::vec3(0.f), eng::identityRot());
    pool->disableList.push_back(copy);
}

}  // namespace city
