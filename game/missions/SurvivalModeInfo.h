#pragma once
// One survival arena's layout. Only the arena's centre so far; the spawn points and waves come with the
// survival mission.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/math/Types.h"
#include "game/missions/NPCGroupInfo.h"

namespace city {

class SurvivalModeInfo : public eng::Comp {
    ENG_COMP(SurvivalModeInfo, eng::Comp)
  public:
    eng::vec3 playerDefaultPos{0.f};         ///< where the player is put; the arena's centre
    int levelNum = 0;                        ///< unread
    std::vector<NPCGroupInfo> npcGroupList;  ///< filled from the survival wave table

    static void reflect(eng::Reflect<SurvivalModeInfo>& r);
};

}  // namespace city
