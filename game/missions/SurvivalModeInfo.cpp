#include "game/missions/SurvivalModeInfo.h"

#include "engine/core/Fields.h"

namespace city {

ENG_REGISTER(SurvivalModeInfo)

void SurvivalModeInfo::reflect(eng::Reflect<SurvivalModeInfo>& r) {
    r.field("playerDefaultPos", &SurvivalModeInfo::playerDefaultPos)
        .field("levelNum", &SurvivalModeInfo::levelNum)
        .field("npcGroupList", &SurvivalModeInfo::npcGroupList);
}

}  // namespace city
