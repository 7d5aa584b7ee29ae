#pragma once
// One queued spawn of free roam: where, heading between which road points, on which lane, and who.
#include "engine/math/Types.h"
#include "game/foundation/GameEnums.h"

namespace city {

class RoadPointNew;

struct GenPosInfo {
    eng::vec3 pos{0.f};
    RoadPointNew* curPos = nullptr;  ///< the road point the actor heads for
    RoadPointNew* prePos = nullptr;  ///< the one it comes from
    int path = 0;                    ///< a car's lane, 0 or 1
    bool attackAIFlag = false;       ///< an attacking gangster of the given kind
    bool polFlag = false;            ///< a police car (no producer sets it)
    NPCTYPE type = NPCTYPE::GANSTARWHITE_PUNCH;
    int level = 0;

    GenPosInfo() = default;
    GenPosInfo(eng::vec3 npcPosition, RoadPointNew* curRoadPoint, RoadPointNew* preRoadPoint, int pathInfo,
               bool attackFlag, bool policeFlag, NPCTYPE npcType, int npcLevel)
        : pos(npcPosition),
          curPos(curRoadPoint),
          prePos(preRoadPoint),
          path(pathInfo),
          attackAIFlag(attackFlag),
          polFlag(policeFlag),
          type(npcType),
          level(npcLevel) {}
};

}  // namespace city
