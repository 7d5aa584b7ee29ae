#pragma once
// The NPC's hand-gun state: it holds the pooled gun while the NPC shoots with it.
#include "engine/core/Ref.h"
#include "game/ai/STATEInstance.h"

namespace city {

class GunCtl;

class HandGunState : public STATEInstance {
  public:
    HandGunState() : STATEInstance(AISTATE::HANDGUN) {}
    eng::Ref<GunCtl> handGun;  ///< the pooled gun held, or none
};

}  // namespace city
