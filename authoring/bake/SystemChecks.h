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
    /// Every kind of every spawn profile can be rolled: one rate per kind, strictly ascending, each kind's
    /// band starting below 100, and the attacker chance equal to the last rate.
    static void SpawnProfiles(const CityCheckInput& in, std::vector<std::string>& errors);
};

}  // namespace city::bake
