#pragma once
// One invisible wall of a block.
#include "engine/core/Fields.h"
#include "engine/math/Types.h"

namespace city {

class PlayerWallInfo {
  public:
    eng::vec3 position{0.f};
    eng::vec3 rotation{0.f};  ///< Euler angles in degrees

    static void reflect(eng::Reflect<PlayerWallInfo>& r) {
        r.field("position", &PlayerWallInfo::position).field("rotation", &PlayerWallInfo::rotation);
    }
};

}  // namespace city
