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
    /// The colours of a picture: one per ground kind (by its value) and the buildings'.
    struct Palette {
        std::vector<eng::Colour> ground;  ///< indexed by GROUNDKIND; a kind beyond the list keeps its own
        eng::Colour building{0.16f, 0.16f, 0.2f, 1.f};
        eng::Colour background{0.f, 0.f, 0.f, 0.f};  ///< under everything
    };
    /// Draws the pieces (in order, later ones over earlier ones) and then the buildings of rows dark.
    static eng::Image Draw(const std::vector<GroundTile>& pieces, const std::vector<PlacementRow>& rows,
                           int size);
    /// The same in the palette's colours.
    static eng::Image Draw(const std::vector<GroundTile>& pieces, const std::vector<PlacementRow>& rows,
                           int size, const Palette& palette);
};

}  // namespace city::bake
