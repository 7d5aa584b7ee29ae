#pragma once
// One survival arena's layout. Only the arena's centre so far; the spawn points and waves come with the
// survival mission.
#include "engine/core/Comp.h"
#include "engine/math/Types.h"

namespace city {

class SurvivalModeInfo : public eng::Comp {
    ENG_COMP(SurvivalModeInfo, eng::Comp)
  public:
    eng::vec3 playerDefaultPos{0.f};  ///< where the player is put; the arena's centre

    static void reflect(eng::Reflect<SurvivalModeInfo>& r);
};

}  // namespace city
