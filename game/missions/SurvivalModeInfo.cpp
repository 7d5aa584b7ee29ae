/*
 * Exposes a survival arena's layout fields by name and reports, as text, the first reason the
 * arena cannot be played.
 */
#include "game/missions/SurvivalModeInfo.h"

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "game/city/RoadPointInfo.h"

namespace city {

ENG_REGISTER(SurvivalModeInfo)

void SurvivalModeInfo::reflect(eng::Reflect<SurvivalModeInfo>& r) {
    r.field("playerDefaultPos", &SurvivalModeInfo::playerDefaultPos)
        .field("startPointList", &SurvivalModeInfo::startPointList)
        .field("firstPointList", &SurvivalModeInfo::firstPointList)
        .field("levelNum", &SurvivalModeInfo::levelNum)
        .field("npcGroupList", &SurvivalModeInfo::npcGroupList);
}

// The lengths are compared before the loop, so one index can serve both point lists. A wave
// without entries is accepted: in play it spawns nobody and closes on its first spawn step. The
// checks stop at the first problem, so mending one may reveal another.
std::string SurvivalModeInfo::Check() const {
    if (startPointList.empty()) return "no spawn point (startPointList is empty)";
    if (startPointList.size() != firstPointList.size())
        return "startPointList has " + std::to_string(startPointList.size()) + " points, firstPointList " +
               std::to_string(firstPointList.size());
    for (size_t i = 0; i < startPointList.size(); ++i) {
        if (!startPointList[i]) return "startPointList[" + std::to_string(i) + "] is unset";
        if (!firstPointList[i]) return "firstPointList[" + std::to_string(i) + "] is unset";
    }
    if (npcGroupList.empty()) return "no group (npcGroupList is empty)";
    for (size_t g = 0; g < npcGroupList.size(); ++g)
        if (npcGroupList[g].waveInfoList.empty()) return "group " + std::to_string(g) + " has no wave";
    return {};
}

}  // namespace city
