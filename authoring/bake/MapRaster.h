#pragma once
// The top-down raster of the city's ground and buildings, the picture the map and the minimap are made from:
// x and z from -1000 to 1000, the top row at z = +1000, the left column at x = -1000.
#include <vector>

#include "authoring/bake/PlacementCsv.h"
#include "engine/render/Image.h"
#include "game/city/GroundTile.h"

namespace city::bake {

class MapRaster {
  public:
    static constexpr float kWorldMin = -1000.f, kWorldMax = 1000.f;
    /// Draws the pieces (in order, later ones over earlier ones) and then the buildings of rows dark.
    static eng::Image Draw(const std::vector<GroundTile>& pieces, const std::vector<PlacementRow>& rows,
                           int size);
};

}  // namespace city::bake
