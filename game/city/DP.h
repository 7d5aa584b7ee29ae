#pragma once
// The route-table row of one vertex: shortest distance to every vertex and the next vertex on that route.
#include <vector>
#include "engine/core/Fields.h"

namespace city {

class DP {
  public:
    DP() = default;
    std::vector<float> Dis;  ///< entry w: length of the shortest route to vertex w (+inf when unreachable)
    std::vector<int> Pot;    ///< entry w: the vertex after this one on that route (-1 when unreachable)

    static void reflect(eng::Reflect<DP>& r) { r.field("Dis", &DP::Dis).field("Pot", &DP::Pot); }
};

}  // namespace city
