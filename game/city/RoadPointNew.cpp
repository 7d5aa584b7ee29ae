/*
 * Resolves a road point's stored links to actual points and tells where the point sits on its own
 * road. A link names a road and an index on it, so each lookup goes through that road's point list
 * and nothing is cached. The distance queries rely on roadDistance following linkPoint slot by
 * slot.
 */
#include "game/city/RoadPointNew.h"

#include "engine/core/Fields.h"
#include "game/city/RoadInfoNew.h"

namespace city {

void LinkPoint::reflect(eng::Reflect<LinkPoint>& r) {
    r.field("road", &LinkPoint::road).field("pointIndex", &LinkPoint::pointIndex);
}

void RoadPointNew::reflect(eng::Reflect<RoadPointNew>& r) {
    r.field("stop", &RoadPointNew::stop)
        .field("crossFlag", &RoadPointNew::crossFlag)
        .field("dummyCrossPoint", &RoadPointNew::dummyCrossPoint)
        .field("nsDirectionFlag", &RoadPointNew::nsDirectionFlag)
        .field("threeCrossFlag", &RoadPointNew::threeCrossFlag)
        .field("Drive_State", &RoadPointNew::Drive_State)
        .field("straitLineFlag", &RoadPointNew::straitLineFlag)
        .field("roadInfo", &RoadPointNew::roadInfo)
        .field("linkPoint", &RoadPointNew::linkPoint)
        .field("roadDistance", &RoadPointNew::roadDistance)
        .field("position", &RoadPointNew::position)
        .field("forward", &RoadPointNew::forward)
        .field("right", &RoadPointNew::right);
}

RoadPointNew* RoadPointNew::GetLinkPoint(int i) const {
    if (i < 0 || i >= static_cast<int>(linkPoint.size())) return nullptr;
    const LinkPoint& l = linkPoint[static_cast<size_t>(i)];
    RoadInfoNew* road = l.road.get();
    if (!road) return nullptr;
    return road->PointAt(l.pointIndex);
}

// A null point is turned away first, because an empty slot also resolves to null and would match
// it.
float RoadPointNew::GetRoadPointDistance(const RoadPointNew* point) const {
    if (!point) return 0.f;
    for (size_t i = 0; i < linkPoint.size(); ++i)
        if (GetLinkPoint(static_cast<int>(i)) == point)
            return i < roadDistance.size() ? roadDistance[i] : 0.f;
    return 0.f;
}

// Compares addresses, not contents: link must point into this point's own linkPoint, and a copy of
// a record gives 0.
float RoadPointNew::GetRoadPointDistance(const LinkPoint* link) const {
    for (size_t i = 0; i < linkPoint.size(); ++i)
        if (&linkPoint[i] == link) return i < roadDistance.size() ? roadDistance[i] : 0.f;
    return 0.f;
}

int RoadPointNew::GetPointIndex() const {
    RoadInfoNew* road = roadInfo.get();
    return road ? road->IndexOf(this) : -1;
}

bool RoadPointNew::IsRoadEnd() const {
    RoadInfoNew* road = roadInfo.get();
    if (!road) return false;
    int i = road->IndexOf(this);
    // The i >= 0 test matters for an empty list: its size minus 1 is -1, which would equal a
    // not-found index.
    return i == 0 || (i >= 0 && i == static_cast<int>(road->roadPointList.size()) - 1);
}

}  // namespace city
