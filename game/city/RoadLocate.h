#pragma once
// The segment search and the retry and snap rules shared by the two road locators.
#include <cmath>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Types.h"
#include "game/city/BlockMapDateNew.h"
#include "game/city/LocateInfoNew.h"
#include "game/city/RoadInfoNew.h"
#include "game/foundation/ToolFunction.h"

namespace city {

namespace roadlocate {

/// Every segment of road that brackets p and lies under limit and under best to the side calls found(a, b,
/// along) and lowers best; on equal distances the first found stays.
template <class F>
void SearchRoad(RoadInfoNew& road, eng::vec3 p, float limit, float& best, F&& found) {
    auto& pts = road.roadPointList;
    for (size_t k = 0; k + 1 < pts.size(); ++k) {
        RoadPointNew& a = pts[k];
        RoadPointNew& b = pts[k + 1];
        if (ToolFunction::isForward(a.position - p, a.forward) == ToolFunction::isForward(b.position - p, b.forward))
            continue;
        const eng::vec2 la = ToolFunction::InverseXZ(a.position, p, a.forward, a.right);
        if (la.x < best && la.x < limit) {
            best = la.x;
            found(&a, &b, std::fabs(la.y));
        }
    }
}

template <class F>
void SearchRoads(const std::vector<eng::Ref<RoadInfoNew>>& roads, eng::vec3 p, float limit, float& best,
                 F&& found) {
    for (const auto& r : roads)
        if (RoadInfoNew* road = r.get()) SearchRoad(*road, p, limit, best, found);
}

/// Remainder of v by 100 in [0, 100), for negative coordinates too.
inline float Mod100(float v) {
    return std::fmod(std::fmod(v, 100.f) + 100.f, 100.f);
}

/// Near a block edge, searches the neighbouring block across x, then (when still not found) across z; never a
/// diagonal neighbour. search(block) returns true once a segment is found; curBlock follows the block
/// searched.
template <class F>
void RetryAcrossEdges(BlockMapDateNew& map, eng::vec3 p, BlockDateNew*& curBlock, F&& search) {
    const float rx = Mod100(p.x);
    bool found = false;
    if (rx < 20.f && p.x > -700.f) {
        curBlock = map.GetBlockDate(eng::vec3(p.x - 23.f, p.y, p.z));
        found = search(curBlock);
    } else if (rx > 80.f && p.x < 700.f) {
        curBlock = map.GetBlockDate(eng::vec3(p.x + 23.f, p.y, p.z));
        found = search(curBlock);
    }
    if (found) return;
    const float rz = Mod100(p.z);
    if (rz < 20.f && p.z > -800.f) {
        curBlock = map.GetBlockDate(eng::vec3(p.x, p.y, p.z - 23.f));
        search(curBlock);
    } else if (rz > 80.f && p.z < 800.f) {
        curBlock = map.GetBlockDate(eng::vec3(p.x, p.y, p.z + 23.f));
        search(curBlock);
    }
}

/// A location that nothing brackets any more is put on its road's end: distance 0 from the first point, or
/// the last point when it was on the final segment.
inline void SnapToRoadEnd(LocateInfoNew& loc) {
    RoadPointNew* p1 = loc.point1;
    RoadInfoNew* road = p1 ? p1->roadInfo.get() : nullptr;
    if (!road) return;
    const int n = static_cast<int>(road->roadPointList.size());
    const int i = road->IndexOf(p1);
    if (i == 0) {
        loc.distanceFromPoint1 = 0.f;
    } else if (i >= 0 && i == n - 2) {
        loc.point1 = road->PointAt(n - 1);
        loc.point2 = road->PointAt(n - 2);
        loc.distanceFromPoint1 = 0.f;
    }
}

}  // namespace roadlocate

}  // namespace city
