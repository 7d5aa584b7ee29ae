#pragma once
// The checks of the persons: every template the NPC pool names has the clips its states always play, its
// bones, aim point and skin material, and a ragdoll whose children follow its model's order; the material
// pool holds every group's fade-in material; the stats table holds every kind at every level. Each message
// names the template or the scene object and the field.
#include <string>
#include <vector>

#include "authoring/bake/CityValidator.h"

namespace city::bake {

class NpcChecks {
  public:
    /// The person templates and their ragdolls.
    static void Templates(const CityCheckInput& in, std::vector<std::string>& errors);
    /// The material pool's ten fade-in materials.
    static void FadeMaterials(const CityCheckInput& in, std::vector<std::string>& errors);
    /// AIInfoList.aiData: 13 kinds of 4 levels.
    static void StatsTable(const CityCheckInput& in, std::vector<std::string>& errors);
};

}  // namespace city::bake
