#pragma once
// The catalog of the city's building and item kinds: footprint, height, material key and tint, and the
// procedural mesh of each ("City/<kind>"), registered in the mesh library when the game library loads.
// Buildings stand on their origin with the door on local +z; items likewise.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Types.h"

namespace eng {
class Mesh;
}

namespace city {

class CityKinds {
  public:
    enum class Prop { None, StreetLight, Recycle };
    struct Kind {
        std::string name;    ///< the pool name placements use
        eng::vec3 size;      ///< full width (x), height (y), depth (z) of the collider
        std::string matKey;  ///< material key: "Mat/NormalBuildingMat/<key>" and its two fade twins
        eng::Colour tint;    ///< the walls' colour, in the mesh's vertices (the materials stay white)
        bool building = true;
        Prop prop = Prop::None;  ///< which knock-down component an item carries
    };

    /// Building kinds in pool order.
    static const std::vector<Kind>& Buildings();
    /// Item kinds in pool order (after the buildings in the pool list).
    static const std::vector<Kind>& Items();
    /// A kind by name, or null.
    static const Kind* Find(std::string_view name);
    /// The mesh library's name of a kind's mesh.
    static std::string MeshName(const std::string& kind) { return "City/" + kind; }

    /// Builds the mesh of a kind, or of one of the pick-up and collectable pieces ("cash", "ammo",
    /// "handgun", "case_handgun", "case_machinegun", "case_car"); null for an unknown name.
    static std::shared_ptr<eng::Mesh> MakeMesh(const std::string& name);
    /// Adds every mesh above to the mesh library under "City/<name>" (idempotent).
    static void RegisterMeshes();
};

}  // namespace city
