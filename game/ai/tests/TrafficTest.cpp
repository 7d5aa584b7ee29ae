// The traffic driver: target changes on hand-made networks, lanes, red lights, the forward rays with the
// horn and the dodge orders, the motor law and the nose sensor.
#include <cmath>

#include "game/ai/AICarForwardCheck.h"
#include "game/ai/tests/TrafficFixture.h"

namespace city::test {
namespace {

constexpr float kStep = 0.02f;

// A four-way crossing at the origin: the car comes up the south arm (+z); the entry end has the north
// arm's end across (slot 1), the west arm on its left (slot 2) and the east arm on its right (slot 3).
struct Crossing {
    RoadInfoNew *south, *north, *west, *east;
};

class DriverTest : public TrafficTest {
  protected:
    Crossing crossing(bool threeWay = false, bool noAcross = false, bool noRight = false) {
        Crossing c{road("S", {{0, 0, -60}, {0, 0, -35}, {0, 0, -10}}),
                   road("N", {{0, 0, 10}, {0, 0, 35}, {0, 0, 60}}),
                   road("W", {{-10, 0, 0}, {-35, 0, 0}, {-60, 0, 0}}),
                   road("E", {{10, 0, 0}, {35, 0, 0}, {60, 0, 0}})};
        RoadPointNew* entry = pt(c.south, -1);
        entry->crossFlag = true;
        entry->threeCrossFlag = threeWay;
        for (RoadInfoNew* arm : {c.north, c.west, c.east}) pt(arm, 0)->crossFlag = true;
        if (!noAcross) link(c.south, -1, 1, c.north, 0);
        link(c.south, -1, 2, c.west, 0);
        if (!noRight) link(c.south, -1, 3, c.east, 0);
        return c;
    }
    /// A car standing on its lane target of cur, facing +z, so the next change is due.
    AIsystem_script* levelWith(RoadPointNew* cur, RoadPointNew* prev, int lane) {
        AIsystem_script* c = car(eng::vec3(0.f));
        aim(c, cur, prev, lane, lane == 0 ? 1.75f : 5.25f);
        c->node()->setPos(c->target);
        return c;
    }
};

TEST_F(DriverTest, AnInnerPointLeadsOnAwayFromThePointItCameFrom) {
    RoadInfoNew* r = road("R", {{0, 0, 0}, {0, 0, 25}, {0, 0, 50}});
    AIsystem_script* c = levelWith(pt(r, 1), pt(r, 0), 0);
    c->ChangeTarget();
    EXPECT_EQ(c->CurrentTarget, pt(r, 2));
    EXPECT_EQ(c->PrevTarget, pt(r, 1));

    AIsystem_script* back = levelWith(pt(r, 1), pt(r, 2), 0);
    back->ChangeTarget();
    EXPECT_EQ(back->CurrentTarget, pt(r, 0));
}

TEST_F(DriverTest, NothingChangesUntilTheCarIsLevelWithItsTarget) {
    RoadInfoNew* r = road("R", {{0, 0, 0}, {0, 0, 25}, {0, 0, 50}});
    AIsystem_script* c = levelWith(pt(r, 1), pt(r, 0), 0);
    c->node()->setPos(c->target - eng::vec3(0.f, 0.f, 2.6f));
    c->ChangeTarget();
    EXPECT_EQ(c->CurrentTarget, pt(r, 1));
}

// A car that braked for a car ahead may stand past its target point (no target change while it brakes).
// Moving on, it takes the next point and keeps facing its way; it used to aim back at the point behind it,
// and a stop right after left its motor turning it round to face the queue behind.
TEST_F(DriverTest, ACarStandingPastItsTargetMovesOnWithoutTurningRound) {
    for (const float past : {2.4f, 4.f}) {
        RoadInfoNew* r = road("R", {{0, 0, 0}, {0, 0, 25}, {0, 0, 50}, {0, 0, 75}});
        AIsystem_script* c = car(eng::vec3(0.f));
        aim(c, pt(r, 1), pt(r, 0));
        c->node()->setPos(c->target + eng::vec3(0.f, 0.f, past));
        c->moveFlag = true;
        eng::Node* ahead =
            box("CarAhead", c->node()->pos() + eng::vec3(0.f, 0.6f, 8.f), "Car", eng::vec3(2.f, 1.4f, 4.f));
        frame();
        EXPECT_EQ(c->CurrentTarget, pt(r, 2)) << past << " past";
        EXPECT_GT(c->moveDirection.z, 0.99f) << past << " past";
        advance(1.f);
        EXPECT_TRUE(c->obstacleFlag) << past << " past";
        EXPECT_GT(c->node()->fwd().z, 0.99f) << past << " past: the car turned round";
        world().destroyLater(c->node());
        world().destroyLater(ahead);
        frame();
    }
}

TEST_F(DriverTest, ADeadEndKeepsTheTargetsInsteadOfReadingNone) {
    RoadInfoNew* r = road("R", {{0, 0, 0}, {0, 0, 25}, {0, 0, 50}});
    AIsystem_script* c = levelWith(pt(r, 2), pt(r, 1), 0);  // the end joins nothing: slot 1 empty
    c->ChangeTarget();
    EXPECT_EQ(c->CurrentTarget, pt(r, 2));
    EXPECT_EQ(c->PrevTarget, pt(r, 1));
}

TEST_F(DriverTest, LaneOneDropsToLaneZeroOntoAOneWayRoad) {
    AICarPoolController* p = pool();
    RoadInfoNew* a = road("A", {{0, 0, 0}, {0, 0, 25}, {0, 0, 50}});
    RoadInfoNew* oneWay = road("B", {{0, 0, 50}, {0, 0, 75}, {0, 0, 100}}, true);
    link(a, -1, 1, oneWay, 0);
    struct Row {
        int lane;
        float offset;
    };
    for (const Row row : {Row{1, 5.25f}, Row{0, 1.75f}}) {
        AIsystem_script* c = levelWith(pt(a, -1), pt(a, 1), row.lane);
        c->ChangeTarget();
        EXPECT_EQ(c->CurrentTarget, pt(oneWay, 0));
        EXPECT_EQ(c->offsetindex, 0) << "lane " << row.lane;
        EXPECT_FLOAT_EQ(c->offsetvalue, p->roadLane[0]) << "lane " << row.lane;
    }
}

TEST_F(DriverTest, ACrossingEntryChoosesItsExitByTheLightAndTheLane) {
    struct Row {
        const char* name;
        bool threeWay, noAcross, strait;
        int lane;
        int exitRoad;  // 0 north (slot 1), 1 west (slot 2), 2 east (slot 3)
    };
    const Row rows[] = {
        {"four-way, straight flag", false, false, true, 1, 0},
        {"four-way, turn in lane 1", false, false, false, 1, 2},
        {"four-way, turn in lane 0", false, false, false, 0, 1},
        {"three-way, across present", true, false, false, 0, 0},
        {"three-way, across empty, lane 0", true, true, false, 0, 1},
        {"three-way, across empty, lane 1", true, true, false, 1, 2},
    };
    for (const Row& row : rows) {
        Crossing x = crossing(row.threeWay, row.noAcross);
        light(true, true, row.strait);
        AIsystem_script* c = levelWith(pt(x.south, -1), pt(x.south, 1), row.lane);
        const long before = AIsystem_script::crossEntries;
        c->ChangeTarget();
        RoadInfoNew* exits[] = {x.north, x.west, x.east};
        EXPECT_EQ(c->CurrentTarget, pt(exits[row.exitRoad], 0)) << row.name;
        EXPECT_EQ(c->PrevTarget, pt(x.south, -1)) << row.name;
        EXPECT_EQ(AIsystem_script::crossEntries, before + 1) << row.name;
    }
}

TEST_F(DriverTest, AnEmptyExitKeepsTheEntryAndTheNextChangeCountsAsInside) {
    Crossing x = crossing(true, true, true);  // lane 1 turns right into nothing
    light(true, true, false);
    AIsystem_script* c = levelWith(pt(x.south, -1), pt(x.south, 1), 1);
    c->ChangeTarget();
    EXPECT_EQ(c->CurrentTarget, pt(x.south, -1));
    EXPECT_EQ(c->PrevTarget, pt(x.south, -1));
    // Both targets are crossing ends now: the first slot on the same road is taken.
    c->node()->setPos(c->target);
    c->ChangeTarget();
    EXPECT_EQ(c->CurrentTarget, pt(x.south, 1));
}

TEST_F(DriverTest, InsideACrossingTheExitEndLeadsOnAlongItsOwnRoad) {
    Crossing x = crossing();
    AIsystem_script* c = levelWith(pt(x.north, 0), pt(x.south, -1), 0);
    c->ChangeTarget();
    EXPECT_EQ(c->CurrentTarget, pt(x.north, 1));
}

TEST_F(DriverTest, TheLaneTargetKeepsToTheSameSideOfTheDirectionOfTravel) {
    RoadInfoNew* r = road("R", {{0, 0, 0}, {0, 0, 25}});
    RoadPointNew* p = pt(r, 0);
    ASSERT_EQ(p->right, eng::vec3(1.f, 0.f, 0.f));
    struct Row {
        float z;
        eng::vec3 expected;
    };
    for (const Row row : {Row{-10.f, {2.f, 0.f, 0.f}}, Row{10.f, {-2.f, 0.f, 0.f}}}) {
        AIsystem_script* c = car(eng::vec3(0.f, 0.f, row.z));
        aim(c, p, pt(r, 1), 0, 2.f);
        EXPECT_NEAR(eng::distance(c->target, row.expected), 0.f, 1e-5f) << "car at z " << row.z;
    }
}

TEST_F(DriverTest, ARedLightHoldsTheCarUntilARayCastAfterItTurns) {
    Crossing x = crossing();
    pt(x.south, -1)->nsDirectionFlag = true;
    LightSystemNew* l = light(false, true, true);
    AIsystem_script* c = car(eng::vec3(0.f, 0.f, -90.f));  // 80 from the entry point
    aim(c, pt(x.south, -1), pt(x.south, 1));
    c->moveFlag = true;
    c->speed = 5.f;
    frame();
    EXPECT_TRUE(c->obstacleFlag);
    EXPECT_LT(c->speed, 5.f);
    advance(1.f);
    EXPECT_TRUE(c->obstacleFlag);
    EXPECT_FLOAT_EQ(c->speed, 0.f);

    l->nsPassFlag = true;
    c->countRayTime = 0.f;
    frame();
    EXPECT_TRUE(c->obstacleFlag) << "moved in the frame the light turned";
    int frames = 1;
    while (c->obstacleFlag && frames < 20) {
        frame();
        ++frames;
    }
    EXPECT_FALSE(c->obstacleFlag);
    EXPECT_EQ(frames, 6) << "the first cast after 0.1 s";
    EXPECT_GT(c->speed, 0.f);
}

TEST_F(DriverTest, ACarAlreadyInsideTheCrossingIsNeverHeld) {
    Crossing x = crossing();
    pt(x.north, 0)->nsDirectionFlag = true;
    light(false, false, true);
    AIsystem_script* c = car(eng::vec3(0.f, 0.f, 5.f));
    aim(c, pt(x.north, 0), pt(x.south, -1));
    c->moveFlag = true;
    c->speed = 5.f;
    advance(0.5f);
    EXPECT_FALSE(c->obstacleFlag);
    EXPECT_GT(c->speed, 5.f);
}

// A three-way crossing at the origin with arms north, east and west: from the north end slot 2 (left) is
// the east end and slot 3 the west end; from the east end slot 1 (across) is the west end.
struct ThreeWay {
    RoadInfoNew *north, *east, *west;
};

class CrossingTrafficTest : public DriverTest {
  protected:
    ThreeWay threeWay() {
        ThreeWay x{road("N", {{0, 0, 10}, {0, 0, 35}, {0, 0, 60}}),
                   road("E", {{10, 0, 0}, {35, 0, 0}, {60, 0, 0}}),
                   road("W", {{-10, 0, 0}, {-35, 0, 0}, {-60, 0, 0}})};
        for (RoadInfoNew* arm : {x.north, x.east, x.west}) {
            pt(arm, 0)->crossFlag = true;
            pt(arm, 0)->threeCrossFlag = true;
        }
        link(x.north, 0, 2, x.east, 0);
        link(x.north, 0, 3, x.west, 0);
        link(x.east, 0, 1, x.west, 0);
        link(x.east, 0, 3, x.north, 0);
        link(x.west, 0, 1, x.east, 0);
        link(x.west, 0, 2, x.north, 0);
        return x;
    }
    /// A driving car at pos facing fwd on (cur, prev), entered its crossing as the order-th car.
    AIsystem_script* driving(eng::vec3 pos, eng::vec3 fwd, RoadPointNew* cur, RoadPointNew* prev,
                             long order) {
        AIsystem_script* c = car(pos, eng::safeNormal(fwd));
        aim(c, cur, prev);
        c->moveFlag = true;
        c->crossingOrder = order;
        return c;
    }
};

// One car turning left from the north arm into the east exit stands facing one that entered after it from
// the east end and crosses westward; each has the other's body on its rays, so both used to stand for good.
// The first one in drives on; the later one waits for it.
TEST_F(CrossingTrafficTest, TheFirstCarInDrivesOnPastALaterOneThatWaitsForIt) {
    ThreeWay x = threeWay();
    AIsystem_script* turning =
        driving({-1.2f, 0.f, 3.5f}, {0.5f, 0.f, -0.866f}, pt(x.east, 0), pt(x.north, 0), 1);
    AIsystem_script* across = driving({3.4f, 0.f, 1.75f}, {-1.f, 0.f, 0.f}, pt(x.west, 0), pt(x.east, 0), 2);
    across->SendRay();
    turning->SendRay();
    ASSERT_TRUE(across->obstacleFlag) << "the later car must see the first one";
    EXPECT_FALSE(turning->obstacleFlag);
    const eng::vec3 from = turning->node()->pos();
    advance(2.f);
    EXPECT_GT(turning->speed, 1.5f);
    EXPECT_GT(eng::distance(turning->node()->pos(), from), 0.5f);
    EXPECT_TRUE(across->obstacleFlag) << "the later car lost sight of the first one and drove into it";
    advance(16.f);
    EXPECT_TRUE(!turning->InsideCrossing() && turning->CurrentTarget->roadInfo.get() == x.east)
        << "the first car never left the crossing";
    EXPECT_TRUE(!across->InsideCrossing() && across->CurrentTarget->roadInfo.get() == x.west)
        << "the later car never left the crossing";
}

TEST_F(CrossingTrafficTest, ACarWaitingForOneTakenBackIntoThePoolDrivesOn) {
    ThreeWay x = threeWay();
    AIsystem_script* turning =
        driving({-1.2f, 0.f, 3.5f}, {0.5f, 0.f, -0.866f}, pt(x.east, 0), pt(x.north, 0), 1);
    AIsystem_script* across = driving({3.4f, 0.f, 1.75f}, {-1.f, 0.f, 0.f}, pt(x.west, 0), pt(x.east, 0), 2);
    across->SendRay();
    ASSERT_TRUE(across->obstacleFlag);
    turning->node()->setActiveTree(false);
    frame();
    across->SendRay();
    EXPECT_FALSE(across->obstacleFlag);
}

TEST_F(CrossingTrafficTest, InsideACrossingACarStillStopsForWhatIsInItsWay) {
    ThreeWay x = threeWay();
    struct Row {
        const char* name;
        RoadPointNew *cur, *prev;  // of the car seen ahead
        long order;
        bool seesIt;  // the car seen stands facing the seeing one, its rays on it
        bool stops;
    };
    // The seeing car turns from the north end into the east exit and entered as the second car.
    const Row rows[] = {
        {"a later car crossing its path, waiting for it", pt(x.west, 0), pt(x.east, 0), 3, true, false},
        {"a later car crossing its path, not seeing it", pt(x.west, 0), pt(x.east, 0), 3, false, true},
        {"an earlier car crossing its path, waiting for it", pt(x.west, 0), pt(x.east, 0), 1, true, true},
        {"a later car through its own exit, waiting for it", pt(x.east, 0), pt(x.west, 0), 3, true, true},
        {"a car at another arm's stop line, waiting for it", pt(x.west, 0), pt(x.west, 1), 3, true, true},
        {"a car out on its exit road", pt(x.east, 1), pt(x.east, 0), 3, true, true},
    };
    for (const Row& row : rows) {
        AIsystem_script* seer = driving({0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, pt(x.east, 0), pt(x.north, 0), 2);
        AIsystem_script* seen =
            driving({5.f, 0.f, 0.f}, {row.seesIt ? -1.f : 0.f, 0.f, row.seesIt ? 0.f : 1.f}, row.cur,
                    row.prev, row.order);
        seen->SendRay();
        ASSERT_EQ(seen->obstacleFlag, row.seesIt) << row.name;
        seer->SendRay();
        EXPECT_EQ(seer->obstacleFlag, row.stops) << row.name;
        world().destroyLater(seer->node());
        world().destroyLater(seen->node());
        frame();
    }
}

TEST_F(DriverTest, TheHornSoundsOnceForThePlayerAheadAndNeverForAParkedCar) {
    AudioController* a = audio();
    box("PlayerBody", eng::vec3(0.f, 0.6f, 15.f), "Player", eng::vec3(4.f, 2.f, 1.f));
    AIsystem_script* c = car(eng::vec3(0.f, 0.f, 10.f));
    c->moveFlag = true;
    c->SendRay();
    EXPECT_TRUE(c->obstacleFlag);
    EXPECT_TRUE(played(a->audioCarAlarm));
    c->SendRay();
    EXPECT_TRUE(c->obstacleFlag);
    EXPECT_FALSE(played(a->audioCarAlarm)) << "second cast in a row";

    AIsystem_script* parked = car(eng::vec3(0.f, 0.f, 10.f));
    parked->SendRay();
    parked->SendRay();
    EXPECT_TRUE(parked->obstacleFlag);
    EXPECT_FALSE(played(a->audioCarAlarm));
}

TEST_F(DriverTest, APedestrianAheadIsToldToJumpAsideOnlyWhenItMatters) {
    struct Row {
        const char* name;
        eng::vec3 velocity;  // squared speeds of exactly 1.9 and 2.0 in floats
        bool facesCar;
        bool alreadyDodging;
        bool ordered;
    };
    const Row rows[] = {
        {"squared speed 1.9", {0.f, 0.f, 1.3784048f}, true, false, false},
        {"squared speed 2.0", {1.f, 0.f, 1.f}, true, false, true},
        {"already in DODGE", {0.f, 0.f, 2.f}, true, true, false},
        {"car behind his body", {0.f, 0.f, 2.f}, false, false, false},
    };
    float x = 0.f;
    for (const Row& row : rows) {
        x += 20.f;
        AIController* ai =
            npc(eng::vec3(x, 0.f, 5.f), eng::vec3(0.f, 0.f, row.facesCar ? -1.f : 1.f),
                [](AIController& p) { p.node()->add<eng::BoxShape>()->setSize(eng::vec3(2.f, 1.8f, 0.6f)); });
        frame();
        AIsystem_script* c = car(eng::vec3(x, 0.f, 0.f));
        if (row.alreadyDodging) ai->ChangeState(AISTATE::DODGE);
        ai->dodgeState.carPos = nullptr;
        c->node()->find<eng::Body>()->setVelocity(row.velocity);
        c->SendRay();
        EXPECT_TRUE(c->obstacleFlag) << row.name;
        EXPECT_EQ(ai->dodgeState.carPos.get() == c->node(), row.ordered) << row.name;
        if (!row.alreadyDodging) {
            EXPECT_EQ(state(ai) == AISTATE::DODGE, row.ordered) << row.name;
        }
    }
}

TEST_F(DriverTest, ThePlayerAtTheWheelMakesAWomanScream) {
    AudioController* a = audio();
    AIController* ai = npc(eng::vec3(0.f, 0.f, 5.f), eng::vec3(0.f, 0.f, -1.f), [](AIController& p) {
        p.type = NPCTYPE::NORMALWOMEN;
        p.node()->add<eng::BoxShape>()->setSize(eng::vec3(2.f, 1.8f, 0.6f));
    });
    frame();
    AIsystem_script* c = car(eng::vec3(0.f), eng::vec3(0.f, 0.f, 1.f), true);
    player->car = c->node()->find<VechicleController>();
    c->node()->find<eng::Body>()->setVelocity(eng::vec3(0.f, 0.f, 3.f));
    c->SendRay();
    EXPECT_EQ(state(ai), AISTATE::DODGE);
    EXPECT_TRUE(played(a->audioWomenScream));
    EXPECT_FALSE(played(a->audioManScream));
}

TEST_F(DriverTest, AnotherDriversCarMakesNobodyScream) {
    AudioController* a = audio();
    AIController* ai = npc(eng::vec3(0.f, 0.f, 5.f), eng::vec3(0.f, 0.f, -1.f), [](AIController& p) {
        p.node()->add<eng::BoxShape>()->setSize(eng::vec3(2.f, 1.8f, 0.6f));
    });
    frame();
    AIsystem_script* c = car(eng::vec3(0.f), eng::vec3(0.f, 0.f, 1.f), true);
    c->node()->find<VechicleController>()->setEnabled(true);  // enabled, but not the player's car
    c->node()->find<eng::Body>()->setVelocity(eng::vec3(0.f, 0.f, 3.f));
    c->SendRay();
    EXPECT_EQ(state(ai), AISTATE::DODGE);
    EXPECT_FALSE(played(a->audioManScream));
}

TEST_F(DriverTest, TheMotorReplacesTheYawRateOutsideItsDeadBand) {
    struct Row {
        float degrees;
        float rate;
    };
    float x = 0.f;
    for (const Row row : {Row{0.9f, 0.f}, Row{1.f, 2.f * kStep}, Row{-45.f, -90.f * kStep}}) {
        eng::Node* n = world().create("Motor");
        n->setPos(eng::vec3(x += 10.f, 0.f, 0.f));
        auto* b = n->add<eng::Body>();
        b->setGravity(false);
        n->add<eng::BoxShape>();
        auto* m = n->add<AICarMotor>();
        frame();
        b->setAngularVelocityRad(eng::vec3(0.f, 3.f, 0.f));
        const float a = row.degrees * 3.14159265f / 180.f;
        m->movementDirection = eng::vec3(std::sin(a), 0.f, std::cos(a));
        m->onStep();
        EXPECT_NEAR(b->angularVelocityRad().y, row.rate, 1e-4f) << row.degrees << " degrees";
        EXPECT_NEAR(AICarMotor::AngleAroundAxis(n->fwd(), m->movementDirection, eng::vec3(0, 1, 0)),
                    row.degrees, 1e-3f);
    }
}

TEST_F(DriverTest, TheMotorPullsTheVelocityTowardTheWantedOneBySnappyness) {
    eng::Node* n = world().create("Motor");
    auto* b = n->add<eng::Body>();
    b->setGravity(false);
    n->add<eng::BoxShape>();
    auto* m = n->add<AICarMotor>();
    m->snappyness = 2.f;
    frame();
    m->movementDirection = eng::vec3(1.f, 0.f, 0.f);
    m->speed = 10.f;
    frame();
    // One step of 10 × snappyness along x; none across or up.
    EXPECT_NEAR(b->velocity().x, 10.f * 2.f * kStep, 1e-3f);
    EXPECT_NEAR(b->velocity().y, 0.f, 1e-5f);
    EXPECT_NEAR(b->velocity().z, 0.f, 1e-5f);
    // A zero direction stops the turning.
    b->setAngularVelocityRad(eng::vec3(0.f, 2.f, 0.f));
    m->movementDirection = eng::vec3(0.f);
    m->onStep();
    EXPECT_EQ(b->angularVelocityRad(), eng::vec3(0.f));
}

// A car handed out again is placed on another road facing another way: the motion of its last life must not
// carry it sideways off its new lane.
TEST_F(DriverTest, ACarHandedOutAgainStartsAtRest) {
    AIsystem_script* c = car(eng::vec3(0.f));
    frame();
    eng::Body* b = c->node()->find<eng::Body>();
    b->setVelocity(eng::vec3(0.f, 0.f, 13.f));
    b->setAngularVelocityRad(eng::vec3(0.f, 1.5f, 0.f));
    c->node()->setActiveTree(false);
    frame();
    c->ResetCar();
    c->node()->setPos(eng::vec3(100.f, 0.f, 0.f));
    c->node()->setFwd(eng::vec3(-1.f, 0.f, 0.f));
    EXPECT_EQ(b->velocity(), eng::vec3(0.f));
    EXPECT_EQ(b->angularVelocityRad(), eng::vec3(0.f));
    frame();
    EXPECT_NEAR(c->node()->pos().z, 0.f, 1e-4f);
}

TEST_F(DriverTest, TheNoseSensorCountsOnlyWhatEnteredAndNeverGoesBelowZero) {
    AIsystem_script* c = car(eng::vec3(0.f));
    auto* nose = world().create("NoseTrigger", c->node())->add<AICarForwardCheck>();
    nose->aiCar = c;
    eng::Node* other = box("Other", eng::vec3(50.f, 0.f, 0.f), "Car");
    eng::Node* stranger = box("Stranger", eng::vec3(60.f, 0.f, 0.f), "Car");
    eng::Node* floorNode = box("Ground", eng::vec3(70.f, 0.f, 0.f), "Floor");
    nose->Enter(floorNode);
    EXPECT_FALSE(c->isbrake);
    nose->Enter(other);
    EXPECT_TRUE(c->isbrake);
    nose->Leave(other);
    EXPECT_FALSE(c->isbrake);
    nose->Leave(other);
    nose->RemoveDisappearObj(stranger);
    EXPECT_EQ(nose->count, 0);
    nose->Enter(other);
    EXPECT_EQ(nose->count, 1);
    EXPECT_TRUE(c->isbrake);
}

}  // namespace
}  // namespace city::test
