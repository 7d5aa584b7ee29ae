#pragma once
// The city levels' areas on the map, as procedural meshes in the map's units (map x, z = (city x, z + 1000)
// / 5, facing up): "Map/LevelMask<L>" covers the band level L + 1 adds around the open city,
// "Map/LevelLine<k>" outlines an area (line 2L the inner edge of band L, 2L + 1 its outer edge). Registered
// in the mesh library when the game library loads.
#include <memory>
#include <string>

#include "engine/math/Types.h"

namespace eng {
class Mesh;
}

namespace city {

class MapAreaMesh {
  public:
    static constexpr int kLevels = 3;          ///< the levels that can still be unlocked
    static constexpr float kLineWidth = 1.2f;  ///< map units

    /// The city rectangle (min x, min z, max x, max z) open at gameLevel L, 0..3 (3: the whole map).
    static eng::vec4 CityArea(int L);
    /// The same in map units.
    static eng::vec4 MapArea(int L);
    static std::string MaskName(int L) { return "Map/LevelMask" + std::to_string(L); }
    static std::string LineName(int k) { return "Map/LevelLine" + std::to_string(k); }
    /// The band between MapArea(L) and MapArea(L + 1).
    static std::shared_ptr<eng::Mesh> MakeMask(int L);
    /// The outline of MapArea(k / 2 + k % 2).
    static std::shared_ptr<eng::Mesh> MakeLine(int k);
    /// Adds every mask and line to the mesh library (idempotent).
    static void RegisterMeshes();
};

}  // namespace city
