// The motorbike: thrown off above 50 km/h into buildings, cars and walls; shots hurt the rider; the centre
// of mass follows the vertical axis a step late; the visible wheels follow the left pair; its enabling.
#include "engine/input/Input.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxShape.h"
#include "engine/physics/Contact.h"
#include "game/foundation/GlobalInf.h"
#include "game/player/HealthController.h"
#include "game/player/tests/VehicleFixture.h"

namespace city::test {
namespace {

class MotorTest : public VehicleTest {
  protected:
    /// The player riding a fresh bike.
    PlayerMotorController* ride() {
        player = makePlayer();
        PlayerMotorController* b = makeBike();
        b->OnEnableCar();
        player->car = b;
        player->ChangeState(PLAYERSTATE::CAR);
        b->node()->setLayer(std::string_view("PlayerCar"));
        return b;
    }
    /// A contact with a static object on layer.
    eng::Contact contactWith(const char* layer) {
        eng::Node* n = box("Other", eng::vec3(0.f, 0.f, 30.f), layer);
        eng::Contact c;
        c.otherNode = n;
        c.otherBodyNode = n;
        return c;
    }
    PlayerController* player = nullptr;
};

TEST_F(MotorTest, HittingABuildingAbove50KmhThrowsTheRider) {
    AudioController* audio = makeAudio();
    struct Row {
        const char* layer;
        float speed;
        bool thrown;
        bool wallSound;
    };
    for (const Row r : {Row{"BUILDING", 51.f, true, true}, Row{"BUILDING", 50.f, false, true},
                        Row{"BUILDING", -60.f, false, true}, Row{"Items", 80.f, false, true},
                        Row{"OutSideWall", 51.f, true, false}}) {
        SCOPED_TRACE(std::string(r.layer) + " " + std::to_string(r.speed));
        PlayerMotorController* b = ride();
        b->currentSpeed = r.speed;
        b->onContactBegin(contactWith(r.layer));
        EXPECT_EQ(player->curState, r.thrown ? PLAYERSTATE::RAGDOLL : PLAYERSTATE::CAR);
        EXPECT_EQ(b->enableFlag, !r.thrown);
        EXPECT_EQ(b->enabled(), !r.thrown);
        EXPECT_EQ(b->node()->layer(), eng::layerOf(r.thrown ? "Car" : "PlayerCar"));
        EXPECT_EQ(player->car.get() == b, !r.thrown);
        EXPECT_EQ(played(audio->audioCarHitWall.get()), r.wallSound);
        EXPECT_FALSE(played(audio->audioCarHitCar.get()));
        // A wall touched at the moment of the throw leaves no marker count behind.
        EXPECT_EQ(b->occlusionCount, 0);
        world().destroyNow(b->node());
        world().destroyNow(player->node());
        PlayerController::instance = nullptr;
    }
}

TEST_F(MotorTest, AShotAtTheRiderHurtsThePlayer) {
    PlayerMotorController* b = ride();
    player->healCtl->healthVal = 100.f;
    player->OnShotted(10.f, nullptr);
    EXPECT_FLOAT_EQ(player->healCtl->healthVal, 90.f);
    (void)b;
}

TEST_F(MotorTest, TheVerticalAxisMovesTheCentreOfMassFromTheNextStep) {
    auto* input = engine->addModule(std::make_unique<eng::Input>());
    PlayerMotorController* b = ride();
    frame();
    EXPECT_NEAR(b->m_rigidbody->centreOfMass().z, 0.f, 1e-6f);
    input->push(eng::InputEvent::axisTo("Vertical", 1.f));
    frame();
    EXPECT_NEAR(b->m_rigidbody->centreOfMass().z, 0.f, 1e-6f);
    EXPECT_NEAR(b->massCenterPos.z, -0.2f, 1e-6f);
    frame();
    EXPECT_NEAR(b->m_rigidbody->centreOfMass().z, -0.2f, 1e-6f);
    EXPECT_NEAR(b->m_rigidbody->centreOfMass().y, -0.5f, 1e-6f);
}

TEST_F(MotorTest, TheVisibleWheelsFollowTheLeftWheelsAndTheMeanExtension) {
    PlayerMotorController* b = makeBike();
    b->frontLeftWheel->m_wheelRotationAngle = 30.f;
    b->maxSteerAngle = b->maxSpeedSteerAngle = 10.f;
    b->rightArrowPressFlag = true;  // the step steers the front wheels by 10
    b->frontLeftWheel->curSuspensionDis = 0.1f;
    b->frontRightWheel->curSuspensionDis = 0.05f;
    b->frontRightWheel->m_wheelRotationAngle = 99.f;  // the right wheels are not shown
    b->AndroidDrive();
    const eng::vec3 e = b->frontWheelTrans->localEuler();
    EXPECT_NEAR(e.x, 30.f, 1e-3f);
    EXPECT_NEAR(e.y, 10.f, 1e-3f);
    EXPECT_NEAR(e.z, 0.f, 1e-3f);
    const eng::vec3 expected = b->frontWheelMeshDummyPos->localPos() - eng::vec3(0.f, 0.075f, 0.f);
    EXPECT_NEAR(b->frontWheelTrans->localPos().y, expected.y, 1e-5f);
    EXPECT_NEAR(b->frontWheelTrans->localPos().z, expected.z, 1e-5f);
}

TEST_F(MotorTest, EnablingAndDisablingTheBike) {
    PlayerMotorController* b = makeBike();
    eng::Body* body = b->m_rigidbody.get();
    EXPECT_TRUE(body->kinematic());  // parked
    frame();
    EXPECT_FLOAT_EQ(body->angularDrag(), 7.5f);
    const eng::vec3 beside = eng::vec3(-0.9f, 0.f, 0.f);
    b->getOnPoint->setLocalPos(beside);
    b->OnEnableCar();
    EXPECT_FLOAT_EQ(bodyBox(b)->centre().y, 0.8f);
    EXPECT_FALSE(body->kinematic());
    EXPECT_EQ(body->drag(), 0.f);
    EXPECT_FLOAT_EQ(body->angularDrag(), 7.5f);
    EXPECT_TRUE(b->frontLeftWheel->enabled());
    // With no door to move it, the get-on point (the rider's parent) goes onto the seat's line and back.
    EXPECT_NEAR(b->getOnPoint->localPos().x, 0.f, 1e-5f);
    b->OnDisableCar();
    EXPECT_NEAR(eng::distance(b->getOnPoint->localPos(), beside), 0.f, 1e-5f);
    EXPECT_FLOAT_EQ(bodyBox(b)->centre().y, 0.5f);
    EXPECT_EQ(body->drag(), 1.f);
    EXPECT_FLOAT_EQ(body->angularDrag(), 7.5f);
    EXPECT_FALSE(body->kinematic());
    EXPECT_FALSE(b->frontLeftWheel->enabled());
    EXPECT_FALSE(b->enabled());
}

}  // namespace
}  // namespace city::test
