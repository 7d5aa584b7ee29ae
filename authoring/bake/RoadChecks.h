#pragma once
// The checks of a baked road network: what the traffic, the locator, the light clock and the route queries
// rely on and no tool guarantees. Each message names the road and the sketch line it was authored at.
#include <string>
#include <vector>

#include "authoring/bake/CityValidator.h"

namespace city::bake {

class RoadChecks {
  public:
    /// The sketch joins ends within the same reach as the conversion (20).
    static void Parameters(const CityCheckInput& in, std::vector<std::string>& errors);
    /// Slot counts; every point inside the grid, at least 50 from its border, on the ground and in a block
    /// that lists its road.
    static void Points(const CityCheckInput& in, std::vector<std::string>& errors);
    /// Every road end joins another road.
    static void Ends(const CityCheckInput& in, std::vector<std::string>& errors);
    /// The two ends of a plain joint coincide and their roads run on in one line.
    static void Joints(const CityCheckInput& in, std::vector<std::string>& errors);
    /// Ends within reach of each other join, each crossing's ends all join each other, and ends of different
    /// crossings stay at least 20 apart.
    static void Crossings(const CityCheckInput& in, std::vector<std::string>& errors);
    /// At every crossing the arms facing each other share a light phase and the crossing arms take the other.
    static void Phases(const CityCheckInput& in, std::vector<std::string>& errors);
    /// Every road the sketch pins with index= stands at that index of the baked road list.
    static void Pins(const CityCheckInput& in, std::vector<std::string>& errors);
    /// In a city with a road 203, the car-robbery tutorial's street: straight, its six points along z -254.3
    /// at x -600, -590, -580, -460, -450 and -440 on the ground, facing -x, so point 3 -> 2 heads -x, and
    /// both its ends joined.
    static void TutorialStreet(const CityCheckInput& in, std::vector<std::string>& errors);
    /// The route tables: symmetric, complete, arriving.
    static void Routes(const CityCheckInput& in, std::vector<std::string>& errors);
};

}  // namespace city::bake
