#include "game/player/GunCtl.h"

#include "engine/core/Fields.h"

namespace city {

ENG_REGISTER(GunCtl)

void GunCtl::reflect(eng::Reflect<GunCtl>& r) {
    r.field("playerGunFlag", &GunCtl::playerGunFlag).field("gunInfo", &GunCtl::gunInfo);
}

void GunCtl::Fire() {
    // placeholder: rate-of-fire gate, magazine count, hit test, tracer and muzzle flash.
}

}  // namespace city
