#pragma once
// Opens the menu's pages stored as templates: a copy under a parent at local position 0, scale 1. A
// template that cannot be loaded is logged once and opens nothing, so its button does nothing.
#include <string>
#include <string_view>

namespace eng {
class Node;
class World;
}  // namespace eng

namespace city {

class MenuPages {
  public:
    /// The opened page's root, or null (logged once per path) when the template is missing or bad.
    static eng::Node* Open(eng::World& w, std::string_view path, eng::Node* parent);
    /// Forgets which paths failed (tests).
    static void resetForTest();
};

}  // namespace city
