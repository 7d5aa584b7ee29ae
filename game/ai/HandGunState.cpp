/*
 * Arms the NPC from the hand-gun pool and hands AIGunState what differs for this weapon: Describe
 * its clips and settings, HitPause the held gun's own shot interval.
 */
#include "game/ai/HandGunState.h"

#include "game/ai/AIController.h"
#include "game/city/GunPool.h"
#include "game/city/GunPoolList.h"
#include "game/player/GunCtl.h"

namespace city {

GunCtl* HandGunState::Gun() const {
    return handGun.get();
}

AIGunState::Kind HandGunState::Describe() const {
    return Kind{AISTATE::HANDGUN, &handGunShotClip, &handGunReloadClip, 0.5f, 0.f, false, false};
}

bool HandGunState::Arm() {
    // A gun already held is kept, so arming again does not draw a second one from the pool.
    if (!handGun)
        if (GunPoolList* l = GunPoolList::instance.get())
            if (GunPool* pool = l->handGunPool.get()) handGun = pool->GetGun();
    GunCtl* g = handGun.get();
    if (!g) return false;
    Hold(g, handGunParent.get(), kHoldPos, kHoldEuler);
    if (ai && ai->gunInfo) {
        g->gunInfo.damage = ai->gunInfo->damage;
        g->gunInfo.shotInterval = ai->gunInfo->shotInterval;
        g->gunInfo.accuracy = ai->gunInfo->accuracy;
    }
    return true;
}

float HandGunState::HitPause() const {
    const GunCtl* g = handGun.get();
    return g ? g->gunInfo.shotInterval : 0.f;
}

}  // namespace city
