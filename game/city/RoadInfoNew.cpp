/*
 * Reflects a road's data and answers two questions about its point list: where a given point sits
 * in it, and how long the road is.
 */
#include "game/city/RoadInfoNew.h"
#include "engine/core/Fields.h"

#include <functional>

#include "engine/math/Math.h"

namespace city {

ENG_REGISTER(RoadInfoNew)

void RoadInfoNew::reflect(eng::Reflect<RoadInfoNew>& r) {
    r.field("roadPointList", &RoadInfoNew::roadPointList)
        .field("straitRoadFlag", &RoadInfoNew::straitRoadFlag)
        .field("arrowRoad", &RoadInfoNew::arrowRoad)
        .field("minSideWalkDis", &RoadInfoNew::minSideWalkDis)
        .field("maxSideWalkDis", &RoadInfoNew::maxSideWalkDis);
}

// Identity is by address, so a copy of a point gives -1, and a pointer kept across a reallocation
// of the list no longer matches.
int RoadInfoNew::IndexOf(const RoadPointNew* p) const {
    if (roadPointList.empty() || !p) return -1;
    const RoadPointNew* b = roadPointList.data();
    const RoadPointNew* e = b + roadPointList.size();
    // Points are referred to by address; one outside this list belongs to another road.
    if (std::less<const RoadPointNew*>{}(p, b) || !std::less<const RoadPointNew*>{}(p, e)) return -1;
    return static_cast<int>(p - b);
}

float RoadInfoNew::Length() const {
    float sum = 0.f;
    for (size_t i = 1; i < roadPointList.size(); ++i)
        sum += eng::distance(roadPointList[i - 1].position, roadPointList[i].position);
    // Points 3 and then 4 apart give 7; fewer than two points give 0.
    return sum;
}

}  // namespace city
