#pragma once
// One survival arena's layout: where the player stands, the spawn points with the first attack-path point
// of each, and the enemy groups with their waves.
#include <string>
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"
#include "game/missions/NPCGroupInfo.h"

namespace eng {
class Node;
}

namespace city {

class RoadPointInfo;

class SurvivalModeInfo : public eng::Comp {
    ENG_COMP(SurvivalModeInfo, eng::Comp)
  public:
    eng::vec3 playerDefaultPos{0.f};                  ///< where the player is put; the arena's centre
    std::vector<eng::Ref<eng::Node>> startPointList;  ///< the spawn points
    std::vector<eng::Ref<RoadPointInfo>>
        firstPointList;                      ///< parallel to startPointList: where each runs first
    int levelNum = 0;                        ///< unread
    std::vector<NPCGroupInfo> npcGroupList;  ///< at least one group

    /// The first fault that makes the arena unplayable (no spawn point, no group, a group without waves,
    /// point lists of different lengths, an unset point), or empty when it can be played.
    std::string Check() const;

    static void reflect(eng::Reflect<SurvivalModeInfo>& r);
};

}  // namespace city
