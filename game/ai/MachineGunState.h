#pragma once
// Shooting with a machine gun taken from the machine-gun pool; a machine-gunner keeps its sidewalk point
// and its torso is twisted by the brain after each frame.
#include "engine/core/Ref.h"
#include "game/ai/AIGunState.h"

namespace city {

class MachineGunState : public AIGunState {
  public:
    static constexpr eng::vec3 kHoldPos{-0.09516156f, 0.006603119f, 0.05108002f};
    static constexpr eng::vec3 kHoldEuler{-2.050919f, -106.3213f, -93.16479f};
    eng::Ref<GunCtl> machineGun;  ///< the pooled gun held, or none
    std::string machineGunShotClip, machineGunReloadClip;
    eng::Ref<eng::Node> machineGunParent;  ///< the hand bone
    GunCtl* Gun() const override;
    static void reflect(eng::Reflect<MachineGunState>& r) {
        reflectBase(r);
        r.field("machineGunShotClip", &MachineGunState::machineGunShotClip)
            .field("machineGunReloadClip", &MachineGunState::machineGunReloadClip)
            .field("shottedInterval", static_cast<float MachineGunState::*>(&AIGunState::shottedInterval))
            .field("machineGunParent", &MachineGunState::machineGunParent);
    }

  protected:
    Kind Describe() const override;
    bool Arm() override;
    float HitPause() const override { return shottedInterval; }
};

}  // namespace city
