#pragma once
// The route-driving levels of city/routes.txt, one statement a line ('#' starts a comment):
//   level <i>            a new level; levels come in order 0, 1, ...
//   start <x> <z> <yaw>  where the drive starts (y = 0), heading in degrees
//   cube <x> <z>         the next checkpoint; the last one is the finish
// Build makes the authoring tree the route tool reads: one child per level named by its number, holding
// "Start" and "Cube0".."Cube(n-1)" in driving order.
#include <string>
#include <vector>

#include "engine/math/Types.h"

namespace eng {
class Node;
class World;
}  // namespace eng

namespace city::bake {

struct RouteLevel {
    eng::vec3 start{0.f};
    float yaw = 0.f;
    std::vector<eng::vec3> cubes;
    int line = 0;  ///< the "level" statement's line
};

class RouteFile {
  public:
    /// The levels of text; false with one "file:line: why" per fault: an unknown statement, a number that
    /// does not parse, levels out of order, a level without its start, or one with fewer than two
    /// checkpoints (a route of one point cannot be finished).
    static bool Parse(const std::string& text, const std::string& file, std::vector<RouteLevel>& levels,
                      std::vector<std::string>& errors);
    /// The level objects under parent (made anew: earlier children of the same names are left alone).
    static void Build(eng::World& w, eng::Node* parent, const std::vector<RouteLevel>& levels);
};

}  // namespace city::bake
