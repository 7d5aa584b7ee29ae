// On-foot movement: speeds by stick and state, the one-step velocity chase, frozen input, the shorter-way
// turn, the walk to a get-on point; the blob shadow.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Math.h"
#include "engine/physics/Body.h"
#include "game/gameui/MyVexuJoyStick.h"
#include "game/player/PlayerAnimationCtl.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerMovementCtl.h"
#include "game/player/ShadowFllow.h"
#include "game/player/tests/PlayerFixture.h"

namespace city::test {
namespace {

// Builds one walking player whose controller, movement and animation parts point at each other,
// steered by a stick the tests write to directly. The tests read the result from the body's
// velocity or the node's pose.
class MovementTest : public PlayerTest {
  protected:
    void SetUp() override {
        PlayerTest::SetUp();
        player = makePlayer();
        sphere(player->node());
        body = player->node()->add<eng::Body>();
        // Without gravity the measured velocity has no falling part, so its length can be compared
        // with the walking speed directly.
        body->setGravity(false);
        body->setMass(70.f);
        anim = player->node()->add<PlayerAnimationCtl>();
        pivot = world().create("Pivot");
        pivot->setEuler(eng::vec3(0.f, 90.f, 0.f));  // forward is +x
        stick = make<MyVexuJoyStick>("Stick");
        move = player->node()->add<PlayerMovementCtl>();
        move->joyStick = stick;
        move->camTarget = pivot;
        move->animaCtl = anim;
        move->playerCtl = player;
        player->moveCtl = move;
        player->animaCtl = anim;
    }
    PlayerController* player = nullptr;
    eng::Body* body = nullptr;
    PlayerAnimationCtl* anim = nullptr;
    eng::Node* pivot = nullptr;
    MyVexuJoyStick* stick = nullptr;
    PlayerMovementCtl* move = nullptr;
};

// Speed depends on how far the stick is pushed and on the state: half of one axis gives 1.5, a
// full corner 6, the same corner while aiming only 3, and a full single axis in a fight 2.
TEST_F(MovementTest, SpeedFollowsTheStickAndTheState) {
    struct Case {
        const char* what;
        eng::vec2 stick;
        bool aiming;
        PLAYERSTATE animState;
        float speed;
    } cases[] = {{"half stick", {0.f, 0.5f}, false, PLAYERSTATE::NORMAL, 1.5f},
                 {"corner", {1.f, 1.f}, false, PLAYERSTATE::NORMAL, 6.f},
                 {"aiming", {1.f, 1.f}, true, PLAYERSTATE::HANDGUN, 3.f},
                 {"fight", {0.f, 1.f}, false, PLAYERSTATE::FIGHT, 2.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stick->position = c.stick;
        anim->needToAimFlag = c.aiming;
        anim->curState = c.animState;
        // The cases share one body, so three seconds are given for the velocity of the previous
        // case to fade into the new one before it is measured.
        advance(3.f);
        const eng::vec3 v = body->velocity();
        EXPECT_NEAR(eng::length(v), c.speed, 0.02f);
        // Only a stick without a sideways part points straight along the pivot. Its yaw of 90
        // turns forward into +x, so v.x must then hold the whole speed.
        if (c.stick.x == 0.f) {
            EXPECT_NEAR(v.x, c.speed, 0.02f);  // along the pivot's forward axis
        }
    }
}

TEST_F(MovementTest, OneStepFromRestReachesTheTargetVelocity) {
    move->disableMoveFlag = true;  // the direction set here stays
    move->movingDirection = eng::vec3(0.f, 0.f, 1.f);
    // Both axes at 1 stand for the full corner, hence the target of 6; a single frame from rest
    // must cover all of it.
    move->tempX = move->tempY = 1.f;
    frame();
    EXPECT_NEAR(body->velocity().z, 6.f, 1e-3f);
}

TEST_F(MovementTest, InputIsZeroedInCarDeathAndPunches) {
    struct Case {
        const char* what;
        PLAYERSTATE state;
        bool fight, punched;
    } cases[] = {{"car", PLAYERSTATE::CAR, false, false},
                 {"dead", PLAYERSTATE::DIE, false, false},
                 {"punching", PLAYERSTATE::FIGHT, true, false},
                 {"stunned", PLAYERSTATE::FIGHT, false, true}};
    stick->position = eng::vec2(1.f, 1.f);
    anim->setEnabled(false);  // the flags stand as set; no combo check clears them
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player->curState = c.state;
        anim->fightFlag = c.fight;
        player->punchedFlag = c.punched;
        // Non-zero leftovers make the check mean something: the zeros afterwards show that the
        // frame cleared the values, although the stick is still held in the corner.
        move->tempX = move->tempY = 0.7f;
        frame();
        EXPECT_EQ(move->tempX, 0.f);
        EXPECT_EQ(move->tempY, 0.f);
        EXPECT_EQ(eng::sqrLength(move->movingDirection), 0.f);
    }
}

// The difference is wrapped before the fraction is applied: from 350 to 10 it is +20, and a tenth
// of that gives 352. The result itself is not wrapped, so 0 to 190 ends at -170, and 720 to 0
// stays at 720 because the wrapped difference is 0 whatever the fraction.
TEST_F(MovementTest, TurnTakesTheShorterWay) {
    struct Case {
        float from, to, fraction, expect;
    } cases[] = {{350.f, 10.f, 0.1f, 352.f},
                 {10.f, 350.f, 0.1f, 8.f},
                 {0.f, 180.f, 0.5f, 90.f},
                 {0.f, 190.f, 1.f, -170.f},
                 {720.f, 0.f, 2.f, 720.f}};
    for (const Case& c : cases)
        EXPECT_NEAR(PlayerMovementCtl::TurnToward(c.from, c.to, c.fraction), c.expect, 1e-4f)
            << c.from << " to " << c.to;
    // One physics step facing a direction of travel turns by a tenth of the way.
    move->playerFaceAngle = 350.f;
    // The node's yaw and playerFaceAngle are set to the same 350, so the step starts from one
    // agreed heading.
    player->node()->setEuler(eng::vec3(0.f, 350.f, 0.f));
    move->disableMoveFlag = true;
    // Sine in x and cosine in z make a unit direction with a yaw of 10, so the step repeats the
    // first row of the table: 350 turns to 352.
    move->movingDirection = eng::vec3(std::sin(10.f * eng::kDeg2Rad), 0.f, std::cos(10.f * eng::kDeg2Rad));
    frame();
    EXPECT_NEAR(move->playerFaceAngle, 352.f, 1e-3f);
}

TEST_F(MovementTest, WalkToAGetOnPointEndsCloseWhateverTheHeight) {
    // The point lies 3 below the player, a gap that walking does not close. Arrival can therefore
    // only depend on the distance in x and z, about 4.5 at the start.
    eng::Node* seat = point(eng::vec3(4.f, -3.f, 2.f));
    move->MoveToTarget(seat);
    int arrived = 0;
    for (int i = 0; i < 300; ++i) {
        const bool was = move->moveToTargetFlag;
        frame();
        // Counts the frames in which the flag falls from true to false. Exactly one such change
        // shows that the walk ended and was not started again in the remaining frames.
        arrived += was && !move->moveToTargetFlag;
    }
    EXPECT_EQ(arrived, 1);
    const eng::vec3 d = seat->pos() - player->node()->pos();
    EXPECT_LT(d.x * d.x + d.z * d.z, PlayerMovementCtl::kArriveSqr);
}

TEST_F(MovementTest, ShadowSitsOnTheGroundWithTheParentsYaw) {
    eng::Node* parent = world().create("Walker");
    parent->setPos(eng::vec3(3.f, 7.f, 4.f));
    parent->setEuler(eng::vec3(0.f, 30.f, 0.f));
    eng::Node* shadow = world().create("BlobShadow", parent);
    shadow->add<ShadowFllow>();
    frame();
    // x and z come from the parent, while its height of 7 is replaced by 0.05, just above the
    // ground at 0.
    EXPECT_LT(eng::distance(shadow->pos(), eng::vec3(3.f, 0.05f, 4.f)), 1e-4f);
    EXPECT_NEAR(shadow->euler().y, 30.f, 1e-3f);
    EXPECT_NEAR(shadow->euler().x, 0.f, 1e-3f);
}

}  // namespace
}  // namespace city::test
