#pragma once
// The city map's picture and the map's materials: loads the baked top-down raster of the city
// ("map/Map.png" under the asset roots, drawn by the map recipe) once, gives it to the picture's materials,
// and hands the map's pieces (picture, arrow, markers, route line) their materials by resource path.
#include <string>
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Ref.h"

namespace eng {
class Node;
}

namespace city {

class MapPicture : public eng::Comp {
    ENG_COMP(MapPicture, eng::Comp)
  public:
    static constexpr const char* kDefaultPicture = "map/Map.png";

    std::string picture = kDefaultPicture;      ///< resource path of the raster
    std::vector<std::string> pictureMaterials;  ///< material paths that show the raster
    std::vector<eng::Ref<eng::Node>> targets;   ///< pieces whose mesh or line gets the material below
    std::vector<std::string> targetMaterials;   ///< material path of each target, same order

    /// Reads the picture and hands it to the materials; false (logged once) when it cannot be read.
    bool Load();
    /// Gives every target its material; a missing material or target is logged once and skipped.
    void ApplyMaterials();

    static void reflect(eng::Reflect<MapPicture>& r);
    void onCreate() override;
};

}  // namespace city
