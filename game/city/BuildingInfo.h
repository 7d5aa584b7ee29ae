#pragma once
// One placed building or street item of a block: its kind (pool index), position and Euler rotation.
#include "engine/core/Fields.h"
#include "engine/math/Types.h"

namespace city {

class BuildingInfo {
  public:
    int index = 0;  ///< building kind: index of its pool and of its materials
    eng::vec3 position{0.f};
    eng::vec3 rotation{0.f};  ///< Euler angles in degrees

    static void reflect(eng::Reflect<BuildingInfo>& r) {
        r.field("index", &BuildingInfo::index)
            .field("position", &BuildingInfo::position)
            .field("rotation", &BuildingInfo::rotation);
    }
};

}  // namespace city
