#pragma once
// The checks of the traffic's car pool: every template it names exists, loads without an error and is a car
// with its health, so the spawner never draws a car it cannot make. Each message names the field and the
// template's file.
#include <string>
#include <vector>

#include "authoring/bake/CityValidator.h"

namespace city::bake {

class VehicleChecks {
  public:
    /// AICarPoolController.aiCarPreferb and policePreferb.
    static void CarPool(const CityCheckInput& in, std::vector<std::string>& errors);
};

}  // namespace city::bake
