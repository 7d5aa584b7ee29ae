#pragma once
// The checks of the mission arenas: every arena a mission loads by path exists and can be played (spawn
// points, groups, waves, parallel point lists, a start point per guard group), every (kind, level) their
// waves name has a stats row, the target motorbike is there and marked, and the car robbery's overlay is
// there. A patrol point without a link is only a warning: its guard keeps his post. Each message names the
// template.
#include <string>
#include <vector>

#include "authoring/bake/CityValidator.h"

namespace city::bake {

class ArenaChecks {
  public:
    static void Arenas(const CityCheckInput& in, std::vector<std::string>& errors);
};

}  // namespace city::bake
