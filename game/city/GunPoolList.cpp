/*
 * Registers the holder of the two gun pools and publishes the first one created as the shared
 * instance until that one is destroyed.
 */
#include "game/city/GunPoolList.h"

#include "engine/core/Fields.h"
#include "game/city/GunPool.h"

namespace city {

ENG_REGISTER(GunPoolList)

void GunPoolList::reflect(eng::Reflect<GunPoolList>& r) {
    r.field("machineGunPool", &GunPoolList::machineGunPool).field("handGunPool", &GunPoolList::handGunPool);
}

void GunPoolList::onCreate() {
    if (!instance) instance = this;
}

void GunPoolList::onDestroyed() {
    if (instance.get() == this) instance = nullptr;
}

}  // namespace city
