#pragma once
// The checks of the baked city's block content (group "blocks"): the collections, the kind indices and
// materials, the footprints' clearances, the parked motorbikes and the walls.
#include <string>
#include <vector>

#include "authoring/bake/CityValidator.h"

namespace city::bake {

class BlockChecks {
  public:
    /// Twenty pieces per kind, indices 0 to 19 once each.
    static void Collections(const CityCheckInput& in, std::vector<std::string>& errors);
    /// Every building and item index names a pool, and every pool has its three materials and a source.
    static void Kinds(const CityCheckInput& in, std::vector<std::string>& errors);
    /// Every building stays 11 from every road centre line and no placed origin lies within 0.5 of a border.
    static void Footprints(const CityCheckInput& in, std::vector<std::string>& errors);
    /// Every parked motorbike is listed in the block its position looks up to.
    static void Motorbikes(const CityCheckInput& in, std::vector<std::string>& errors);
    /// Walls stand only on the edges of the fenced lots.
    static void Walls(const CityCheckInput& in, std::vector<std::string>& errors);
};

}  // namespace city::bake
