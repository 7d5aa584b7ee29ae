#pragma once
// Lookups the bake recipes make in a scene loaded for editing.
#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace city::bake {

/// The first component of a class anywhere in the loaded scene, inactive objects included.
template <class T>
T* findComp(eng::World& w) {
    T* found = nullptr;
    for (eng::Node* r : w.roots())
        r->visit([&](eng::Node* n) {
            if (!found) found = n->find<T>();
        });
    return found;
}

}  // namespace city::bake
