#pragma once
// One point of one road of the road network: where it is, which way the road runs, its road and its linked
// neighbours. Inner points have two link slots (previous, next); road ends have four (own neighbour, then the
// end across a crossing, the left arm and the right arm).
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Types.h"
#include "game/city/LinkPoint.h"
#include "game/city/drive_state.h"

namespace city {

class RoadInfoNew;

class RoadPointNew {
  public:
    bool stop = false;             ///< carried over from the older format; unread
    bool crossFlag = false;        ///< a road end that belongs to a crossing
    bool dummyCrossPoint = false;  ///< carried over from the older format; unread
    bool nsDirectionFlag = false;  ///< entering here obeys nsPassFlag (true) or ewPassFlag (false)
    bool threeCrossFlag = false;   ///< a crossing end with an empty slot
    drive_state Drive_State = drive_state::straight;  ///< unread in this format
    bool straitLineFlag = false;                      ///< unread
    eng::Ref<RoadInfoNew> roadInfo;                   ///< the road this point belongs to
    std::vector<LinkPoint> linkPoint;                 ///< neighbours, slot layout as above
    std::vector<float> roadDistance;  ///< distance to the point of each slot (0 for an empty slot)
    eng::vec3 position{0.f};
    eng::vec3 forward{0.f};
    eng::vec3 right{0.f};

    /// The point in slot i, or null for an empty, dangling or missing slot.
    RoadPointNew* GetLinkPoint(int i) const;
    /// The distance stored for the first slot leading to point, or 0 when none does.
    float GetRoadPointDistance(const RoadPointNew* point) const;
    /// The distance stored for the slot holding that very link record, or 0.
    float GetRoadPointDistance(const LinkPoint* link) const;
    /// This point's index in its road's point list, or -1.
    int GetPointIndex() const;
    /// True when this is the first or the last point of its road.
    bool IsRoadEnd() const;
    /// Number of link slots.
    int SlotCount() const { return static_cast<int>(linkPoint.size()); }

    static void reflect(eng::Reflect<RoadPointNew>& r);
};

}  // namespace city
