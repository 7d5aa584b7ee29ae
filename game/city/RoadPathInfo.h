#pragma once
// Precomputed all-pairs route tables over the two ends of every road, and the route queries over them.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"
#include "game/city/DP.h"
#include "game/city/RoadPointNew.h"
#include "game/city/VPoint.h"

namespace city {

class RoadPathInfo : public eng::Comp {
    ENG_COMP(RoadPathInfo, eng::Comp)
  public:
    std::vector<VPoint> VP;    ///< two vertices per road
    std::vector<city::DP> DP;  ///< one row per vertex, in the order of VP
    static eng::Ref<RoadPathInfo> instance;

    /// The road points of the route from start to end, both included; empty when there is no route.
    std::vector<RoadPointNew*> Getpath(RoadPointNew* start, RoadPointNew* end);
    /// The point indices (0 or last) of the ends through which the best route leaves start's road (x) and
    /// enters end's road (y): the pair with the shortest way from start along its road, through the tables
    /// and along end's road to end; ties keep the first of (first, first), (last, first), (first, last),
    /// (last, last).
    eng::vec2 FindTwoWayShortCrosspoint(RoadPointNew* start, RoadPointNew* end);
    /// The route between points on different roads (Getpath's second case).
    std::vector<RoadPointNew*> showshortestpath(RoadPointNew* start, RoadPointNew* end);

    /// The road point of vertex v, or null.
    RoadPointNew* VertexPoint(int v) const;
    /// Dis of v at w, +inf outside the tables.
    float Distance(int v, int w) const;

    void onCreate() override;
    static void reflect(eng::Reflect<RoadPathInfo>& r);

  private:
    struct Ends {
        int m = 0;  // exit vertex on start's road
        int w = 0;  // entry vertex on end's road
    };
    Ends ChooseEnds(RoadPointNew* start, RoadPointNew* end) const;
    /// The length of road between its points a and b, in either order.
    static float Along(RoadInfoNew* road, int a, int b);
};

}  // namespace city
