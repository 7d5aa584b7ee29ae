// The brain: detection, the checks of the gun states and the chase, recycling, the respawns and the
// timer that must not revive a dead or recycled person.
#include <cmath>

#include "game/ai/tests/AIFixture.h"
#include "game/city/GameController.h"
#include "game/city/RoadPointInfo.h"
#include "game/player/PlayerAnimationCtl.h"

namespace city::test {
namespace {

using S = AISTATE;

// Each test switches persons into a state by hand, lets a counted number of checks pass and reads
// the state again.
class BrainTest : public AITest {
  protected:
    // Builds a hostile with a hand gun, or without one when hand is false. The flags are set in
    // the setup callback, while the node is still inactive, so they are in place when its creation
    // runs.
    AIController* gunman(eng::vec3 pos, eng::vec3 fwd, bool hand = true) {
        AIController* ai = npc(pos, fwd, [&](AIController& a) {
            a.attackFlag = true;
            a.attackAIFlag = true;
            a.handGunFlag = hand;
        });
        return ai;
    }
};

// Checks run every second frame, so frames 1 to 9 hold four of them and frame 10 brings the fifth.
// The gunman stands at z 20 facing -z, straight at the player at the origin.
TEST_F(BrainTest, AHostileGunmanSeesThePlayerOnTheFifthCheckInsideTheConeAndReach) {
    AIController* ai = gunman(eng::vec3(0.f, 0.f, 20.f), eng::vec3(0.f, 0.f, -1.f));
    ai->ChangeState(S::WALK);
    for (int f = 1; f <= 9; ++f) {
        frame();
        ASSERT_EQ(state(ai), S::WALK) << "frame " << f;
    }
    frame();
    EXPECT_EQ(state(ai), S::HANDGUN) << "the fifth check, frame 10";
}

// Each row breaks one condition and leaves the others met: 26 m is too far though dead ahead, 10 /
// 10 lies exactly on the edge of the cone, and the last is 20 m away but faces +z, away from the
// player.
TEST_F(BrainTest, APlayerOutOfReachOnTheConeEdgeOrBehindIsNotSeen) {
    struct Case {
        const char* what;
        eng::vec3 pos, fwd;
    } cases[] = {{"26 m ahead", {0.f, 0.f, -26.f}, {0.f, 0.f, 1.f}},
                 {"|x| / z exactly 1", {-10.f, 0.f, -10.f}, {0.f, 0.f, 1.f}},
                 {"behind", {0.f, 0.f, 20.f}, {0.f, 0.f, 1.f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AIController* ai = gunman(c.pos, c.fwd);
        // Walking a patrol leg straight ahead, so the facing holds.
        ai->fightingStateCurPoint = world().create("Patrol")->add<RoadPointInfo>();
        // The target lies 100 m along the facing, far more than the 0.48 s of twelve checks can
        // cover, so no new leg begins.
        ai->moveTarget = c.pos + c.fwd * 100.f;
        ai->ChangeState(S::WALK);
        checks(12);
        EXPECT_EQ(state(ai), S::WALK);
        // The rows share one world, so the finished person is switched off before the next one is
        // made.
        ai->node()->setOwnActive(false);
    }
}

// Eight metres head-on is well inside the reach and cone of the gunman test, so staying in WALK
// comes down to the missing gun and the player's CAR state.
TEST_F(BrainTest, AnUnarmedHostileLeavesAPlayerInACarAlone) {
    AIController* ai = gunman(eng::vec3(0.f, 0.f, 8.f), eng::vec3(0.f, 0.f, -1.f), false);
    player->curState = PLAYERSTATE::CAR;
    ai->ChangeState(S::WALK);
    checks(12);
    EXPECT_EQ(state(ai), S::WALK);
}

TEST_F(BrainTest, AGuardAtItsPostSeesOnlyToFifteenMetres) {
    // The distances bracket the limit, and both are nearer than the 20 m at which a walking gunman
    // sees the player, so the shorter sight belongs to the guard.
    for (auto [z, expected] : {std::pair{14.f, S::HANDGUN}, {16.f, S::IDLE}}) {
        SCOPED_TRACE(z);
        AIController* ai = gunman(eng::vec3(0.f, 0.f, z), eng::vec3(0.f, 0.f, -1.f));
        ai->fightModeStandFlag = true;
        ai->ChangeState(S::IDLE);
        // One check more than the five that detection took above, which gives the guard at 14 m
        // time to draw.
        checks(6);
        EXPECT_EQ(state(ai), expected);
        ai->node()->setOwnActive(false);
    }
}

// Two separate limits keep a gunman from flickering between shooting and chasing. Between 10 and
// 14 m the result depends on the state he came from: HANDGUN holds at 12 m, while RUN holds at
// 10.5 m.
TEST_F(BrainTest, GunmenKeepShootingWithinFourteenMetresAndTakeTheGunBackWithinTen) {
    struct Case {
        S from;
        float distance;
        S expected;
    } cases[] = {{S::HANDGUN, 12.f, S::HANDGUN},
                 {S::HANDGUN, 15.f, S::RUN},
                 {S::RUN, 9.9f, S::HANDGUN},
                 {S::RUN, 10.5f, S::RUN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        AIController* ai = gunman(eng::vec3(0.f, 0.f, c.distance), eng::vec3(0.f, 0.f, -1.f));
        ai->ChangeState(c.from);
        // A single check settles these changes, unlike first sight, which takes five.
        checks(1);
        EXPECT_EQ(state(ai), c.expected);
        ai->node()->setOwnActive(false);
    }
}

TEST_F(BrainTest, ADeadPlayerSendsGunmenAndBoxersBack) {
    player->curState = PLAYERSTATE::DIE;
    // The two guns fall back differently: the machine gun to WALK, the hand gun to IDLE. Each
    // person carries only the gun of its starting state.
    for (auto [from, to] : {std::pair{S::MACHINEGUN, S::WALK}, {S::HANDGUN, S::IDLE}}) {
        AIController* ai = npc(eng::vec3(0.f, 0.f, 5.f));
        ai->machineGunFlag = from == S::MACHINEGUN;
        ai->handGunFlag = from == S::HANDGUN;
        ai->ChangeState(from);
        checks(1);
        EXPECT_EQ(state(ai), to);
        ai->node()->setOwnActive(false);
    }

    // A boxer walks off a second later, once for every check that saw the player dead.
    AIController* boxer = npc(eng::vec3(0.f, 0.f, 5.f));
    boxer->ChangeState(S::FIGHTREADY);
    // The first check, at about 0.04 s, starts a one second timer, so at 0.96 s the boxer still
    // stands and by 1.04 s he has left.
    advance(0.96f);
    EXPECT_EQ(state(boxer), S::FIGHTREADY);
    EXPECT_TRUE(boxer->hasPending("InvokeChangeWalk"));
    advance(0.08f);
    EXPECT_EQ(state(boxer), S::WALK);
    // At about 1.54 s the queued timers are still firing 0.04 s apart. Each one enters WALK afresh
    // and zeroes sumTime, which therefore stays below 0.05.
    advance(0.5f);
    EXPECT_LT(boxer->walkState.sumTime, 0.05f) << "later timers enter WALK again";
    // The last timer was queued just before the first one fired at about 1.04 s, so it runs out
    // near 2.04 s. At 2.44 s sumTime has had about 0.4 s to grow.
    advance(0.9f);
    EXPECT_FALSE(boxer->hasPending("InvokeChangeWalk"));
    EXPECT_GT(boxer->walkState.sumTime, 0.3f) << "and none after the last";
}

TEST_F(BrainTest, AChaseGivenUpReturnsToTheSidewalkOrToThePool) {
    makeStraightRoad(0.f, 0.f, 20.f, 5);
    NPCPoolController* pool = makeNpcPool();
    auto* anim = player->node()->add<PlayerAnimationCtl>();
    player->animaCtl = anim;

    AIController* walker = npc(eng::vec3(60.f, 0.f, 30.f));
    // The walker still has a road point, so giving up the chase points it back there.
    walker->curRoadPoint = road->PointAt(3);
    walker->ChangeState(S::RUN);
    // Written after the switch to RUN, so nothing done on entry can overwrite it. From x 60 back
    // to x 9 is 51 m.
    walker->chasingStartPos = eng::vec3(9.f, 0.f, 30.f);  // 51 m behind
    putOut(pool, walker);
    checks(1);
    EXPECT_FALSE(walker->chasingStartFlag);
    EXPECT_EQ(walker->moveTarget, road->PointAt(3)->position);
    EXPECT_EQ(state(walker), S::IDLE);

    // A hand-gunner dropped its sidewalk point when it drew: it goes back to the pool.
    AIController* gunner = gunman(eng::vec3(60.f, 0.f, -30.f), eng::vec3(0.f, 0.f, 1.f));
    gunner->curRoadPoint = road->PointAt(3);
    gunner->ChangeState(S::HANDGUN);
    EXPECT_EQ(gunner->curRoadPoint, nullptr);
    // The detour through HANDGUN matters: it clears the road point, and the chase then ends with
    // nowhere on the street to return to.
    gunner->ChangeState(S::RUN);
    gunner->chasingStartPos = eng::vec3(9.f, 0.f, -30.f);
    putOut(pool, gunner);
    // The player is aiming at this gunner, so recycling him must also release the target and the
    // aim flag.
    player->fireTarget = gunner;
    anim->needToAimFlag = true;
    checks(1);
    EXPECT_FALSE(gunner->node()->isActive());
    // Either list will do; the test asks only that he was filed for reuse.
    EXPECT_TRUE(std::find(pool->ganstarWhiteList.begin(), pool->ganstarWhiteList.end(), gunner) !=
                    pool->ganstarWhiteList.end() ||
                std::find(pool->normalWhiteList.begin(), pool->normalWhiteList.end(), gunner) !=
                    pool->normalWhiteList.end());
    EXPECT_EQ(player->fireTarget.get(), nullptr);
    EXPECT_FALSE(anim->needToAimFlag);
}

// Everyone stands 90 units out, past the pool's radius of 80 (6400 is its square), so distance
// alone would recycle each row. Being hostile spares a person in SURVIVAL but not in GUNKILLING,
// and being the fire target spares one in NORMAL.
TEST_F(BrainTest, DistanceRecyclingSparesTheTargetAndTheHostilesOfTheArenaMissions) {
    NPCPoolController* pool = makeNpcPool();
    auto* gc = make<GameController>("GameController");
    struct Case {
        const char* what;
        GAMEMODE mode;
        bool hostile, target;
        bool recycled;
    } cases[] = {{"plain", GAMEMODE::NORMAL, false, false, true},
                 {"the fire target", GAMEMODE::NORMAL, false, true, false},
                 {"SURVIVAL hostile", GAMEMODE::SURVIVAL, true, false, false},
                 {"GUNKILLING hostile", GAMEMODE::GUNKILLING, true, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gc->curGameMode = c.mode;
        AIController* ai = npc(eng::vec3(90.f, 0.f, 0.f), eng::vec3(0.f, 0.f, 1.f),
                               [&](AIController& a) { a.attackFlag = c.hostile; });
        ai->ChangeState(S::IDLE);
        ai->standFlag = true;  // no walking off meanwhile
        putOut(pool, ai);
        player->fireTarget = c.target ? ai : nullptr;
        advance(1.1f);
        EXPECT_EQ(!ai->node()->isActive(), c.recycled);
        // A recycled person must leave the list of persons out as well as go inactive; a spared
        // one must do neither.
        EXPECT_EQ(
            std::find(pool->enableAIList.begin(), pool->enableAIList.end(), ai) == pool->enableAIList.end(),
            c.recycled);
        ai->node()->setOwnActive(false);
    }
    player->fireTarget = nullptr;
}

// The two ways of recycling differ in one side effect. RecycleAI clears the player's
// preFireTarget, while SenceRecycle leaves it pointing at a person who is now inactive, so code
// reading that reference cannot assume an active node.
TEST_F(BrainTest, ThePreFireTargetIsForgottenWhenRecycledByDistanceButNotByTheMissionCleanUp) {
    NPCPoolController* pool = makeNpcPool();
    AIController* far = npc(eng::vec3(90.f, 0.f, 0.f));
    putOut(pool, far);
    player->preFireTarget = far;
    far->RecycleAI();
    EXPECT_EQ(player->preFireTarget.get(), nullptr);

    AIController* arena = npc(eng::vec3(90.f, 0.f, 0.f));
    putOut(pool, arena);
    player->preFireTarget = arena;
    arena->SenceRecycle();
    EXPECT_EQ(player->preFireTarget.get(), arena);
    EXPECT_FALSE(arena->node()->isActive());
}

TEST_F(BrainTest, TheDeadGoBackToThePoolAfterThreeSecondsWithTheirGunsReturned) {
    NPCPoolController* pool = makeNpcPool();
    GunPoolList* guns = makeGunPools();
    AIController* ai = gunman(eng::vec3(0.f, 0.f, 12.f), eng::vec3(0.f, 0.f, -1.f));
    putOut(pool, ai);
    ai->ChangeState(S::HANDGUN);
    // Kept as a plain pointer because the state's own reference is expected to be null by the end,
    // when the gun still has to be inspected.
    GunCtl* gun = ai->handGunState.handGun.get();
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->node()->parent(), ai->handGunState.handGunParent.get());
    // The fixture gives 100 health, so 500 kills in one hit.
    ai->healthCtl->Damaged(500.f);
    EXPECT_EQ(state(ai), S::DIE);
    // 2.9 s and then 3.1 s bracket the three second delay.
    advance(2.9f);
    EXPECT_TRUE(ai->node()->isActive());
    advance(0.2f);
    EXPECT_FALSE(ai->node()->isActive());
    EXPECT_EQ(std::count(pool->enableAIList.begin(), pool->enableAIList.end(), ai), 0);
    // The gun must hang under its pool again at local zero, and the state must let go of it;
    // otherwise a reused person could still hold a gun that the pool hands to someone else.
    EXPECT_EQ(gun->node()->parent(), guns->handGunPool->node());
    EXPECT_EQ(gun->node()->localPos(), eng::vec3(0.f));
    EXPECT_EQ(ai->handGunState.handGun.get(), nullptr);
}

// State draw 0 gives IDLE, 1 and 2 give WALK. With three ornaments, draws 0 and 1 show that index
// while 2 and 3 show none; with a single ornament, draw 1 already shows none.
TEST_F(BrainTest, RespawnDrawsItsStateAndAtMostOneOrnament) {
    struct Case {
        int ornaments;
        float stateDraw, ornamentDraw;
        S state;
        int shown;  ///< index of the ornament shown, -1 for none
    } cases[] = {{3, 0.f, 0.f, S::IDLE, 0},  {3, 1.f, 1.f, S::WALK, 1}, {3, 2.f, 2.f, S::WALK, -1},
                 {3, 2.f, 3.f, S::WALK, -1}, {1, 1.f, 0.f, S::WALK, 0}, {1, 1.f, 1.f, S::WALK, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.ornaments << " ornaments, draws " << c.stateDraw << ", " << c.ornamentDraw);
        AIController* ai = npc(eng::vec3(0.f, 0.f, 40.f), eng::vec3(0.f, 0.f, 1.f), [&](AIController& a) {
            for (int i = 0; i < c.ornaments; ++i) a.ornaments.push_back(world().create("Cap", a.node()));
        });
        // Starts inactive, so the check below proves that ResetAI switches the person on.
        ai->node()->setOwnActive(false);
        // The script feeds random draws in the order they are asked for, so ResetAI has to draw
        // the state first and the ornament second. Swapped, the row with draws 1 and 0 would give
        // IDLE instead of WALK.
        eng::rnd().script({c.stateDraw, c.ornamentDraw});
        ai->ResetAI(nullptr, nullptr, eng::vec3(0.f, 0.f, 40.f), false, false, false, false);
        eng::rnd().stopScript();
        EXPECT_TRUE(ai->node()->isActive());
        EXPECT_EQ(state(ai), c.state);
        for (int i = 0; i < c.ornaments; ++i) EXPECT_EQ(ai->ornaments[i]->isActive(), i == c.shown) << i;
    }
}

TEST_F(BrainTest, ARespawnFacesItsPointOrKeepsItsFacingOnThePointItself) {
    makeStraightRoad(0.f, 0.f, 20.f, 3);
    AIController* ai = npc(eng::vec3(0.f, 0.f, 30.f), eng::vec3(1.f, 0.f, 0.f));
    RoadPointNew* p = road->PointAt(1);
    // Placed exactly on its point, the person has no direction toward it, so the +x facing from
    // its creation must survive.
    ai->ResetAI(p, road->PointAt(0), p->position, false, false, false, false);
    EXPECT_NEAR(eng::distance(ai->node()->fwd(), eng::vec3(1.f, 0.f, 0.f)), 0.f, 1e-5f) << "facing kept";
    // Point 1 is at x 20, so from (20, 0, 10) it lies straight along -z.
    ai->ResetAI(p, road->PointAt(0), eng::vec3(20.f, 0.f, 10.f), false, false, false, false);
    EXPECT_NEAR(eng::distance(ai->node()->fwd(), eng::vec3(0.f, 0.f, -1.f)), 0.f, 1e-5f);
    // The target is on the sidewalk of its own side, between the road's two distances.
    const float side = eng::dot(ai->moveTarget - p->position, p->right);
    // A negative value means the side opposite the point's right vector. The target must be 8 to
    // 10 away from the point, with 0.01 of slack for rounding.
    EXPECT_LT(side, -7.99f);
    EXPECT_GT(side, -10.01f);
}

// Both halves let one check see the player dead, which queues the one second walk timer, and then
// change the person's life before the timer is due: first by death, then by recycling and reuse.
TEST_F(BrainTest, AWalkTimerFindsItsPersonDeadOrInANewLifeAndDoesNothing) {
    NPCPoolController* pool = makeNpcPool();
    player->curState = PLAYERSTATE::DIE;
    AIController* ai = npc(eng::vec3(0.f, 0.f, 5.f));
    putOut(pool, ai);
    ai->ChangeState(S::FIGHTREADY);
    checks(1);
    ASSERT_TRUE(ai->hasPending("InvokeChangeWalk"));
    ai->healthCtl->Damaged(500.f);
    // 1.1 s passes the timer's second but not the three seconds after which the dead are recycled,
    // so DIE is still the state to find.
    advance(1.1f);
    EXPECT_EQ(state(ai), S::DIE);

    AIController* runner = npc(eng::vec3(0.f, 0.f, 5.f));
    putOut(pool, runner);
    runner->ChangeState(S::FIGHTREADY);
    checks(1);
    ASSERT_TRUE(runner->hasPending("InvokeChangeWalk"));
    // The player lives again before the reuse, so no later check finds him dead and queues a fresh
    // timer; only an old one could disturb the runner.
    player->curState = PLAYERSTATE::NORMAL;
    runner->ForceRecycleAI();
    // Placed again as a survival attacker, running.
    putOut(pool, runner);
    runner->node()->setActiveTree(true);
    runner->node()->setPos(eng::vec3(0.f, 0.f, 40.f));
    runner->ChangeState(S::RUN);
    // Long enough for the timer of the earlier life to have fired if recycling had not dealt with
    // it.
    advance(1.1f);
    EXPECT_EQ(state(runner), S::RUN);
}

}  // namespace
// The bounds differ by side: a body turned 22 degrees to the right leaves the legs where they are
// and 30 makes them follow, while 22 to the left is already enough.
TEST_F(BrainTest, AMachineGunnerTwistsHisTorsoAgainstHisLegsAndTheLegsFollowPastTheUnevenBounds) {
    makeGunPools();
    AIController* ai = gunman(eng::vec3(0.f, 0.f, 20.f), eng::vec3(0.f, 0.f, -1.f), false);
    ai->machineGunFlag = true;
    ai->ChangeState(S::MACHINEGUN);
    frame();  // the state's first after-frame lines the legs up with the body
    ASSERT_EQ(state(ai), S::MACHINEGUN);
    // Heading in degrees, 0 along +z and growing toward +x; 57.29578 is 180 / pi.
    auto heading = [](eng::vec3 v) { return std::atan2(v.x, v.z) * 57.29578f; };
    const eng::vec3 legs(0.f, 0.f, 1.f);
    struct Case {
        const char* what;
        float body;  // the body's heading, degrees; the legs face 0
        bool playing;
        // The body's heading with its sign changed, as the legs face 0: 15 to the right gives -15.
        // With the clips stopped no twist is applied, whatever the heading.
        float twist;
        bool legsFollow;
    } cases[] = {{"15 to the right", 15.f, true, -15.f, false},
                 {"22 to the right", 22.f, true, -22.f, false},
                 {"22 to the left", -22.f, true, 22.f, true},
                 {"30 to the right", 30.f, true, -30.f, true},
                 {"clips stopped", 30.f, false, 0.f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float h = c.body / 57.29578f;
        ai->node()->setFwd(eng::vec3(std::sin(h), 0.f, std::cos(h)));
        // Set again for each row, because a row in which the legs follow moves the target to the
        // body's forward.
        ai->lowerBodyForward = ai->lowerBodyForwardTarget = legs;
        // From identity, the rotations read back below hold just the twist of this one call.
        ai->rootBone->setLocalRot(eng::identityRot());
        ai->waist->setLocalRot(eng::identityRot());
        // Nothing starts the clips again, so this row has to stay last in the table.
        if (!c.playing) ai->anima->stopAll();
        // Called directly instead of through frame(), so no brain check or movement comes between
        // the setup and the measurement.
        ai->onLateFrame();
        EXPECT_NEAR(ai->lowerBodyDeltaAngle, c.twist, 1e-3f);
        // The hips turn back toward the legs and the waist undoes it for the upper body.
        EXPECT_NEAR(heading(ai->rootBone->localRot() * eng::vec3(0.f, 0.f, 1.f)), c.twist, 1e-3f);
        EXPECT_NEAR(heading(ai->waist->localRot() * eng::vec3(0.f, 0.f, 1.f)), -c.twist, 1e-3f);
        const eng::vec3 target = ai->lowerBodyForwardTarget;
        // Following means that the target has become the body's own forward; otherwise it still
        // points along +z.
        EXPECT_EQ(eng::distance(target, ai->node()->fwd()) < 1e-4f, c.legsFollow);
    }
}

}  // namespace city::test
