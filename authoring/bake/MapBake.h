#pragma once
// The map recipe: the picture the full map and the minimap show, drawn top-down from the baked city's ground
// (roads, sidewalks, lot surfaces) and its building placements over x, z in -1000..1000, in the colours of
// its recipe file (assets/city/map.json), at the recipe's size.
#include <string>
#include <vector>

#include "authoring/bake/MapRaster.h"
#include "authoring/bake/PlacementCsv.h"
#include "game/city/GroundTile.h"

namespace city::bake {

class MapBake {
  public:
    static constexpr int kMinPixels = 64, kMaxPixels = 4096;

    struct Recipe {
        std::string picture = "map/Map.png";  ///< resource path of the picture under the baked tree
        int pixels = 2048;
        MapRaster::Palette palette;
    };
    /// Reads a recipe; false with "file:line:column: why" per fault.
    static bool ParseRecipe(const std::string& text, const std::string& file, Recipe& out,
                            std::vector<std::string>& errors);
    /// The ground pieces of the city scene's CityGround; false with a message naming the file when the scene
    /// has none or one is malformed.
    static bool ReadGround(const std::string& sceneText, const std::string& file,
                           std::vector<GroundTile>& out, std::vector<std::string>& errors);
    /// The recipe: reads assets/city/map.json, the baked scene and placements of outDir and the hand-placed
    /// ones of assetsDir, and writes the picture; the exit code (0 on success), the faults on stderr.
    static int Main(const std::string& assetsDir, const std::string& outDir);
};

}  // namespace city::bake
