#pragma once
// One light group of the older format: the four approaches of a crossing, [road end, side arm, arm across,
// other side arm], listed twice. An entry may be none.
#include <vector>

#include "engine/core/ClassInfo.h"
#include "engine/core/Ref.h"

namespace city {

class RoadPointInfo;

class LightPoint {
  public:
    LightPoint() = default;
    std::vector<eng::Ref<RoadPointInfo>> CrossPoint;
    std::vector<eng::Ref<RoadPointInfo>> dummyCrossPoint;

    static void reflect(eng::Reflect<LightPoint>& r);
};

}  // namespace city
