#pragma once
// Opens a page template of the city scene under a parent, at local position 0 and scale 1. A path that
// cannot be loaded is logged once and never tried again, so its opening step is skipped as a whole.
#include <string_view>

namespace eng {
class Node;
class World;
}  // namespace eng

namespace city {

class CityPages {
  public:
    /// The new page's root, or none (logged once per path).
    static eng::Node* Open(eng::World& w, std::string_view path, eng::Node* parent);
    /// Forgets the paths that failed (tests).
    static void resetForTest();
};

}  // namespace city
