#pragma once
// One route of the route-driving mission: the checkpoints and the finish, and the car's start pose.
#include <vector>

#include "engine/core/Fields.h"
#include "engine/math/Types.h"

namespace city {

struct DrivingPos {
    std::vector<eng::vec3> posList;  ///< points 0 .. n-2 are checkpoints, point n-1 the finish
    eng::vec3 startAngle{0.f};       ///< the car's Euler angles at the start
    eng::vec3 startPos{0.f};         ///< the car's start

    static void reflect(eng::Reflect<DrivingPos>& r) {
        r.field("posList", &DrivingPos::posList)
            .field("startAngle", &DrivingPos::startAngle)
            .field("startPos", &DrivingPos::startPos);
    }
};

}  // namespace city
