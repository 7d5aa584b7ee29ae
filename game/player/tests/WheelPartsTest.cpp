// The two wheel helpers only templates use: the floor tracker on a wheel's trigger and the wheel with a
// body of its own.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Body.h"
#include "engine/physics/BoxShape.h"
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

TEST_F(WheelPartsTest, TheOwnBodiedWheelPushesTheVehicleAtItselfByItsMotorAndWhileSteeredSideways) {
    // The vehicle's body is light, so one step's push shows in its velocity: F = m Δv / h.
    constexpr float kMass = 10.f, kH = 0.02f;
    struct Row {
        const char* what;
        float steer;
        float along;  // the wheel's speed along its forward axis
        bool floor;
        float sideSign;  // of the cornering push along the steered right axis
    };
    for (const Row r :
         {Row{"straight", 0.f, 3.f, true, 0.f}, Row{"right, forward", 30.f, 3.f, true, 1.f},
          Row{"right, backward", 30.f, -3.f, true, -1.f}, Row{"left, forward", -30.f, 3.f, true, -1.f},
          Row{"left, backward", -30.f, -3.f, true, 1.f}, Row{"in the air", 30.f, 3.f, false, 0.f}}) {
        SCOPED_TRACE(r.what);
        eng::Node* car = world().create("Car");
        car->setPos(eng::vec3(0.f, 20.f, 0.f));
        auto* carBody = car->add<eng::Body>();
        carBody->setMass(kMass);
        carBody->setGravity(false);
        carBody->setDrag(0.f);
        carBody->setAngularDrag(0.f);
        car->add<eng::BoxShape>()->setSize(eng::vec3(1.f));
        eng::Node* wn = world().create("Wheel", car);
        wn->setLocalPos(eng::vec3(1.f, 0.f, 1.f));
        auto* own = wn->add<eng::Body>();
        own->setGravity(false);
        auto* wheel = wn->add<MyCarWheel>();
        wheel->localForward = world().create("Forward", wn);
        wheel->f = 0.5f;
        wheel->motor = 100.f;
        wheel->friction = 40.f;
        wheel->streeAngle = r.steer;
        frame();  // the wheel turns its forward node
        if (r.floor) wheel->onContactBegin(eng::Contact{});
        own->setVelocity(eng::vec3(0.f, 0.f, r.along));
        frame();

        const float speed = std::fabs(r.along) - wheel->f;
        const float a = r.steer * 0.01745329f;
        const eng::vec3 steeredRight(std::cos(a), 0.f, -std::sin(a));  // as it stood through the step
        eng::vec3 expected(0.f);
        if (r.floor)
            expected = eng::vec3(0.f, 0.f, 1.f) * (wheel->motor * std::cos(a)) +
                       steeredRight * (r.sideSign * wheel->friction * speed * speed);
        const eng::vec3 force = carBody->velocity() * (kMass / kH);
        EXPECT_NEAR(force.x, expected.x, 0.5f);
        EXPECT_NEAR(force.z, expected.z, 0.5f);
        EXPECT_NEAR(force.y, 0.f, 1e-3f);
        // Pushed at the wheel, right of and ahead of the centre: the forward push turns it to the left.
        if (r.floor && r.steer == 0.f) {
            EXPECT_LT(carBody->angularVelocityRad().y, -1e-3f);
        }
        world().destroyNow(car);
    }
}

}  // namespace
}  // namespace city::test
