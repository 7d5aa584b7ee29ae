#pragma once
// The city map's picture: loads the baked top-down raster of the city ("map/Ground.png" under the asset
// roots) once and gives it to the map's materials, the full map's and the minimap's.
#include <string>
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Ref.h"

namespace eng {
class Shading;
}

namespace city {

class MapPicture : public eng::Comp {
    ENG_COMP(MapPicture, eng::Comp)
  public:
    static constexpr const char* kDefaultPicture = "map/Ground.png";

    std::string picture = kDefaultPicture;          ///< resource path of the raster
    std::vector<eng::Ref<eng::Shading>> materials;  ///< every material that shows the picture

    /// Reads the picture and hands it to the materials; false (logged once) when it cannot be read.
    bool Load();

    static void reflect(eng::Reflect<MapPicture>& r);
    void onCreate() override;
};

}  // namespace city
