/*
 * Lends out copies of one source object and takes them back for reuse. GetObj moves an object from
 * the free list to the handed-out list, spawning one when the free list yields none; RecycleObj
 * makes the return trip.
 */
#include "game/city/BuildingPool.h"

#include <algorithm>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/scene/Spawn.h"

namespace city {

ENG_REGISTER(BuildingPool)

void BuildingPool::reflect(eng::Reflect<BuildingPool>& r) {
    r.field("sourceObj", &BuildingPool::sourceObj).field("index", &BuildingPool::index);
}

eng::Node* BuildingPool::GetObj() {
    eng::Node* obj = nullptr;
    // Entries that give a null object are dropped on the way to the first usable one.
    while (!obj && !disableList.empty()) {
        obj = disableList.front().get();
        disableList.erase(disableList.begin());
    }
    if (!obj) {
        if (!sourceObj) {
            eng::Log::once("BuildingPool.source",
                           "BuildingPool " + std::to_string(index) + ": no source object");
            return nullptr;
        }
        obj = eng::spawn(sourceObj.get(), node());
        if (!obj) return nullptr;
        obj->setName(std::to_string(index));
    }
    enableList.push_back(obj);
    obj->setActiveTree(true);
    tempObj = obj;
    return obj;
}

void BuildingPool::RecycleObj(eng::Node* obj) {
    if (!obj) return;
    obj->setActiveTree(false);
    auto it = std::find_if(enableList.begin(), enableList.end(), [&](auto& r) { return r.get() == obj; });
    // Without this exit a second return would list the object twice and later hand it to two
    // users.
    if (it == enableList.end()) return;  // not ours, or already back: only deactivated
    enableList.erase(it);
    disableList.push_back(obj);
}

}  // namespace city
