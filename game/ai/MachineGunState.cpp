/*
 * Arms the NPC from the machine-gun pool and supplies the clips and settings that AIGunState works
 * with for this weapon.
 */
#include "game/ai/MachineGunState.h"

#include "game/ai/AIController.h"
#include "game/city/GunPool.h"
#include "game/city/GunPoolList.h"
#include "game/player/GunCtl.h"

namespace city {

GunCtl* MachineGunState::Gun() const {
    return machineGun.get();
}

AIGunState::Kind MachineGunState::Describe() const {
    return Kind{AISTATE::MACHINEGUN, &machineGunShotClip, &machineGunReloadClip, 0.f, 2.f, true, true};
}

bool MachineGunState::Arm() {
    if (!machineGun)
        if (GunPoolList* l = GunPoolList::instance.get())
            if (GunPool* pool = l->machineGunPool.get()) machineGun = pool->GetGun();
    GunCtl* g = machineGun.get();
    // With no pool or no gun to give, arming fails before anything is placed in the hand.
    if (!g) return false;
    Hold(g, machineGunParent.get(), kHoldPos, kHoldEuler);
    // Without a brain record the gun keeps the stats it came with.
    if (ai && ai->gunInfo) {
        g->gunInfo.damage = ai->gunInfo->damage;
        g->gunInfo.shotInterval = ai->gunInfo->shotInterval;
        g->gunInfo.accuracy = ai->gunInfo->accuracy;
    }
    return true;
}

}  // namespace city
