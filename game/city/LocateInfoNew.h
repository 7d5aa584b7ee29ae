#pragma once
// A position on the road network: the two adjacent road points that bracket it and the distance from the
// first along its forward axis. The points belong to the loaded road network.
#include "engine/core/Fields.h"
#include "game/city/RoadPointNew.h"

namespace city {

class LocateInfoNew {
  public:
    LocateInfoNew() = default;
    LocateInfoNew(RoadPointNew* p1, RoadPointNew* p2, float d)
        : point1(p1), point2(p2), distanceFromPoint1(d) {}
    RoadPointNew* point1 = nullptr;
    RoadPointNew* point2 = nullptr;
    float distanceFromPoint1 = 0.f;

    static void reflect(eng::Reflect<LocateInfoNew>& r) {
        r.field("distanceFromPoint1", &LocateInfoNew::distanceFromPoint1);
    }
};

}  // namespace city
