#pragma once
// The checks of the mission records: each kind's list holds its own kind at its own positions, three
// thresholds in the order of their direction, a reward row that exists, gates the guided progress passes,
// a drivable route and a track template where the kind needs them. Each message names the record.
#include <string>
#include <vector>

#include "authoring/bake/CityValidator.h"

namespace city::bake {

class MissionChecks {
  public:
    /// Every TaskInfo of the registry meets the record invariants.
    static void Records(const CityCheckInput& in, std::vector<std::string>& errors);
};

}  // namespace city::bake
