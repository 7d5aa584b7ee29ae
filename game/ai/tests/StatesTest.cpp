// The state objects: the gun states' timing, delayed hits and reload listeners, boxing and punches, the
// dodge, the punch that keeps the gun out, and the death clip of small phones.
#include "game/ai/tests/AIFixture.h"
#include "game/foundation/GlobalDefine.h"

namespace city::test {
namespace {

using S = AISTATE;

// Drives single AI people through their state objects against the fixture's player, moving
// simulated time with frame and advance and then reading states, clips, health and positions. The
// waits inside one test add up, so each check belongs to a moment counted from the state change,
// and altering one wait shifts all later ones. Where a result hangs on chance, the random source
// is scripted before the action that draws and released afterwards. Gun tests call makeGunPools
// before entering HANDGUN, because the gun they examine is the one that state then holds.
class StatesTest : public AITest {
  protected:
    // Builds a person who faces -z, towards a player near the origin, and carries a hand gun. The
    // 0.2 s shot interval is the figure the pause and resume timings of the tests rely on.
    AIController* gunman(eng::vec3 pos) {
        return npc(pos, eng::vec3(0.f, 0.f, -1.f), [](AIController& a) {
            a.attackFlag = true;
            a.handGunFlag = true;
            a.gunInfo->shotInterval = 0.2f;
            a.gunInfo->accuracy = 1.f;
            a.gunInfo->damage = 5.f;
        });
    }
    float playerHealth() const { return player->healCtl->healthVal; }
};

TEST_F(StatesTest, AHandGunnerWaitsThenShootsAndItsHitsLandAfterTheFlight) {
    shootablePlayer();
    makeGunPools();
    AIController* ai = gunman(eng::vec3(0.f, 1.3f, 13.f));  // 13 from the player's aim point
    ai->ChangeState(S::HANDGUN);
    GunCtl* gun = ai->handGunState.handGun.get();
    ASSERT_NE(gun, nullptr);
    EXPECT_FLOAT_EQ(gun->gunInfo.shotInterval, 0.2f) << "the stats come from the person's record";
    advance(0.48f);
    EXPECT_EQ(gun->bulletCount, 0) << "no shot in the first half second";
    EXPECT_FALSE(ai->hasPending("BulletAttack"));
    // Taken before the loop, so that it is the health from before the first shot whichever frame
    // fires it.
    const float before = playerHealth();
    double shotAt = -1.;
    // Goes frame by frame to stop on the very frame that schedules the delayed hit. The flight is
    // then measured from there: 13 / 130 = 0.1 s, so 0.06 s is too early and 0.12 s is past it. If
    // ten frames bring no shot, shotAt stays -1 and the assertion below fails.
    for (int i = 0; i < 10 && shotAt < 0.; ++i) {
        frame();
        if (ai->hasPending("BulletAttack")) shotAt = engine->time().now();
    }
    ASSERT_GE(shotAt, 0.5 - 1e-6);
    EXPECT_NEAR(ai->handGunState.hitTime(), 0.1f, 1e-4f) << "13 units at 130";
    advance(0.06f);
    EXPECT_EQ(playerHealth(), before) << "still in flight";
    advance(0.06f);
    EXPECT_LT(playerHealth(), before);

    // Each case sets one condition that must hold fire. The hit pause has an empty clear on
    // purpose: the state itself has to drop damagedFlag, which the check after the loop confirms.
    struct Case {
        const char* what;
        std::function<void()> set, clear;
    } cases[] = {{"reloading", [&] { gun->reloadFlag = true; }, [&] { gun->reloadFlag = false; }},
                 {"hit pause", [&] { ai->damagedFlag = true; }, [] {}},
                 {"player dead", [&] { player->curState = PLAYERSTATE::DIE; },
                  [&] { player->curState = PLAYERSTATE::NORMAL; }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Longer than the 0.2 s interval, so the gun has time to resume firing before the next
        // condition is applied.
        advance(0.3f);
        c.set();
        frame();  // a shot already in the gun's count is counted now
        const int shots = gun->bulletCount;
        gun->countReloadTime = -100.f;  // a reload that does not end by itself
        for (int i = 0; i < 8; ++i) {
            frame();
            EXPECT_EQ(gun->bulletCount, shots);
        }
        gun->countReloadTime = 0.f;
        c.clear();
    }
    EXPECT_FALSE(ai->damagedFlag) << "the hit pause ends after the gun's interval";
}

TEST_F(StatesTest, ABoxerPunchesRightThenLeftAndLandsByItsHitRate) {
    AIController* ai = npc(eng::vec3(0.f, 0.f, 0.9f), eng::vec3(0.f, 0.f, -1.f), [](AIController& a) {
        a.fightReadyState.leftInterval = 0.4f;
        a.fightReadyState.rightInterval = 0.6f;
        a.fightReadyState.hitRate = 7.f;
        a.punchedDamageVal = 10.f;
    });
    // One draw per punch against a hit rate of 7: the first, 3, lands and the second, 8, misses.
    eng::rnd().script({3.f, 8.f});
    ai->ChangeState(S::FIGHTREADY);
    advance(0.38f);
    EXPECT_FALSE(ai->anima->isPlaying("fightPunchR"));
    advance(0.06f);
    EXPECT_TRUE(ai->anima->isPlaying("fightPunchR")) << "the first punch is a right one, after leftInterval";
    const float full = playerHealth();
    // This makes 0.64 s since the state began and the next wait 0.72 s, so the hit must fall
    // between the two, roughly 0.3 s after a punch begun at 0.4 s.
    advance(0.2f);
    EXPECT_EQ(playerHealth(), full) << "lands at half the clip";
    advance(0.08f);
    EXPECT_FLOAT_EQ(playerHealth(), full - 10.f);
    advance(0.5f);
    EXPECT_FLOAT_EQ(playerHealth(), full - 10.f) << "once";
    advance(0.2f);
    EXPECT_TRUE(ai->anima->isPlaying("fightPunchL")) << "the left one 0.6 s later";
    advance(0.14f);
    EXPECT_FLOAT_EQ(playerHealth(), full - 10.f) << "a draw of 8 misses at hit rate 7";
    eng::rnd().stopScript();

    // The two ends of the hit rate need no script, as the outcome is the same for whatever is
    // drawn. With about four punches of 10 in 3 s, the bound of 30 leaves room for one that has
    // not landed yet.
    for (auto [rate, lands] : {std::pair{0.f, false}, {10.f, true}}) {
        SCOPED_TRACE(rate);
        ai->fightReadyState.hitRate = rate;
        player->healCtl->healthVal = 100.f;
        advance(3.f);  // about four punches
        EXPECT_EQ(playerHealth() < 100.f, lands);
        if (lands) {
            EXPECT_LE(playerHealth(), 100.f - 30.f);
        }
    }
}

// The squared distances 0.81, 4 and 6 put the person 0.9, 2 and about 2.45 from the player. He
// starts facing +z, at right angles to the player, so the standing case passes only if he has
// turned.
TEST_F(StatesTest, BoxingStandsWalksOrRunsByTheSquaredDistance) {
    struct Case {
        float d2;
        float speed;
        bool alongSteering;
    } cases[] = {{0.81f, 0.f, false}, {4.f, 1.5f, false}, {6.f, 4.5f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d2);
        AIController* ai = npc(eng::vec3(std::sqrt(c.d2), 0.f, 0.f), eng::vec3(0.f, 0.f, 1.f));
        ai->fightReadyState.boxingWalkSpeed = 1.5f;
        ai->fightReadyState.boxingRunSpeed = 4.5f;
        ai->ChangeState(S::FIGHTREADY);
        checks(1);
        const AIMovementMotor* m = ai->moveMotor.get();
        EXPECT_FLOAT_EQ(m->speed, c.speed);
        const eng::vec3 toPlayer(-1.f, 0.f, 0.f);
        if (c.speed > 0.f) {
            EXPECT_NEAR(eng::distance(m->movementDirection, toPlayer), 0.f, 1e-4f);
        }
        if (c.alongSteering) {
            const eng::vec3 steer = eng::safeNormal(ai->fightReadyState.moveDirection);
            EXPECT_NEAR(eng::distance(m->movementDirection, steer), 0.f, 1e-5f);
        }
        if (c.speed == 0.f) {
            EXPECT_NEAR(eng::distance(ai->anima->node()->fwd(), toPlayer), 0.f, 1e-4f);
        }
        // Takes this person out of the scene so that he does not stand near the next case's
        // person.
        ai->node()->setOwnActive(false);
    }
}

// Times from the start of the dodge are 0.08, 0.70, 0.90 and 1.06 s, on either side of waitTime
// 0.1, moveTime 0.6 and endTime 1. Movement lasts 0.6 - 0.1 = 0.5 s, which at speed 4 takes x from
// 2 to 4. Facing the car along -z, the person has +x on his left, hence a left clip.
TEST_F(StatesTest, ADodgeDivesAwayFromTheCarsLineFacingItThenGoesBack) {
    player->node()->setPos(eng::vec3(50.f, 0.f, 50.f));
    eng::Node* car = world().create("Car");
    AIController* ai = npc(eng::vec3(2.f, 0.f, 3.f), eng::vec3(1.f, 0.f, 0.f), [](AIController& a) {
        a.dodgeState.waitTime = 0.1f;
        a.dodgeState.moveTime = 0.6f;
        a.dodgeState.moveSpeed = 4.f;
        a.dodgeState.endTime = 1.f;
    });
    // Entered first because the dodge ends by going back to the state before it, which the last
    // check expects to be WALK.
    ai->ChangeState(S::WALK);
    ai->dodgeState.carPos = car;
    ai->ChangeState(S::DODGE);
    const std::string& dive = ai->dodgeState.chosenClip();
    EXPECT_TRUE(dive == "dodgeLeft0" || dive == "dodgeLeft1") << dive;
    advance(0.08f);
    EXPECT_NEAR(ai->node()->pos().x, 2.f, 1e-5f) << "waits first";
    advance(0.62f);
    EXPECT_NEAR(ai->node()->pos().x, 4.f, 0.1f) << "0.5 s at 4 along the car's right";
    EXPECT_NEAR(ai->node()->pos().z, 3.f, 1e-5f);
    const float x = ai->node()->pos().x;
    advance(0.2f);
    EXPECT_EQ(ai->node()->pos().x, x) << "no move after moveTime";
    EXPECT_NEAR(eng::distance(ai->node()->fwd(), eng::vec3(0.f, 0.f, -1.f)), 0.f, 1e-3f);
    EXPECT_EQ(state(ai), S::DODGE);
    advance(0.16f);
    EXPECT_EQ(state(ai), S::WALK) << "back to the state before at endTime";
}

TEST_F(StatesTest, APunchDuringTheGunStateKeepsTheSameGunOut) {
    shootablePlayer();
    makeGunPools();
    AIController* ai = gunman(eng::vec3(0.f, 0.f, 8.f));
    ai->ChangeState(S::HANDGUN);
    GunCtl* gun = ai->handGunState.handGun.get();
    ASSERT_NE(gun, nullptr);
    ai->OnPunched(player, 1.f);
    EXPECT_EQ(state(ai), S::PUNCHED);
    EXPECT_TRUE(gun->node()->isActive()) << "no hand-gun exit";
    advance(0.5f);
    EXPECT_EQ(state(ai), S::HANDGUN);
    EXPECT_EQ(ai->handGunState.handGun.get(), gun);
    // Covers the half second a hand gunner waits before the first shot, even if that wait starts
    // afresh after the punch.
    advance(0.6f);
    EXPECT_GT(gun->bulletCount, 0) << "the same gun shoots";
}

TEST_F(StatesTest, APooledGunPlaysTheReloadOfItsCurrentHolderOnly) {
    makeGunPools();
    AIController* a = gunman(eng::vec3(0.f, 0.f, 8.f));
    AIController* b = gunman(eng::vec3(3.f, 0.f, 8.f));
    a->ChangeState(S::HANDGUN);
    GunCtl* gun = a->handGunState.handGun.get();
    // The gun must be back in the pool before b enters HANDGUN, so that b is handed the same one.
    // The listener count of 1 then shows that a's listener went with the return and was not left
    // beside b's.
    a->ReturnGuns();
    b->ChangeState(S::HANDGUN);
    ASSERT_EQ(b->handGunState.handGun.get(), gun);
    EXPECT_EQ(gun->onReload.size(), 1u);
    gun->onReload.raise();
    frame();
    EXPECT_TRUE(b->anima->isPlaying("hgReload"));
    EXPECT_FALSE(a->anima->isPlaying("hgReload"));
}

TEST_F(StatesTest, OnASmallPhoneTheDeadPlayADrawnClipAndTakeNoRagdoll) {
    GlobalDefine::smallPhoneFlag = true;
    // A pool with a usable template is present, so the missing ragdoll at the end comes from the
    // small phone flag and not from an empty pool.
    auto* rags = make<RagDollPool>("RagDollPool");
    rags->normalWhitePreferb = tmplOf("Rag", "");
    AIController* ai = npc(eng::vec3(0.f, 0.f, 8.f));
    // The draw of 1 selects the clip die1. The script is released straight after Damaged, so the
    // clip has to be drawn within that call.
    eng::rnd().script({1.f});
    ai->healthCtl->Damaged(500.f);
    eng::rnd().stopScript();
    frame();
    EXPECT_EQ(state(ai), S::DIE);
    EXPECT_TRUE(ai->anima->isPlaying("die1"));
    EXPECT_EQ(ai->ragDollObj.get(), nullptr);
}

}  // namespace
}  // namespace city::test
