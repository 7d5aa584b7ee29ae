#pragma once
// The checks of the city's systems: the per-level tables of the bootstrap, the wanted level and the NPC pool
// must hold every level the game can reach. Each message names the scene, the object, the component and the
// field.
#include <string>
#include <vector>

#include "authoring/bake/CityValidator.h"

namespace city::bake {

class SystemChecks {
  public:
    /// Wanted-level arrays hold the four wanted levels; the per-city-level arrays hold the four city levels.
    static void LevelArrays(const CityCheckInput& in, std::vector<std::string>& errors);
};

}  // namespace city::bake
