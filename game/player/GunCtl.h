#pragma once
// One gun: the player's hand gun and machine gun and every armed NPC's. Only what the pools use is here so
// far; firing, reloads and tracers come with the weapons.
#include <memory>

#include "engine/core/Comp.h"
#include "game/foundation/Records.h"

namespace city {

class GunCtl : public eng::Comp {
    ENG_COMP(GunCtl, eng::Comp)
  public:
    bool playerGunFlag = false;
    GunsInfo gunInfo;
    int bulletCount = 0;  ///< shots since the last reload

    /// Fires at the target when the gun may.
    void Fire();

    static void reflect(eng::Reflect<GunCtl>& r);
};

}  // namespace city
