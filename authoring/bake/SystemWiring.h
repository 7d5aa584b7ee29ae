#pragma once
// The city scene's systems that need objects the bake makes or places: the free-roam mode's locator, and
// the reused effect objects, instantiated from their templates under the effects pool.
#include <string>
#include <vector>

namespace eng {
class World;
}

namespace city::bake {

class SystemWiring {
  public:
    /// The effect objects the pool reuses: its field, the template path, the object's name.
    struct Effect {
        const char* field;
        const char* path;
    };
    static const std::vector<Effect>& effects();

    /// Wires what the scene source cannot name: the mode's locator (when both "Systems/VirtualMap" and
    /// the free-roam mode exist) and each effect field still empty (its template instantiated under
    /// "World/Pools/Effects"). A missing template is an error naming the path; a missing system is skipped.
    static bool Run(eng::World& w, std::vector<std::string>& errors);
};

}  // namespace city::bake
