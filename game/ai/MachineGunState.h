#pragma once
// The NPC's machine-gun state: it holds the pooled gun while the NPC shoots with it.
#include "engine/core/Ref.h"
#include "game/ai/STATEInstance.h"

namespace city {

class GunCtl;

class MachineGunState : public STATEInstance {
  public:
    MachineGunState() : STATEInstance(AISTATE::MACHINEGUN) {}
    eng::Ref<GunCtl> machineGun;  ///< the pooled gun held, or none
};

}  // namespace city
