/*
 * Lends out guns and takes them back, moving each between disableList and enableList. GetGun
 * reuses the gun that has been free longest and spawns a copy only when no live one is left.
 */
#include "game/city/GunPool.h"

#include <algorithm>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Spawn.h"
#include "game/player/GunCtl.h"

namespace city {

ENG_REGISTER(GunPool)

void GunPool::reflect(eng::Reflect<GunPool>& r) {
    r.field("souce", &GunPool::souce);
}

GunCtl* GunPool::GetGun() {
    GunCtl* gun = nullptr;
    // Free entries whose reference reads null are discarded until a live gun turns up.
    while (!gun && !disableList.empty()) {
        gun = disableList.front().get();
        disableList.erase(disableList.begin());
    }
    if (!gun) {
        if (!souce) {
            eng::Log::once("GunPool.template", "GunPool: the gun template is missing; no gun");
            return nullptr;
        }
        eng::Node* n = eng::spawn(souce, node());
        if (!n) return nullptr;
        // A new copy is switched off at once, so it leaves in the same inactive state as a
        // recycled gun; activating it is the caller's job.
        n->setActiveTree(false);
        gun = n->find<GunCtl>();
        if (!gun) {
            eng::Log::once("GunPool.gun", "GunPool: the gun template has no GunCtl");
            world().destroyLater(n);
            return nullptr;
        }
        n->setName(n->name() + std::to_string(index));
        ++index;
    }
    enableList.push_back(gun);
    tempGun = gun;
    return gun;
}

void GunPool::Recycle(GunCtl* gun) {
    if (!gun) return;
    gun->node()->setActiveTree(false);
    std::erase_if(enableList, [&](const auto& r) { return r.get() == gun; });
    disableList.push_back(gun);
}

}  // namespace city
