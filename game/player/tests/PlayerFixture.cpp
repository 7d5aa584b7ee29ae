// The tracer pool of the fixture.
#include "game/player/tests/PlayerFixture.h"

#include "engine/render/Emitter.h"

namespace city::test {

BulletPool* PlayerTest::makePool(int count) {
    eng::Node* root = world().create("BulletPool");
    for (int i = 0; i < count; ++i) {
        eng::Node* t = world().create("Bullet" + std::to_string(i), root);
        auto* b = t->add<MyBullet>();
        b->bullet = world().create("Mesh", t);
        // The effects play when the impact shows them, not when the gun wakes the tracer.
        for (auto [ref, name] :
             {std::pair{&b->bulletHole, "Hole"}, {&b->blood, "Blood"}, {&b->spark, "Spark"}}) {
            *ref = world().create(name, t)->add<eng::Emitter>();
            (*ref)->playOnEnable = false;
            (*ref)->stop();
        }
        t->setOwnActive(false);
    }
    return root->add<BulletPool>();
}

}  // namespace city::test
