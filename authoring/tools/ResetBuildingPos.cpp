/*
 * Replaces placed houses with copies of pool sources, matching them by mesh name. Ticking runFlag
 * makes onFrame call ResetPos once, which walks the houses in order and spawns a copy for each
 * match. A house that matches no kind is passed over, but a missing mesh, pool or source ends the
 * walk, and the copies made before that point stay.
 */
#include "authoring/tools/ResetBuildingPos.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/render/MeshDraw.h"
#include "engine/scene/Spawn.h"
#include "game/city/BuildingPool.h"

namespace city {

ENG_REGISTER(ResetBuildingPos)

void ResetBuildingPos::reflect(eng::Reflect<ResetBuildingPos>& r) {
    r.editMode()
        .field("sourseRoot", &ResetBuildingPos::sourseRoot)
        .field("targetRoot", &ResetBuildingPos::targetRoot)
        .field("fangziRoot", &ResetBuildingPos::fangziRoot)
        .field("runFlag", &ResetBuildingPos::runFlag);
}

void ResetBuildingPos::onFrame() {
    if (!runFlag) return;
    runFlag = false;
    eng::Log::debug("run");
    ResetPos();
}

void ResetBuildingPos::ResetPos() {
    eng::Node* houses = fangziRoot.get();
    eng::Node* kinds = sourseRoot.get();
    eng::Node* target = targetRoot.get();
    if (!houses || !kinds || !target) {
        eng::Log::error("ResetBuildingPos: sourseRoot, targetRoot or fangziRoot is not set");
        return;
    }
    for (int i = 0; i < houses->childCount(); ++i) {
        eng::Node* h = houses->child(i);
        auto* draw = h->find<eng::MeshDraw>();
        if (!draw) {
            eng::Log::error("ResetBuildingPos: " + h->path() + " has no mesh; stopped");
            return;
        }
        // With no space in the mesh name, find returns npos and substr keeps the whole name.
        const std::string key = draw->mesh.substr(0, draw->mesh.find(' '));
        eng::Node* kind = nullptr;
        // The loop ends at the first child with this name, so a later kind of the same name is not
        // reached.
        for (int k = 0; k < kinds->childCount() && !kind; ++k)
            if (kinds->child(k)->name() == key) kind = kinds->child(k);
        if (!kind) continue;
        auto* pool = kind->find<BuildingPool>();
        if (!pool) {
            eng::Log::error("ResetBuildingPos: " + kind->path() + " has no BuildingPool; stopped");
            return;
        }
        if (!pool->sourceObj) {
            eng::Log::error("ResetBuildingPos: the pool " + kind->path() + " has no source; stopped");
            return;
        }
        eng::Node* copy = eng::spawn(pool->sourceObj.get(), target);
        copy->setName(key);
        // The copy is switched on explicitly, so it does not depend on the active state of the
        // pool's source.
        copy->setOwnActive(true);
        copy->setPose(h->pos(), h->rot());
    }
}

}  // namespace city
