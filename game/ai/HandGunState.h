#pragma once
// Shooting with a hand gun taken from the hand-gun pool; the gun's stats come from the brain's record.
#include "engine/core/Ref.h"
#include "game/ai/AIGunState.h"

namespace city {

class HandGunState : public AIGunState {
  public:
    static constexpr eng::vec3 kHoldPos{-0.1193908f, 0.01227923f, 0.01968526f};
    static constexpr eng::vec3 kHoldEuler{-0.9075928f, -86.67847f, -90.05267f};
    eng::Ref<GunCtl> handGun;  ///< the pooled gun held, or none
    std::string handGunShotClip, handGunReloadClip;
    eng::Ref<eng::Node> handGunParent;  ///< the hand bone
    GunCtl* Gun() const override;
    static void reflect(eng::Reflect<HandGunState>& r) {
        reflectBase(r);
        r.field("handGunShotClip", &HandGunState::handGunShotClip)
            .field("handGunReloadClip", &HandGunState::handGunReloadClip)
            .field("shottedInterval", static_cast<float HandGunState::*>(&AIGunState::shottedInterval))
            .field("shotDis", static_cast<float HandGunState::*>(&AIGunState::shotDis))
            .field("handGunParent", &HandGunState::handGunParent);
    }

  protected:
    Kind Describe() const override;
    bool Arm() override;
    float HitPause() const override;
};

}  // namespace city
