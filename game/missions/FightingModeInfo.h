#pragma once
// One guarded arena of the assassination and motorbike-robbery missions: the player's start pose, the
// target bike's pose and the destination, one patrol start point per guard group, and the groups (only the
// first wave of each is read).
#include <string>
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"
#include "game/missions/NPCGroupInfo.h"

namespace city {

class RoadPointInfo;

class FightingModeInfo : public eng::Comp {
    ENG_COMP(FightingModeInfo, eng::Comp)
  public:
    eng::vec3 playerDefaultPos{0.f};
    eng::vec3 playerDefaultAngle{0.f};                    ///< Euler degrees
    eng::vec3 motorPos{0.f};                              ///< the target bike's place (motorbike robbery)
    eng::vec3 motorAngle{0.f};                            ///< Euler degrees
    eng::vec3 targetPos{0.f};                             ///< the destination (motorbike robbery)
    std::vector<eng::Ref<RoadPointInfo>> startPointList;  ///< group g stands at entry g
    std::vector<NPCGroupInfo> npcGroupList;

    /// The first fault that makes the arena unplayable (no group, a group without waves or without its
    /// start point, an unset point), or empty when it can be played.
    std::string Check() const;

    static void reflect(eng::Reflect<FightingModeInfo>& r);
};

}  // namespace city
