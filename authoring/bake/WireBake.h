#pragma once
// The wire recipe, after the tables recipe: the wiring tools run on the baked city and menu scenes — the
// route-driving levels of city/routes.txt, the map's mission markers, the bullet pool's list of tracers, the
// word fit on every label of the interface trees and the one atlas of every sprite. Both scenes are wired
// before either is written.
#include <string>
#include <vector>

#include "engine/edit/EditHost.h"

namespace city::bake {

class WireBake {
  public:
    /// The city's wiring (the route-driving levels from routesFile, the map markers of the mission records
    /// and of markersFile with their guided lists and star rows); false with the faults in errors.
    static bool WireCity(eng::EditHost& host, const std::string& routesFile, const std::string& markersFile,
                         std::vector<std::string>& errors);
    /// The menu's wiring.
    static bool WireMenu(eng::EditHost& host, std::vector<std::string>& errors);
    static int Main(const std::string& assetsDir, const std::string& outDir);
};

}  // namespace city::bake
