#pragma once
// Colliders the bake adds. Kept apart from the rendering code: the physics and rendering headers each
// declare their own bounds type, so no source may include both.
#include "engine/core/Node.h"
#include "engine/math/Types.h"

namespace city::bake {

/// Adds a box collider of the given full size and centre (in the node's frame).
void AddBox(eng::Node* n, eng::vec3 size, eng::vec3 centre);

}  // namespace city::bake
