#pragma once
// The stats of one NPC kind, one record per level.
#include <vector>

#include "game/foundation/Records.h"

namespace city {

struct AIInfoLevelList {
    std::vector<AIInfo> infoList;
    static void reflect(eng::Reflect<AIInfoLevelList>& r) { r.field("infoList", &AIInfoLevelList::infoList); }
};

}  // namespace city
