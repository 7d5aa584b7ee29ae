#pragma once
// One wave of an arena's enemies: who comes, and how long after the wave before it.
#include <vector>

#include "engine/core/Fields.h"
#include "game/foundation/Records.h"

namespace city {

struct NPCWaveInfo {
    std::vector<WaveAIList> waveAIList;  ///< spawned in order
    float delayTime = 0.f;               ///< seconds after the previous wave finished spawning

    static void reflect(eng::Reflect<NPCWaveInfo>& r) {
        r.field("waveAIList", &NPCWaveInfo::waveAIList).field("delayTime", &NPCWaveInfo::delayTime);
    }
};

}  // namespace city
