// Steering: the wall slide, the sidewalk walk with its dead ends, the chase, the attack path, the motor.
#include "engine/physics/Body.h"
#include "engine/physics/CapsuleShape.h"
#include "game/ai/tests/AIFixture.h"
#include "game/city/RoadPointInfo.h"

namespace city::test {
namespace {

using S = AISTATE;

class SteeringTest : public AITest {
  protected:
    /// A path point of the older graph at pos facing +z (right +x).
    RoadPointInfo* pathPoint(eng::vec3 pos) {
        eng::Node* n = world().create("PathPoint");
        n->setPos(pos);
        return n->add<RoadPointInfo>();
    }
    eng::Node* wall(eng::vec3 pos, float yaw) {
        eng::Node* n = box("Wall", pos, "BUILDING", eng::vec3(1.f, 4.f, 20.f));
        n->setEuler(eng::vec3(0.f, yaw, 0.f));
        return n;
    }
};

TEST_F(SteeringTest, AWalkerSlidesAlongAWallTheWayCloserToItsHeadingAndKeepsToIt) {
    AIController* ai = npc(eng::vec3(0.f), eng::vec3(1.f, 0.f, 0.f),
                           [](AIController& a) { a.aiDetectLayer = eng::LayerMask::of({"BUILDING"}); });
    // A patrol leg keeps the target where it is set.
    ai->fightingStateCurPoint = pathPoint(eng::vec3(0.f, 0.f, 100.f));
    ai->moveTarget = eng::vec3(10.f, 0.f, 2.f);               // heading (1, 0, 0.2)
    eng::Node* first = wall(eng::vec3(1.5f, 0.f, 0.f), 0.f);  // face at x 1, normal (-1, 0, 0)
    ai->ChangeState(S::WALK);                                 // the next steering casts at once
    ai->AI();
    EXPECT_NEAR(eng::distance(ai->steerDir(), eng::vec3(0.f, 0.f, 1.f)), 0.f, 1e-4f);
    EXPECT_NEAR(eng::distance(ai->preNormal(), eng::vec3(-1.f, 0.f, 0.f)), 0.f, 1e-4f);

    // Nearly the same wall, normal (-0.995, 0, 0.1): the slide direction chosen is kept.
    first->setOwnActive(false);
    wall(eng::vec3(1.5f, 0.f, 0.f), std::asin(0.1f) * 57.29578f);
    ai->ChangeState(S::WALK);
    ai->moveTarget = eng::vec3(10.f, 0.f, -2.f);  // would now pick the other way on a new wall
    ai->AI();
    EXPECT_NEAR(eng::distance(ai->steerDir(), eng::vec3(0.f, 0.f, 1.f)), 0.f, 1e-4f);
    EXPECT_NEAR(eng::distance(ai->preNormal(), eng::vec3(-1.f, 0.f, 0.f)), 0.f, 1e-4f) << "not a new wall";
}

TEST_F(SteeringTest, APedestrianAtItsPointWalksOnOrIdlesOnItsOwnSidewalk) {
    makeStraightRoad(0.f, 0.f, 20.f, 5);  // points at x 0..80, right (0, 0, -1), sidewalks 8 to 10 out
    struct Case {
        float linkDraw, sideDraw, idleDraw;
        S state;
    } cases[] = {{0.f, 9.f, 4.f, S::IDLE}, {0.f, 8.f, 3.f, S::WALK}};  // a scripted float draw is the value
    for (const Case& c : cases) {
        SCOPED_TRACE(c.idleDraw);
        AIController* ai = npc(eng::vec3(40.9f, 0.f, 9.f), eng::vec3(1.f, 0.f, 0.f));  // left of the road
        ai->curRoadPoint = road->PointAt(2);
        ai->preRoadPoint = road->PointAt(1);
        ai->ChangeState(S::WALK);
        eng::rnd().script({c.linkDraw, c.sideDraw, c.idleDraw});
        ai->CheckPassWayPoint();
        eng::rnd().stopScript();
        EXPECT_EQ(ai->curRoadPoint, road->PointAt(3)) << "never the point it came from";
        EXPECT_EQ(ai->preRoadPoint, road->PointAt(2));
        EXPECT_NEAR(eng::distance(ai->moveTarget, eng::vec3(60.f, 0.f, c.sideDraw)), 0.f, 1e-4f)
            << "its own side";
        EXPECT_EQ(state(ai), c.state);
        ai->node()->setOwnActive(false);
    }
    // Not yet within 1 along the point's axis: nothing changes.
    AIController* ai = npc(eng::vec3(38.9f, 0.f, 9.f), eng::vec3(1.f, 0.f, 0.f));
    ai->curRoadPoint = road->PointAt(2);
    ai->moveTarget = eng::vec3(40.f, 0.f, 9.f);
    ai->CheckPassWayPoint();
    EXPECT_EQ(ai->curRoadPoint, road->PointAt(2));
}

TEST_F(SteeringTest, ADeadEndTurnsBackAndAPointWithNoWayLeavesThePersonStanding) {
    makeStraightRoad(0.f, 0.f, 20.f, 3);
    AIController* back = npc(eng::vec3(0.5f, 0.f, 9.f), eng::vec3(-1.f, 0.f, 0.f));
    back->curRoadPoint = road->PointAt(0);  // its only link leads back to point 1
    back->preRoadPoint = road->PointAt(1);
    back->ChangeState(S::WALK);
    back->CheckPassWayPoint();
    EXPECT_EQ(back->curRoadPoint, road->PointAt(1));
    EXPECT_FALSE(back->stranded());

    road->PointAt(2)->linkPoint.assign(4, LinkPoint());  // an end whose links all lead nowhere
    AIController* lost = npc(eng::vec3(40.5f, 0.f, 9.f), eng::vec3(1.f, 0.f, 0.f));
    lost->curRoadPoint = road->PointAt(2);
    lost->preRoadPoint = nullptr;
    lost->ChangeState(S::WALK);
    lost->CheckPassWayPoint();
    EXPECT_EQ(state(lost), S::IDLE);
    EXPECT_TRUE(lost->stranded());
    advance(4.f);
    EXPECT_EQ(state(lost), S::IDLE) << "and stays";
    EXPECT_TRUE(std::isfinite(lost->moveTarget.x));
}

TEST_F(SteeringTest, DuringAChaseTheWalkerHeadsForThePlayerEvenOnASidewalk) {
    makeStraightRoad(0.f, 0.f, 20.f, 3);
    player->node()->setPos(eng::vec3(5.f, 0.f, 30.f));
    AIController* ai = npc(eng::vec3(20.f, 0.f, 9.f), eng::vec3(1.f, 0.f, 0.f));
    ai->curRoadPoint = road->PointAt(1);
    ai->chasingStartFlag = true;
    ai->CheckPassWayPoint();
    EXPECT_EQ(ai->moveTarget, eng::vec3(5.f, 0.f, 30.f));
}

TEST_F(SteeringTest, ASurvivalAttackerRunsItsPathPointByPointThenAtThePlayer) {
    RoadPointInfo* a = pathPoint(eng::vec3(0.f, 0.f, 30.f));
    RoadPointInfo* b = pathPoint(eng::vec3(0.f, 0.f, 20.f));
    a->linkPoint.push_back(b);
    for (auto [dis, advances] : {std::pair{1.9f, true}, {2.1f, false}}) {
        SCOPED_TRACE(dis);
        AIController* ai = npc(eng::vec3(dis, 0.f, 30.f), eng::vec3(0.f, 0.f, -1.f));
        ai->runStateCurPoint = a;
        ai->moveTarget = a->node()->pos();
        ai->RunStateCheckPassWayPoint();
        EXPECT_EQ(ai->runStateCurPoint.get(), advances ? b : a);
        if (advances) {
            EXPECT_NEAR(ai->moveTarget.z, 20.f, 1e-5f);
            EXPECT_LE(std::fabs(ai->moveTarget.x), 2.f) << "a drawn offset along the point's right";
            EXPECT_EQ(ai->chasingStartPos, ai->node()->pos());
        }
        ai->node()->setOwnActive(false);
    }
    AIController* last = npc(eng::vec3(0.f, 0.f, 21.f), eng::vec3(0.f, 0.f, -1.f));
    last->runStateCurPoint = b;
    last->moveTarget = b->node()->pos();
    last->RunStateCheckPassWayPoint();
    EXPECT_EQ(last->moveTarget, player->node()->pos());
    EXPECT_EQ(last->runStateCurPoint.get(), nullptr);
}

TEST_F(SteeringTest, AGuardAtAPatrolPointWithoutALinkStaysThere) {
    RoadPointInfo* post = pathPoint(eng::vec3(5.f, 0.f, 7.f));
    AIController* ai = npc(eng::vec3(5.f, 0.f, 7.5f), eng::vec3(0.f, 0.f, 1.f));
    ai->fightingStateCurPoint = post;
    EXPECT_EQ(ai->GetNextFightingStatePoint(), eng::vec3(5.f, 0.f, 7.f));
    EXPECT_EQ(ai->fightingStateCurPoint.get(), post);
}

TEST_F(SteeringTest, TheMotorSquaresTheDirectionLengthBrakesOnlyHorizontallyAndNeverSpins) {
    eng::Node* n = world().create("Mover");
    n->setPos(eng::vec3(0.f, 5.f, 0.f));
    auto* body = n->add<eng::Body>();
    n->add<eng::BoxShape>();
    auto* m = n->add<AIMovementMotor>();
    m->movementDirection = eng::vec3(0.5f, 0.f, 0.f);
    m->speed = 4.f;
    frame();
    EXPECT_NEAR(eng::length(m->targetVelocity()), 1.f, 1e-5f) << "length 0.5 gives a quarter of the speed";

    m->movementDirection = eng::vec3(0.f);
    body->setVelocity(eng::vec3(3.f, -2.f, 0.f));
    body->setAngularVelocityRad(eng::vec3(0.f, 5.f, 0.f));
    frame();
    EXPECT_EQ(m->deltaVelocity().y, 0.f) << "the fall is left to gravity";
    EXPECT_LT(body->velocity().x, 3.f);
    EXPECT_LT(body->velocity().y, -2.f);
    EXPECT_EQ(body->angularVelocityRad(), eng::vec3(0.f));
}

// A car's knock may tip a person over within a physics step; nothing turns him about a level axis again, so
// the motor stands him up at his heading (lying on his side he would never walk on, and the traffic would
// wait behind him).
TEST_F(SteeringTest, TheMotorStandsAKnockedOverPersonUpAtHisHeading) {
    struct Row {
        eng::vec3 fwd, up, heading;
    };
    const Row rows[] = {
        {{0.6f, 0.f, 0.8f}, {0.f, 1.f, 0.f}, {0.6f, 0.f, 0.8f}},  // upright: left as he is
        {{0.f, 0.f, 1.f}, {-1.f, 0.f, 0.f}, {0.f, 0.f, 1.f}},     // on his side
        {{0.f, -1.f, 0.f}, {0.f, 0.f, 1.f}, {0.f, 0.f, 1.f}},     // face down: he faces where his head lay
        {{0.f, 0.5f, 0.866f}, {0.f, 0.866f, -0.5f}, {0.f, 0.f, 1.f}},  // tipped 30 degrees back
    };
    for (const Row& r : rows) {
        eng::Node* n = world().create("Person");
        n->setPos(eng::vec3(0.f, 0.f, 0.f));
        n->setRot(eng::lookRotation(r.fwd, r.up));
        n->add<eng::Body>()->setGravity(false);
        n->add<eng::CapsuleShape>();
        n->add<AIMovementMotor>();
        frame();
        EXPECT_NEAR(eng::dot(n->up(), eng::vec3(0.f, 1.f, 0.f)), 1.f, 1e-4f) << r.up.x << "," << r.up.z;
        EXPECT_NEAR(eng::dot(n->fwd(), r.heading), 1.f, 1e-4f) << r.up.x << "," << r.up.z;
        world().destroyLater(n);
        frame();
    }
}

}  // namespace
}  // namespace city::test
