/*
 * Adds a box collider to a node and sets its size and centre.
 */
#include "authoring/bake/BakeShapes.h"

#include "engine/physics/BoxShape.h"

namespace city::bake {

void AddBox(eng::Node* n, eng::vec3 size, eng::vec3 centre) {
    auto* box = n->add<eng::BoxShape>();
    box->setSize(size);
    box->setCentre(centre);
}

}  // namespace city::bake
