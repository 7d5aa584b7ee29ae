// The police chase: when it ends, the blocked door, the speed cap, the steering rule, backing away from a
// wall, the officer getting out at the door clip and starting to shoot, the late start after a clear, and
// the two recycle distances.
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/ClipState.h"
#include "engine/physics/SphereShape.h"
#include "game/ai/PoliceCar.h"
#include "game/ai/tests/TrafficFixture.h"
#include "game/city/NPCPoolController.h"
#include "game/city/PoliceLevelCtl.h"
#include "game/player/CarController.h"
#include "game/player/WheelColliderSource.h"

namespace city::test {
namespace {

// A police car, its wheels, rays and door clip are put together in code, and its chase is then
// stepped by direct calls or by frames. The path followed is chase, chaseDoneFlag with an officer
// placed at the door, the door clip, moveDoneFlag, and a short delay before the officer acts.
// Tests that need an officer call officerInPool() first, because the car takes him from the pool
// when the chase ends. That helper also sets the static wanted level and stats instance which his
// values come from.
class PoliceChaseTest : public TrafficTest {
  protected:
    WheelColliderSource* wheel(eng::Node* parent, eng::vec3 at) {
        eng::Node* mount = world().create("Mount", parent);
        eng::Node* n = world().create("Wheel", parent);
        n->setLocalPos(at);
        auto* s = n->add<eng::SphereShape>();
        s->setEnabled(false);
        auto* w = n->add<WheelColliderSource>();
        w->m_dummyWheel = mount;
        w->m_collider = s;
        w->setWheelRadius(0.35f);
        return w;
    }
    /// A chasing police car at pos facing +z, built like the shipped one (its values, rays and door).
    PoliceCar* police(eng::vec3 pos = eng::vec3(0.f)) {
        eng::Node* root = world().create("PoliceCar");
        // The car stays inactive while its parts are added and linked, and is switched on at the
        // very end, so that code run on activation finds the references and values in place.
        root->setOwnActive(false);
        root->setPos(pos);
        root->setLayer(std::string_view("Car"));
        auto* b = root->add<eng::Body>();
        b->setMass(1000.f);
        b->setGravity(false);
        eng::Node* bodyNode = world().create("Body", root);
        bodyNode->setLayer(std::string_view("Car"));
        bodyNode->add<eng::BoxShape>()->setSize(eng::vec3(1.8f, 0.8f, 4.4f));
        auto* health = root->add<HealthController>();
        health->maxHealthVal = health->healthVal = 800.f;
        auto* motor = root->add<AICarMotor>();
        auto* pc = root->add<PoliceCar>();
        auto* cc = root->add<CarController>();
        cc->body = bodyNode;
        cc->carHealth = health;
        cc->AICarCtl = pc;
        cc->getOnPoint = world().create("GetOnPoint", root);
        // The door point lies on the left, at x -1.2, and at the same z of 0.3 as the left side
        // ray that looks whether the door is free.
        cc->getOnPoint->setLocalPos(eng::vec3(-1.2f, 0.f, 0.3f));
        cc->FrontLeftWheel = wheel(root, eng::vec3(-0.75f, 0.35f, 1.3f));
        cc->FrontRightWheel = wheel(root, eng::vec3(0.75f, 0.35f, 1.3f));
        cc->BackLeftWheel = wheel(root, eng::vec3(-0.75f, 0.35f, -1.3f));
        cc->BackRightWheel = wheel(root, eng::vec3(0.75f, 0.35f, -1.3f));
        cc->closeDoor = "closeDoor";
        auto* clips = root->add<eng::ClipPlayer>();
        // The clip is registered under the same name that closeDoor holds; the officer tests look
        // it up by that name to set its time by hand.
        clips->addClip(clip("closeDoor", 0.5f));
        pc->motor = motor;
        // The same controller goes into two fields, and both are needed here: the officer test
        // reaches the door point through carCtl, the wall test the wheels through carController.
        pc->carCtl = cc;
        pc->carController = cc;
        pc->carBodyObj = {bodyNode};
        pc->policeFlag = true;
        pc->MaxSpeed = 22.f;
        pc->MaxAngle = 35.f;
        pc->hasSteerAngle = 12.f;
        pc->steeringSpeed = 90.f;
        pc->carMaxMotor = 400.f;
        pc->carMaxBrake = 4000.f;
        pc->rayDistance = 12.f;
        // The walls of these tests are put on the BUILDING layer, so without it in the mask the
        // rays would not notice them.
        pc->carDetectLayer = eng::LayerMask::of({"Car", "PlayerCar", "Player", "AI", "BUILDING"});
        // The yaw turns a ray away from straight ahead: negative to the left, positive to the
        // right, so -90 looks out of the left door.
        auto ray = [&](const char* name, eng::vec3 at, float yaw) {
            eng::Node* n = world().create(name, root);
            n->setLocalPos(at);
            n->setLocalEuler(eng::vec3(0.f, yaw, 0.f));
            return n;
        };
        // The front rays start at z 2.25, a little ahead of the body box, whose half length is
        // 2.2. Measured distances count from there, not from the car's centre.
        pc->leftFrontRayPos = ray("RayFL", eng::vec3(-0.8f, 0.6f, 2.25f), 0.f);
        pc->rightFrontRayPos = ray("RayFR", eng::vec3(0.8f, 0.6f, 2.25f), 0.f);
        pc->leftRayPos = ray("RayL", eng::vec3(-0.9f, 0.6f, 2.1f), -30.f);
        pc->rightRayPos = ray("RayR", eng::vec3(0.9f, 0.6f, 2.1f), 30.f);
        pc->leftSideRayPos = ray("LeftSideRay", eng::vec3(-0.95f, 0.8f, 0.3f), -90.f);
        pc->chasingFlag = pc->moveFlag = true;
        root->setOwnActive(true);
        return pc;
    }
    /// The officers' pool holding one idle officer of the first police kind, and the wanted level's values.
    AIController* officerInPool() {
        npcs = makeNpcPool();
        makeGunPools();
        AIController* officer =
            npc(eng::vec3(50.f, 0.f, 50.f), eng::vec3(0.f, 0.f, 1.f), [](AIController& a) {
                a.type = NPCTYPE::POLICE1_HG;
                a.policeFlag = true;
                a.anima->addClip(clip("npcGetOffCar", 1.f));
            });
        // One frame passes while the officer is active; after that he is switched off and listed,
        // so the pool holds him as an idle officer.
        frame();
        officer->node()->setOwnActive(false);
        npcs->police1DisableList.push_back(officer);
        auto* levels = make<PoliceLevelCtl>("WantedLevel");
        levels->policeLevel = {0, 1, 2, 3};
        // A rate of 100 at every level is meant to leave nothing to chance: the one idle officer
        // is of the first kind, and the tests expect exactly him.
        levels->police1Rate = {100, 100, 100, 100};
        levels->police2HGRate = {50, 50, 50, 50};
        PoliceLevelCtl::level = 2;
        auto* stats = make<AIInfoList>("Stats");
        stats->aiData.resize(13);
        for (auto& kind : stats->aiData) kind.infoList.resize(4);
        // Just this record, the first police kind at level 2, is filled. A lookup by a wrong kind
        // or level would bring default values and fail the officer test's checks on 130 health, 7
        // damage and 45 money.
        AIInfo& info = stats->aiData[static_cast<size_t>(NPCTYPE::POLICE1_HG)].infoList[2];
        info.health = 130;
        info.attackVal = 7.f;
        info.fireInterval = 0.66f;
        info.accuracy = 0.4f;
        info.handGunFlag = true;
        info.fallingMoney = 45;
        info.bulletRate = 0.4f;
        AIInfoList::instance = stats;
        return officer;
    }
    NPCPoolController* npcs = nullptr;
};

TEST_F(PoliceChaseTest, TheChaseEndsNearAPlayerOnFootOrInASlowVehicle) {
    struct Row {
        const char* name;
        float distance;
        bool inCar;
        float kmh;
        bool ends;
    };
    // The rows sit on both sides of two limits: 10 in distance, and 10 km/h for a player in a
    // vehicle, where 10 itself still keeps the chase going and 9 ends it.
    const Row rows[] = {{"on foot at 9.9", 9.9f, false, 0.f, true},
                        {"on foot at 10.1", 10.1f, false, 0.f, false},
                        {"in a car at 9.9, 10 km/h", 9.9f, true, 10.f, false},
                        {"in a car at 9.9, 9 km/h", 9.9f, true, 9.f, true}};
    float x = 0.f;
    for (const Row& row : rows) {
        // The cars of earlier rows remain in the world, so each row is moved 100 further along x
        // to keep them out of its distances and rays.
        x += 100.f;
        PoliceCar* pc = police(eng::vec3(x, 0.f, 0.f));
        player->node()->setPos(eng::vec3(x, 0.f, row.distance));
        player->curState = row.inCar ? PLAYERSTATE::CAR : PLAYERSTATE::NORMAL;
        VechicleController* own = row.inCar ? world().create("OwnCar")->add<VechicleController>() : nullptr;
        if (own) own->currentSpeed = row.kmh;
        player->car = own;
        // Move is called directly, with no frame run, so the decision has to fall within this one
        // call.
        pc->Move();
        EXPECT_EQ(pc->chaseDoneFlag, row.ends) << row.name;
    }
}

TEST_F(PoliceChaseTest, ABlockedLeftDoorPutsTheEndOffUntilTheDoorIsFree) {
    PoliceCar* pc = police();
    player->node()->setPos(eng::vec3(0.f, 0.f, 6.f));
    // The wall reaches from x -3 to -2 and from z -1.2 to 1.8, so the side ray from x -0.95 at z
    // 0.3 meets it after 1.05. The player at 6 is well inside the limit of 10, which leaves the
    // door as the reason to wait.
    eng::Node* wall = box("Wall", eng::vec3(-2.5f, 0.8f, 0.3f), "BUILDING", eng::vec3(1.f, 2.f, 3.f));
    pc->Move();
    EXPECT_FALSE(pc->chaseDoneFlag);
    frame();
    EXPECT_FALSE(pc->chaseDoneFlag);
    wall->setOwnActive(false);
    frame();
    EXPECT_TRUE(pc->chaseDoneFlag);
}

TEST_F(PoliceChaseTest, TheSpeedCapFallsWithTheWantedSteerAngle) {
    struct Row {
        float targetAngle;
        float cap;
    };
    // With MaxAngle 35 and MaxSpeed 22 from police(), a wanted angle of 35 or more gives the floor
    // of 3, and an angle of 0 gives 25, which is 22 + 3. The row with 50 shows that the cap does
    // not fall below the floor.
    for (const Row row : {Row{35.f, 3.f}, Row{50.f, 3.f}, Row{0.f, 25.f}}) {
        PoliceCar* pc = police();
        player->node()->setPos(eng::vec3(0.f, 0.f, 60.f));
        // The cap is worked out on odd frames only, from the angle wanted before the frame.
        for (int i = 0; i < 2 && pc->currentMaxSpeed == 0.f; ++i) {
            // The angle is written again before each try because the frame may replace it with the
            // one steering works out. A cap of 0 means it has not been worked out yet, and two
            // frames are sure to include an odd one.
            pc->m_targetAngle = row.targetAngle;
            frame();
        }
        EXPECT_FLOAT_EQ(pc->currentMaxSpeed, row.cap) << "target angle " << row.targetAngle;
        // The next row's car is built on the same spot, so this one has to be out of the way of
        // its rays and body.
        pc->node()->setOwnActive(false);
    }
}

TEST_F(PoliceChaseTest, TheSteeringRuleTurnsAwayFromTheNearerSideAsWritten) {
    PoliceCar* pc = police();
    pc->m_currentMaxSteerAngle = 20.f;
    struct Row {
        float F, L, R, expected;
    };
    // A distance of 0 stands for a side with nothing seen. With something ahead the answer uses
    // the full 20, with a side alone half of it, 10; positive steers right. Equal sides, as in 5,
    // 4, 4, cancel out to 0.
    const Row rows[] = {
        {5, 0, 0, 20}, {5, 0, 4, -20},
        {5, 3, 6, 20}, {5, 6, 3, 20},  // the last turns toward the nearer right
        {5, 4, 4, 0},  {0, 0, 6, -10},
        {0, 6, 0, 10}, {0, 0, 0, 0},
    };
    // The rows list the front first, while the call takes left, right, front, and then whether
    // anything is ahead at all.
    for (const Row& r : rows)
        EXPECT_FLOAT_EQ(pc->SteeringDecision(r.L, r.R, r.F, r.F > 0.f), r.expected)
            << "F " << r.F << " L " << r.L << " R " << r.R;
}

TEST_F(PoliceChaseTest, AWallAheadMakesItStopThenBackUpWithTheSteeringReversed) {
    PoliceCar* pc = police();
    CarController* cc = pc->carController.get();
    // The wall is 1 thick, so its centre lies half a unit behind the face: ray start 2.25, plus
    // the distance of 2.5, plus 0.5.
    eng::Node* wall =
        box("Wall", eng::vec3(0.f, 0.6f, 2.25f + 2.5f + 0.5f), "BUILDING", eng::vec3(2.5f, 2.f, 1.f));
    pc->m_currentMaxSteerAngle = 20.f;
    pc->m_currentSpeed = 5.f;
    pc->ObstacleAvoidanceSteering();
    EXPECT_NEAR(pc->frontMinDistance, 2.5f, 1e-3f);
    EXPECT_TRUE(pc->m_backwardDriving);
    EXPECT_FLOAT_EQ(cc->FrontLeftWheel->BrakeTorque(), 4000.f) << "brakes while faster than 2";
    EXPECT_FLOAT_EQ(cc->BackRightWheel->BrakeTorque(), 4000.f);
    EXPECT_FLOAT_EQ(cc->FrontLeftWheel->MotorTorque(), 0.f);

    // Below a speed of 2 the brakes are released and the front wheels get -200, half of
    // carMaxMotor in reverse. Backing up before the car has slowed is what the first call rules
    // out.
    pc->m_currentSpeed = 1.5f;
    const float angle = pc->ObstacleAvoidanceSteering();
    EXPECT_FLOAT_EQ(cc->FrontLeftWheel->MotorTorque(), -200.f);
    EXPECT_FLOAT_EQ(cc->FrontRightWheel->MotorTorque(), -200.f);
    EXPECT_FLOAT_EQ(cc->FrontLeftWheel->BrakeTorque(), 0.f);
    EXPECT_TRUE(pc->m_isBackwardDriving);
    // The rule is asked again with the distances the car stored, so the test compares signs
    // without fixing the angle: in reverse the same turn needs the opposite lock.
    const float decided =
        pc->SteeringDecision(pc->leftDistance, pc->rightDistance, pc->frontMinDistance, true);
    EXPECT_FLOAT_EQ(angle, -decided);

    // The face is now 9 ahead, still within the ray length of 12 but beyond the 8 that counts as
    // blocked. Leaving reverse is checked in two steps, first the wish in m_backwardDriving, then
    // after another call the actual state in m_isBackwardDriving.
    wall->setPos(eng::vec3(0.f, 0.6f, 2.25f + 9.f + 0.5f));
    pc->m_currentSpeed = 0.5f;
    pc->ObstacleAvoidanceSteering();
    EXPECT_FALSE(pc->m_backwardDriving) << "nothing within 8 ahead";
    pc->ObstacleAvoidanceSteering();
    EXPECT_FALSE(pc->m_isBackwardDriving);
    EXPECT_FLOAT_EQ(cc->FrontLeftWheel->MotorTorque(), 0.f) << "at the cap of 0 before the first chase step";
}

TEST_F(PoliceChaseTest, TheOfficerGetsOutAtTheDoorClipsEightTenthsAndDrawsHisGun) {
    AIController* officer = officerInPool();
    PoliceCar* pc = police();
    // At 8 the player on foot is inside the limit of 10, so a single frame ends the chase and
    // seats the officer.
    player->node()->setPos(eng::vec3(0.f, 0.f, 8.f));
    frame();
    ASSERT_TRUE(pc->chaseDoneFlag);
    ASSERT_EQ(pc->insidePolice.get(), officer);
    EXPECT_EQ(officer->type, NPCTYPE::POLICE1_HG);
    EXPECT_EQ(officer->npcLevel, 2);
    EXPECT_FLOAT_EQ(officer->healthCtl->maxHealthVal, 130.f);
    EXPECT_FLOAT_EQ(officer->gunInfo->damage, 7.f);
    EXPECT_EQ(officer->fallingMoneyVal, 45);
    EXPECT_TRUE(officer->carryPoliceCarCountFlag);
    EXPECT_EQ(officer->node()->parent(), pc->carCtl->getOnPoint.get());
    EXPECT_FALSE(officer->enabled());

    eng::ClipState* door = pc->node()->find<eng::ClipPlayer>()->state("closeDoor");
    // The time is set again before the second frame because a playing clip moves on by itself and
    // could otherwise pass 0.8 before the check.
    door->setNormTime(0.79f);
    frame();
    door->setNormTime(0.79f);
    frame();
    EXPECT_FALSE(pc->moveDoneFlag) << "held in the door";
    EXPECT_EQ(officer->node()->localPos(), eng::vec3(0.f));
    door->setNormTime(0.8f);
    frame();
    EXPECT_TRUE(pc->moveDoneFlag);
    EXPECT_FALSE(pc->moveFlag);
    EXPECT_EQ(officer->node()->parent(), nullptr);
    // The officer is not switched on in the frame he leaves the car but a moment later. This wait
    // covers that delay, after which his hand gun flag from the stats record leads him into the
    // gun state.
    advance(0.12f);
    EXPECT_TRUE(officer->enabled());
    EXPECT_EQ(state(officer), AISTATE::HANDGUN);
}

TEST_F(PoliceChaseTest, AnOfficerClearedBeforeHisStartStaysInThePool) {
    AIController* officer = officerInPool();
    PoliceCar* pc = police();
    player->node()->setPos(eng::vec3(0.f, 0.f, 8.f));
    frame();
    ASSERT_TRUE(pc->chaseDoneFlag);
    pc->node()->find<eng::ClipPlayer>()->state("closeDoor")->setNormTime(0.9f);
    frame();
    ASSERT_TRUE(pc->moveDoneFlag);
    // The recycling falls into the gap between leaving the car and the delayed start. The start
    // still comes due during the 0.2 s that follow, and it must not wake an officer who is back in
    // the pool.
    npcs->RecycleAI(officer);  // a mission start clears the city meanwhile
    advance(0.2f);
    EXPECT_FALSE(officer->node()->isActive());
    EXPECT_FALSE(officer->enabled());
    EXPECT_FALSE(officer->handGunState.handGun) << "no gun left the gun pool";
}

TEST_F(PoliceChaseTest, AParkedCarIsRecycledAtHalfTheDistanceOfAChasingOne) {
    AICarPoolController* p = pool();
    // It is the squared distance that is halved, so the reach itself shrinks by the root of two: a
    // squared limit of 10000 would mean 100 for a chasing car and about 70.7 for a parked one.
    const float half = p->policeRecycleSqrDis * 0.5f;
    PoliceCar* parked = police(eng::vec3(std::sqrt(half) + 0.5f, 0.f, 0.f));
    parked->chasingFlag = parked->moveFlag = false;
    parked->chaseDoneFlag = parked->moveDoneFlag = true;
    PoliceCar* chasing = police(eng::vec3(0.f, 0.f, std::sqrt(half) + 20.f));
    // This guards the setup: the chasing car must stand beyond the parked car's limit yet inside
    // its own, or its staying active would prove nothing.
    ASSERT_LT(std::sqrt(half) + 20.f, std::sqrt(p->policeRecycleSqrDis));
    p->enableList = {parked, chasing};
    frame();
    // Both counters are put forward by the same amount so that the recycle check comes due for
    // both cars in the next frame and the distance decides.
    parked->countRecycleTime = chasing->countRecycleTime = 5.f;
    chasing->m_targetAngle = 0.f;
    frame();
    EXPECT_FALSE(parked->node()->isActive());
    EXPECT_EQ(p->policeDisableList.size(), 1u);
    EXPECT_TRUE(chasing->node()->isActive());
}

}  // namespace
}  // namespace city::test
