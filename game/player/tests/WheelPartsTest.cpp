// The two wheel helpers only templates use: the floor tracker on a wheel's trigger and the wheel with a
// body of its own.
#include <gtest/gtest.h>

#include "engine/physics/Body.h"
#include "engine/physics/Contact.h"
#include "game/player/MyCarWheel.h"
#include "game/player/WheelCheckCollider.h"
#include "game/player/tests/VehicleFixture.h"

namespace city::test {
namespace {

class WheelPartsTest : public VehicleTest {
  protected:
    eng::Node* slab(const char* name, const char* layer, float y) {
        eng::Node* n = world().create(name);
        n->setLayer(std::string_view(layer));
        n->setPos(eng::vec3(0.f, y, 0.f));
        return n;
    }
    static eng::TriggerHit hit(eng::Node* other) {
        eng::TriggerHit h;
        h.otherNode = other;
        return h;
    }
};

TEST_F(WheelPartsTest, TheFloorTrackerKeepsTheNearerOfTwoFloorsAndAStyleTriggerSwitchesIt) {
    eng::Node* wheel = world().create("Wheel");
    wheel->setPos(eng::vec3(0.f, 1.f, 0.f));
    auto* check = world().create("Check", wheel)->add<WheelCheckCollider>();
    eng::Node* low = slab("Low", "Floor", 0.f);
    eng::Node* high = slab("High", "Floor", 0.6f);
    eng::Node* wall = slab("Wall", "BUILDING", 0.f);

    check->onTriggerBegin(hit(wall));
    EXPECT_FALSE(check->isGrounded);
    check->onTriggerBegin(hit(low));
    EXPECT_TRUE(check->isGrounded);
    EXPECT_EQ(check->floorTra.get(), low);
    check->onTriggerBegin(hit(high));
    EXPECT_TRUE(check->towFloorFlag);
    check->onFrame();
    EXPECT_EQ(check->floorTra.get(), high) << "0.4 above the high floor, 1 above the low one";
    EXPECT_EQ(check->tempFloorTra.get(), low);
    EXPECT_NEAR(check->floorDis, 1.f, 1e-4f);
    EXPECT_NEAR(check->tempFloorDis, 0.4f, 1e-4f);
    check->onTriggerEnd(hit(low));
    EXPECT_FALSE(check->towFloorFlag);
    EXPECT_TRUE(check->isGrounded);
    check->onTriggerEnd(hit(high));
    EXPECT_FALSE(check->isGrounded);
    EXPECT_EQ(check->floorTra.get(), nullptr);

    // A style trigger toggles the tracking and says so; while off, floors are not tracked.
    std::vector<bool> said;
    check->onChangeCheckStyle.add([&](bool style) { said.push_back(style); });
    eng::Node* style = slab("Style", "changeStyle", 0.f);
    check->onTriggerBegin(hit(style));
    EXPECT_FALSE(check->enableFlag);
    check->onTriggerBegin(hit(low));
    EXPECT_FALSE(check->isGrounded);
    check->onTriggerBegin(hit(style));
    EXPECT_EQ(said, (std::vector<bool>{true, false}));
}

TEST_F(WheelPartsTest, TheOwnBodiedWheelRollsAlongItsForwardAxisOnlyOnTheFloor) {
    eng::Node* car = world().create("Car");
    auto* carBody = car->add<eng::Body>();
    carBody->setGravity(false);
    eng::Node* wn = world().create("Wheel", car);
    wn->setLocalPos(eng::vec3(1.f, 0.f, 1.f));
    auto* own = wn->add<eng::Body>();
    own->setGravity(false);
    auto* wheel = wn->add<MyCarWheel>();
    wheel->localForward = world().create("Forward", wn);
    wheel->f = 0.5f;
    wheel->motor = 100.f;
    wheel->friction = 2.f;

    // In the air it leaves the velocity alone.
    own->setVelocity(eng::vec3(3.f, 0.f, 4.f));
    wheel->onStep();
    EXPECT_NEAR(own->velocity().x, 3.f, 1e-4f);

    // On the floor, moving backward: the speed less f, along its axis backward.
    wheel->onContactBegin(eng::Contact{});
    own->setVelocity(eng::vec3(0.f, 0.f, -3.f));
    wheel->streeAngle = 30.f;
    wheel->onFrame();
    EXPECT_NEAR(wheel->localForward->localEuler().y, 30.f, 1e-3f);
    wheel->onStep();
    EXPECT_NEAR(own->velocity().z, -2.5f, 1e-4f);
    EXPECT_NEAR(own->velocity().x, 0.f, 1e-4f);
    wheel->onContactEnd(eng::Contact{});
    EXPECT_FALSE(wheel->onTheFloor);
}

}  // namespace
}  // namespace city::test
