/*
 * Holds the layout data of one guarded arena, filled by reflection, and checks that it can be
 * played.
 */
#include "game/missions/FightingModeInfo.h"

#include "engine/core/Fields.h"
#include "game/city/RoadPointInfo.h"

namespace city {

ENG_REGISTER(FightingModeInfo)

void FightingModeInfo::reflect(eng::Reflect<FightingModeInfo>& r) {
    r.field("playerDefaultPos", &FightingModeInfo::playerDefaultPos)
        .field("playerDefaultAngle", &FightingModeInfo::playerDefaultAngle)
        .field("motorPos", &FightingModeInfo::motorPos)
        .field("motorAngle", &FightingModeInfo::motorAngle)
        .field("targetPos", &FightingModeInfo::targetPos)
        .field("startPointList", &FightingModeInfo::startPointList)
        .field("npcGroupList", &FightingModeInfo::npcGroupList);
}

std::string FightingModeInfo::Check() const {
    if (npcGroupList.empty()) return "no group (npcGroupList is empty)";
    // Tested before the loop, which indexes startPointList by group. Three groups with two points
    // give "3 groups but startPointList has 2 points"; surplus points are accepted.
    if (startPointList.size() < npcGroupList.size())
        return std::to_string(npcGroupList.size()) + " groups but startPointList has " +
               std::to_string(startPointList.size()) + " points";
    for (size_t g = 0; g < npcGroupList.size(); ++g) {
        // The group's number in the message counts from 0, like the list entries.
        if (npcGroupList[g].waveInfoList.empty()) return "group " + std::to_string(g) + " has no wave";
        if (!startPointList[g]) return "startPointList[" + std::to_string(g) + "] is unset";
    }
    return {};
}

}  // namespace city
