/*
 * A road point of the older format that takes its position and axes from its scene node and looks
 * up its links to other points. The link queries all rest on GetRoadPointNum, whose index also
 * selects the matching entry of roadDistance.
 */
#include "game/city/RoadPointInfo.h"
#include "engine/core/Fields.h"

#include "engine/core/Node.h"
#include "game/city/RoadInfo.h"

namespace city {

ENG_REGISTER(RoadPointInfo)

void RoadPointInfo::reflect(eng::Reflect<RoadPointInfo>& r) {
    r.field("stop", &RoadPointInfo::stop)
        .field("CrossPoint", &RoadPointInfo::CrossPoint)
        .field("dummyCrossPoint", &RoadPointInfo::dummyCrossPoint)
        .field("Drive_State", &RoadPointInfo::Drive_State)
        .field("lightpointsystem", &RoadPointInfo::lightpointsystem)
        .field("roadInfo", &RoadPointInfo::roadInfo)
        .field("linkPoint", &RoadPointInfo::linkPoint)
        .field("roadDistance", &RoadPointInfo::roadDistance);
}

eng::vec3 RoadPointInfo::Position() const {
    return node()->pos();
}
eng::vec3 RoadPointInfo::Forward() const {
    return node()->fwd();
}
eng::vec3 RoadPointInfo::Right() const {
    return node()->right();
}

int RoadPointInfo::GetRoadPointNum(const RoadPointInfo* point) const {
    // The test on point keeps a null argument from matching an empty link.
    for (size_t i = 0; i < linkPoint.size(); ++i)
        if (linkPoint[i].get() == point && point) return static_cast<int>(i);
    return -1;
}

float RoadPointInfo::GetRoadPointDistance(const RoadPointInfo* point) const {
    const int i = GetRoadPointNum(point);
    // Negative means not linked or no distance stored, so check the sign before using it as a
    // length.
    return i >= 0 && i < static_cast<int>(roadDistance.size()) ? roadDistance[static_cast<size_t>(i)] : -1.f;
}

// Reads this point's links only; the other point need not link back.
bool RoadPointInfo::IsConnect(const RoadPointInfo* point) const {
    return GetRoadPointNum(point) >= 0;
}

}  // namespace city
