#pragma once
// Builds the route tables the game reads: the vertices' point indices and, for every pair of road ends, the
// shortest road distance and the next vertex on that route. No tool of the editor makes these.
#include <functional>
#include <string>
#include <vector>

#include "game/city/RoadPathInfo.h"
#include "game/city/roadInfoListNew.h"

namespace city::bake {

class RoadPathBuilder {
  public:
    /// The prefix of a message about a road (where it was authored); none by default.
    using Where = std::function<std::string(const RoadInfoNew*)>;

    /// Two vertices per road (its first and last point), then all-pairs shortest routes over road steps (the
    /// road's length) and crossing hops (the slot's distance). False with the reasons in errors.
    static bool Build(const roadInfoListNew& roads, RoadPathInfo& paths, std::vector<std::string>& errors,
                      const Where& where = {});
    /// The checks the game relies on: symmetric distances, every pair reachable, next hops that arrive
    /// within the vertex count, and direct neighbours one hop apart. False with the reasons in errors.
    static bool Check(const roadInfoListNew& roads, const RoadPathInfo& paths,
                      std::vector<std::string>& errors, const Where& where = {});
};

}  // namespace city::bake
