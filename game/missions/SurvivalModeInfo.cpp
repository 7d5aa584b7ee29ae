#include "game/missions/SurvivalModeInfo.h"

#include "engine/core/Fields.h"

namespace city {

ENG_REGISTER(SurvivalModeInfo)

void SurvivalModeInfo::reflect(eng::Reflect<SurvivalModeInfo>& r) {
    r.field("playerDefaultPos", &SurvivalModeInfo::playerDefaultPos);
}

}  // namespace city
