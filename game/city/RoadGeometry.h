#pragma once
// The side and frame tests the road locators use: a direction pointing the same way as another (dot above 0)
// and the unsigned distances of a point along another point's right and forward axes.
#include "engine/math/Math.h"
#include "engine/math/Types.h"

namespace city {

namespace roadgeo {

/// dot(v, f) > 0.
inline bool isForward(eng::vec3 v, eng::vec3 f) {
    return eng::dot(v, f) > 0.f;
}

/// (lateral, along): the lengths of the projections of target - source on right and on forward.
inline eng::vec2 InverseXZ(eng::vec3 source, eng::vec3 target, eng::vec3 forward, eng::vec3 right) {
    const eng::vec3 d = target - source;
    return eng::vec2(eng::length(eng::project(d, right)), eng::length(eng::project(d, forward)));
}

}  // namespace roadgeo

}  // namespace city
