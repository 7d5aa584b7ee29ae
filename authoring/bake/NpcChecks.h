#pragma once
// The checks of the persons: every template the NPC pool names has the clips its states always play, its
// bones and aim point, and a ragdoll whose children follow its model's order; the stats table holds every
// kind at every level. Each message names the template or the scene object and the field.
#include <string>
#include <vector>

#include "authoring/bake/CityValidator.h"

namespace city::bake {

class NpcChecks {
  public:
    /// The person templates and their ragdolls.
    static void Templates(const CityCheckInput& in, std::vector<std::string>& errors);
    /// AIInfoList.aiData: 13 kinds of 4 levels.
    static void StatsTable(const CityCheckInput& in, std::vector<std::string>& errors);
};

}  // namespace city::bake
