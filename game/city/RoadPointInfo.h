#pragma once
// A point object of the older road format: its transform gives position, forward and right; the component
// holds its road, links, link distances, light group and the flags the older light cycle sets.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"
#include "game/city/LightPoint.h"
#include "game/city/drive_state.h"

namespace city {

class RoadInfo;

class RoadPointInfo : public eng::Comp {
    ENG_COMP(RoadPointInfo, eng::Comp)
  public:
    bool stop = false;             ///< traffic must stop before this point
    bool CrossPoint = false;       ///< a road end at a crossing
    bool dummyCrossPoint = false;  ///< a stop point in front of a crossing
    drive_state Drive_State = drive_state::straight;
    LightPoint lightpointsystem;  ///< a copy of the point's light group, as stored
    eng::Ref<RoadInfo> roadInfo;
    std::vector<eng::Ref<RoadPointInfo>> linkPoint;
    std::vector<float> roadDistance;  ///< parallel to linkPoint

    eng::vec3 Position() const;
    eng::vec3 Forward() const;
    eng::vec3 Right() const;

    /// Index of point in linkPoint, or -1.
    int GetRoadPointNum(const RoadPointInfo* point) const;
    /// The distance stored for point, or -1 when it is not linked.
    float GetRoadPointDistance(const RoadPointInfo* point) const;
    /// Whether point is linked.
    bool IsConnect(const RoadPointInfo* point) const;

    static void reflect(eng::Reflect<RoadPointInfo>& r);
};

}  // namespace city
