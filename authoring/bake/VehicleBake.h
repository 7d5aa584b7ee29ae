#pragma once
// The vehicles recipe: every vehicle template of assets/vehicles/vehicles.json (the player's cars and
// motorbikes, and any other vehicle listed there) made from one parametric hierarchy per kind — box bodies,
// raycast wheels with their mounts, the door, seat and ray points — and written as templates of the baked
// tree. A listed vehicle whose values cannot drive (top speed or a wheel radius of 0 or less) is refused with
// the template path.
#include <string>

#include "engine/scene/JsonFile.h"

namespace city::bake {

class VehicleBake {
  public:
    /// Reads the vehicle list and writes <out>/templates/<path>.json for each; 0 on success, errors logged
    /// naming the list file and the template path.
    static int Main(const std::string& assetsDir, const std::string& outDir);
    /// The template of one listed vehicle, or null with error set (naming its path).
    static std::optional<eng::Json> Make(const eng::Json& spec, std::string& error);
};

}  // namespace city::bake
