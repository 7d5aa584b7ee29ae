#pragma once
// Opens page templates under a parent at local position 0 and scale 1. A path that cannot be loaded is
// logged once (as "<kind> \"<path>\" cannot be opened; <what follows>") and never tried again by this opener.
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace eng {
class Node;
class World;
}  // namespace eng

namespace city {

class PageOpener {
  public:
    PageOpener(std::string kind, std::string whatFollows)
        : kind_(std::move(kind)), follows_(std::move(whatFollows)) {}
    /// The new page's root, or none (logged once per path).
    eng::Node* Open(eng::World& w, std::string_view path, eng::Node* parent);
    /// Forgets the paths that failed (tests).
    void Forget() { failed_.clear(); }

  private:
    std::string kind_, follows_;
    std::set<std::string, std::less<>> failed_;
};

}  // namespace city
