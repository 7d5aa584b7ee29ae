#pragma once
// Flickers the muzzle flash: a random size and roll each frame while the game runs.
#include "engine/core/Comp.h"
#include "engine/math/Types.h"

namespace city {

class MuzzleFlash : public eng::Comp {
    ENG_COMP(MuzzleFlash, eng::Comp)
  public:
    eng::vec2 angle{0.f};  ///< the fixed local x and y angles

    static void reflect(eng::Reflect<MuzzleFlash>& r);
    void onFrame() override;
};

}  // namespace city
