// Swing joints hold two bodies together within their limits.
#include <cmath>

#include "engine/math/Math.h"
#include "engine/physics/tests/PhysicsFixture.h"

namespace eng::test {
namespace {

TEST_F(PhysicsTest, SwingJointKeepsTheChildWithinItsSwingLimit) {
    Body* hips = dynBox("hips", vec3(0.f, 5.f, 0.f), vec3(0.4f));
    hips->setKinematic(true);
    Node* legNode = node("leg", vec3(0.f, 4.f, 0.f));
    legNode->add<CapsuleShape>()->setRadius(0.15f);
    legNode->find<CapsuleShape>()->setHeight(1.f);
    legNode->setLayer(std::string_view("Ragdoll"));
    auto* leg = legNode->add<Body>();
    auto* joint = legNode->add<SwingJoint>();
    joint->connected = Ref<Body>(hips);
    joint->anchor = vec3(0.f, 0.5f, 0.f);
    joint->axis = vec3(0.f, 1.f, 0.f);
    joint->swingAxis = vec3(1.f, 0.f, 0.f);
    joint->swing1 = 30.f;
    joint->swing2 = 30.f;
    joint->lowTwist = -10.f;
    joint->highTwist = 10.f;
    steps(1);
    leg->setVelocity(vec3(0.f, 0.f, 6.f));
    float worst = 0.f;
    for (int i = 0; i < 100; ++i) {
        steps(1);
        worst = std::max(worst, angle(legNode->up(), kUp));
        // The anchor stays at the hips' bottom.
        ASSERT_LT(distance(legNode->toWorld(vec3(0.f, 0.5f, 0.f)), vec3(0.f, 4.5f, 0.f)), 0.05f);
    }
    EXPECT_GT(worst, 20.f);  // it did swing
    EXPECT_LT(worst, 33.f);

    // Without the joint the leg falls away.
    joint->setEnabled(false);
    steps(30);
    EXPECT_LT(legNode->pos().y, 3.f);
}

}  // namespace
}  // namespace eng::test
