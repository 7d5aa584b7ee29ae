// The fixture's colliders.
#include "engine/physics/BoxShape.h"
#include "engine/physics/SphereShape.h"
#include "game/player/tests/PlayerFixture.h"

namespace city::test {

eng::Node* PlayerTest::box(const char* name, eng::vec3 pos, const char* layer, eng::vec3 size) {
    eng::Node* n = world().create(name);
    n->setPos(pos);
    n->setLayer(std::string_view(layer));
    // The size is full edge lengths centred on the node, so a unit box at y = -0.2 has its top at
    // 0.3.
    n->add<eng::BoxShape>()->setSize(size);
    return n;
}

void PlayerTest::sphere(eng::Node* n) {
    n->add<eng::SphereShape>();
}

}  // namespace city::test
