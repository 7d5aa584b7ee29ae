#pragma once
// The checks every baked city must pass before the game may load it. Each check reads the city as the game
// would (the baked scene with the route tables) plus the sources it came from, for the file and line its
// messages name. Checks belong to a group; a recipe that makes the content of a group runs that group's
// checks before it writes, and the validate recipe runs them all on the baked tree.
#include <string>
#include <vector>

#include "authoring/bake/RoadSketch.h"

namespace eng {
class World;
}

namespace city {
class BlockMapDateNew;
class RoadPathInfo;
class roadInfoListNew;
}  // namespace city

namespace city::bake {

class LotPlan;

/// What a check looks at. The pointers are the city's road list, block grid and route tables, null when the
/// city lacks them.
struct CityCheckInput {
    const RoadSketch& sketch;
    eng::World& world;
    roadInfoListNew* roads = nullptr;
    BlockMapDateNew* grid = nullptr;
    RoadPathInfo* paths = nullptr;
    const LotPlan* lots = nullptr;  ///< the lot rules, when the checks have them
};

/// One check: appends a message per fault found, each naming the file and line it comes from.
struct CityCheck {
    const char* name;
    const char* group;  ///< "roads": run by the roads recipe too
    void (*run)(const CityCheckInput& in, std::vector<std::string>& errors);
};

class CityValidator {
  public:
    /// Every check, in the order they run.
    static const std::vector<CityCheck>& checks();
    /// Runs the checks of group (all of them when group is empty); false with the faults in errors.
    static bool Run(const CityCheckInput& in, std::vector<std::string>& errors,
                    const std::string& group = "");
    /// The validate recipe: loads the baked city of outDir and the sources of assetsDir and runs every check;
    /// the process exit code (0 when the city passes), the faults on stderr.
    static int Main(const std::string& assetsDir, const std::string& outDir);
};

}  // namespace city::bake
