/*
 * Lends the shared gun state a gun it holds itself, with its own clips and kind.
 */
#include "game/ai/AttackMachineGun.h"

#include "game/player/GunCtl.h"

namespace city {

GunCtl* AttackMachineGun::Gun() const {
    return handGun.get();
}

AIGunState::Kind AttackMachineGun::Describe() const {
    return Kind{AISTATE::HANDGUN, &handGunShotClip, &handGunReloadClip, 0.5f, 0.f, false, false};
}

// Without a gun the pause is 0.
float AttackMachineGun::HitPause() const {
    const GunCtl* g = handGun.get();
    return g ? g->gunInfo.shotInterval : 0.f;
}

}  // namespace city
