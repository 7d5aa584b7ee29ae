#pragma once
// One group of an arena's enemies: its waves in order (a group has at least one).
#include <vector>

#include "engine/core/Fields.h"
#include "game/missions/NPCWaveInfo.h"

namespace city {

struct NPCGroupInfo {
    std::vector<NPCWaveInfo> waveInfoList;

    static void reflect(eng::Reflect<NPCGroupInfo>& r) {
        r.field("waveInfoList", &NPCGroupInfo::waveInfoList);
    }
};

}  // namespace city
