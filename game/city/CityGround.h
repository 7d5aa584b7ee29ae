#pragma once
// The city's ground as drawn: the pieces the bake lays from the roads and lots, merged into one mesh for the
// MeshDraw on the same object when the object is made. The "Floor" colliders are separate boxes.
#include <memory>
#include <vector>

#include "engine/core/Comp.h"
#include "game/city/GroundTile.h"

namespace eng {
class Mesh;
}

namespace city {

class CityGround : public eng::Comp {
    ENG_COMP(CityGround, eng::Comp)
  public:
    std::vector<GroundTile> pieces;

    /// The colour a kind is drawn in (also the map raster's).
    static eng::Colour KindColour(GROUNDKIND k);
    /// The height a kind lies at.
    static float KindHeight(GROUNDKIND k);
    /// One mesh of every piece.
    static std::shared_ptr<eng::Mesh> BuildMesh(const std::vector<GroundTile>& pieces);

    void onCreate() override;
    static void reflect(eng::Reflect<CityGround>& r);
};

}  // namespace city
