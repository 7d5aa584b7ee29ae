#pragma once
// A gun state with a gun fixed in the template: not pooled, not moved, its stats its own. It reports itself
// as HANDGUN. No brain holds one today; it is kept for templates that carry it.
#include "engine/core/Ref.h"
#include "game/ai/AIGunState.h"

namespace city {

class AttackMachineGun : public AIGunState {
  public:
    eng::Ref<GunCtl> handGun;  ///< the template's own gun
    std::string handGunShotClip, handGunReloadClip;
    GunCtl* Gun() const override;
    static void reflect(eng::Reflect<AttackMachineGun>& r) {
        reflectBase(r);
        r.field("handGun", &AttackMachineGun::handGun)
            .field("handGunShotClip", &AttackMachineGun::handGunShotClip)
            .field("handGunReloadClip", &AttackMachineGun::handGunReloadClip)
            .field("shottedInterval", static_cast<float AttackMachineGun::*>(&AIGunState::shottedInterval))
            .field("shotDis", static_cast<float AttackMachineGun::*>(&AIGunState::shotDis));
    }

  protected:
    Kind Describe() const override;
    bool Arm() override { return handGun.get() != nullptr; }
    float HitPause() const override;
};

}  // namespace city
