// The player on foot: weapon switching, punches and shots with their delays, hits taken, death and respawn,
// the wall marker.
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/audio/Sound.h"
#include "engine/audio/Voice.h"
#include "engine/physics/Body.h"
#include "engine/physics/Contact.h"
#include "game/ai/AIController.h"
#include "game/city/GameController.h"
#include "game/player/HealthController.h"
#include "game/player/PlayerAnimationCtl.h"
#include "game/player/PlayerController.h"
#include "game/player/VechicleController.h"
#include "game/player/tests/PlayerFixture.h"

namespace city::test {
namespace {

// Sets up a player with animation, two voices and a punch accuracy of 100, and offers guns and
// targets to aim at. Tests set flags and states straight on these objects, then call the button or
// hit handlers and step time to let delayed calls run.
class PlayerControllerTest : public PlayerTest {
  protected:
    void SetUp() override {
        PlayerTest::SetUp();
        makePool(24);
        engine->addModule(std::make_unique<eng::Audio>());
        GlobalInf::soundFlag = true;
        eng::Node* root = world().create("Audio");
        ac = root->add<AudioController>();
        ac->audioReload = voice(root, "reload", false);
        ac->audioMachineGun = voice(root, "mg", true);
        player = makePlayer();
        anim = player->node()->add<PlayerAnimationCtl>();
        player->animaCtl = anim;
        player->fightAccuracy = 100.f;
        // A lethal hit reaches OnDie only through this event, so without the subscription the
        // death tests would kill the health but leave the player's state as it was.
        player->healCtl->OnDestroy.add(player, &PlayerController::OnDie);
    }
    void TearDown() override {
        // The instance pointer is static and would outlast the node it points to, so it is cleared
        // before the base class takes the world down.
        AudioController::instance = nullptr;
        PlayerTest::TearDown();
    }
    // Gives the voice real samples to play, so that isPlaying can tell a started voice from a
    // stopped one. The gun's voice loops and would go on until something stops it.
    static eng::Voice* voice(eng::Node* root, const char* name, bool loop) {
        eng::Voice* v = root->world().create(name, root)->add<eng::Voice>();
        std::vector<float> pcm(eng::Sound::kRate * 2, 0.1f);
        v->setSound(eng::Sound::fromSamples(pcm));
        v->setLoop(loop);
        return v;
    }
    // A gun with 12 rounds loaded, 45 in reserve and a ceiling of 50; the respawn test works out
    // its numbers from these. The shot mask holds only the AI layer, the one person() puts its
    // targets on.
    GunCtl* playerGun(GUNNAME kind) {
        GunCtl* g = makeGun(true, kind);
        g->gunInfo.bulletNum = g->gunInfo.curBulletNum = 12;
        g->gunInfo.restBulletNum = 45;
        g->gunInfo.maxBulletNum = 50;
        g->gunInfo.shotInterval = 0.1f;
        g->gunInfo.reloadTime = 1.f;
        g->gunInfo.damage = 25.f;
        g->gunInfo.accuracy = 1.f;
        g->gunShotLayer = eng::LayerMask::of({"AI"});
        g->onReloadDone.add(player, &PlayerController::OnReloadDone);
        return g;
    }
    // The health is added before the AIController, whose healthCtl is read by taken() without
    // being assigned here. With 1000 health a target outlives the hits of these tests, so the
    // damage can be read as a plain difference.
    AIController* person(eng::vec3 pos) {
        eng::Node* n = box("Person", pos, "AI");
        auto* h = n->add<HealthController>();
        h->maxHealthVal = h->healthVal = 1000.f;
        return n->add<AIController>();
    }
    /// Damage a person has taken.
    static float taken(const AIController* t) { return t->healthCtl->maxHealthVal - t->healthCtl->healthVal; }
    AudioController* ac = nullptr;
    PlayerController* player = nullptr;
    PlayerAnimationCtl* anim = nullptr;
};

// The states form a ring: right goes from NORMAL to the hand gun, the machine gun and back, left
// goes the other way, and guns not owned are skipped. FIGHT counts as NORMAL, so left from FIGHT
// with both guns gives the machine gun. The reload sound is expected only when the switch ends on
// a gun.
TEST_F(PlayerControllerTest, WeaponSwitchingFollowsTheGunsOwned) {
    using S = PLAYERSTATE;
    struct Case {
        bool hand, machine;
        S from;
        bool left;
        S to;
        bool reload;
    } cases[] = {
        {true, true, S::NORMAL, true, S::MACHINEGUN, true},
        {true, true, S::NORMAL, false, S::HANDGUN, true},
        {true, true, S::HANDGUN, true, S::NORMAL, false},
        {true, true, S::HANDGUN, false, S::MACHINEGUN, true},
        {true, true, S::MACHINEGUN, true, S::HANDGUN, true},
        {true, true, S::MACHINEGUN, false, S::NORMAL, false},
        {true, false, S::NORMAL, true, S::HANDGUN, true},
        {true, false, S::HANDGUN, false, S::NORMAL, false},
        {false, false, S::NORMAL, true, S::NORMAL, false},
        {false, false, S::NORMAL, false, S::NORMAL, false},
        {false, false, S::FIGHT, true, S::NORMAL, false},
        {true, true, S::FIGHT, true, S::MACHINEGUN, true},
    };
    GunCtl* hand = playerGun(GUNNAME::HANDGUN);
    GunCtl* machine = playerGun(GUNNAME::MACHINEGUN);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.from) << (c.left ? " left" : " right") << " hand " << c.hand
                                        << " machine " << c.machine);
        player->gun = c.hand ? hand : nullptr;
        player->machineGun = c.machine ? machine : nullptr;
        player->curState = c.from;
        // Each row starts with the reload voice silent and the machine gun voice running, so the
        // checks below show what this one switch started and stopped.
        ac->audioReload->stop();
        ac->play(AudioType::MACHINE_GUN);
        player->OnChangeState(c.left);
        EXPECT_EQ(player->curState, c.to);
        EXPECT_EQ(ac->audioReload->isPlaying(), c.reload);
        EXPECT_FALSE(ac->audioMachineGun->isPlaying());
        if (c.from == S::FIGHT) {
            // The fight is not remembered as the earlier state; NORMAL stands in for it.
            EXPECT_EQ(player->preState, S::NORMAL);
        }
        EXPECT_EQ(anim->curState, c.to);
    }
}

// The rows set the reach between 1.7 and 1.8 and show that accuracy 0 misses even at a distance of
// 1. A miss still enters FIGHT and takes the target; only the damage stays away.
TEST_F(PlayerControllerTest, PunchLandsOnATargetInReachAfterItsDelay) {
    struct Case {
        float distance, accuracy;
        bool lands;
    } cases[] = {{1.7f, 100.f, true}, {1.8f, 100.f, false}, {1.f, 0.f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        AIController* t = person(eng::vec3(c.distance, 0.f, 0.f));
        // The previous row left the player in FIGHT, so each row begins again from NORMAL.
        player->ChangeState(PLAYERSTATE::NORMAL);
        player->fightAccuracy = c.accuracy;
        player->preFireTarget = t;
        eng::rnd().script({0.99f});  // a draw of 0 out of 0..99
        player->OnClickPlayer_BoxingBtn();
        EXPECT_EQ(player->curState, PLAYERSTATE::FIGHT);
        EXPECT_EQ(player->fireTarget.get(), t);
        EXPECT_FALSE(player->fightReadyFlag);
        // Up to 0.19 s nothing may land, and the next frame brings the total to 0.21 s, which
        // places the hit between the two.
        advance(0.19f);
        EXPECT_EQ(taken(t), 0.f);
        frame(0.02f);
        EXPECT_FLOAT_EQ(taken(t), c.lands ? player->punchDamageVal : 0.f);
        // Waiting for the re-arming is also what lets the next row punch, since a press while
        // fightReadyFlag is false is ignored.
        advance(0.5f);  // re-armed
        EXPECT_TRUE(player->fightReadyFlag);
        eng::rnd().stopScript();
    }
}

// Each row breaks one condition for a punch and leaves the others met. The target stands at 1,
// well within reach, so distance cannot be the reason for the refusal.
TEST_F(PlayerControllerTest, PunchPressIsIgnoredWhileStunnedNotReadyOrArmed) {
    AIController* t = person(eng::vec3(1.f, 0.f, 0.f));
    player->preFireTarget = t;
    struct Case {
        const char* what;
        bool punched, shotted, ready;
        PLAYERSTATE state;
    } cases[] = {{"punched", true, false, true, PLAYERSTATE::NORMAL},
                 {"shot", false, true, true, PLAYERSTATE::NORMAL},
                 {"not ready", false, false, false, PLAYERSTATE::FIGHT},
                 {"hand gun", false, false, true, PLAYERSTATE::HANDGUN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player->punchedFlag = c.punched;
        player->shottedFlag = c.shotted;
        player->fightReadyFlag = c.ready;
        player->curState = c.state;
        player->OnClickPlayer_BoxingBtn();
        EXPECT_EQ(player->curState, c.state);
        // An unchanged state is not enough: a refused press must not leave a delayed punch behind
        // either.
        EXPECT_FALSE(player->hasPending("OnPunchDone"));
    }
}

TEST_F(PlayerControllerTest, HeldShotAimsFirstThenHitsAfterTheFlightTime) {
    GunCtl* g = playerGun(GUNNAME::HANDGUN);
    player->gun = g;
    player->ChangeState(PLAYERSTATE::HANDGUN);
    AIController* t = person(eng::vec3(0.f, 0.f, 13.f));
    player->preFireTarget = t;
    // Set by hand to say that the arm is on target, so the only thing holding back the first shot
    // is the time spent aiming.
    anim->aimConditionFlag = true;
    double firstShot = -1;
    std::vector<double> hits;
    float firstDamage = -1.f;
    for (int i = 0; i < 60; ++i) {  // 1.2 s held
        // Read before the press, so damage done in this pass of the loop is counted whether the
        // press or the frame caused it.
        const float before = taken(t);
        player->OnPlayer_ShotBtnPress();
        if (firstShot < 0 && g->shotFlag) firstShot = engine->time().now();
        if (i == 0) {
            EXPECT_TRUE(anim->needToAimFlag);
            EXPECT_FALSE(g->shotFlag);  // the first frame only aims
        }
        frame();
        if (taken(t) > before) {
            hits.push_back(engine->time().now());
            // Only the first hit is kept, because the button stays held and later shots add more
            // damage to the same target.
            if (firstDamage < 0.f) firstDamage = taken(t) - before;
        }
    }
    ASSERT_GE(firstShot, 0.);
    // The first shot may come no earlier than 0.5 s; the tiny allowance covers the rounding of
    // summed frame times.
    EXPECT_GE(firstShot, 0.5 - 1e-6);
    ASSERT_FALSE(hits.empty());
    // 13 / 130 gives a flight of 0.1 s. The hit is noticed only at the end of a frame, so the
    // tolerance is one frame of 0.02 s and a little more.
    EXPECT_NEAR(hits.front() - firstShot, 0.1, 0.021);  // 13 units at 130
    EXPECT_FLOAT_EQ(firstDamage, 25.f);

    // Without the arm on target nothing more fires.
    anim->aimConditionFlag = false;
    // The pause is far longer than the gun's shotInterval of 0.1 s, so the interval cannot be what
    // stops the next shot. shotFlag is then cleared by hand so that a new shot would show.
    advance(0.5f);
    g->shotFlag = false;
    player->OnPlayer_ShotBtnPress();
    EXPECT_FALSE(g->shotFlag);
}

// An empty machine gun still goes through the motions of a shot, so shotFlag is set, but no damage
// may be scheduled. The hitTargetFlag left at true is the trap: trusting it without looking at the
// rounds would queue a hit.
TEST_F(PlayerControllerTest, MachineGunWithNothingLoadedSchedulesNoHit) {
    GunCtl* m = playerGun(GUNNAME::MACHINEGUN);
    player->machineGun = m;
    player->ChangeState(PLAYERSTATE::MACHINEGUN);
    AIController* t = person(eng::vec3(0.f, 0.f, 13.f));
    player->fireTarget = t;
    anim->needToAimFlag = anim->aimConditionFlag = true;
    m->gunInfo.curBulletNum = 0;
    m->hitTargetFlag = true;  // left from the last shot
    player->OnPlayer_ShotBtnPress();
    EXPECT_TRUE(m->shotFlag);
    EXPECT_FALSE(player->hasPending("OnBulletAttack"));
}

TEST_F(PlayerControllerTest, DelayedHitOnAPooledTargetDoesNothing) {
    AIController* t = person(eng::vec3(0.f, 0.f, 13.f));
    player->lastHitTarget = t;
    player->hitDamage = 10.f;
    // Switching the node off imitates a target returned to its pool while the bullet was in
    // flight. The delayed call is made directly, with the target and damage it would have found.
    t->node()->setOwnActive(false);
    player->OnBulletAttack();
    EXPECT_EQ(taken(t), 0.f);
    player->lastHitTarget = nullptr;
    // The target may also be gone altogether; the call must then return without touching it.
    player->OnBulletAttack();
}

// The state decides who pays for a shot of 10: the player on foot drops from 100 to 90, in a car
// the vehicle takes the 10, and in DIE nobody does. The shooter becomes the fire target only when
// the player is on foot and can see them.
TEST_F(PlayerControllerTest, NpcShotHurtsOnFootHitsTheVehicleInACarAndNothingWhenDead) {
    struct RecordingCar : VechicleController {
        // Only adds up the amounts, so the test sees exactly what was passed on without any real
        // vehicle damage.
        void Damage(float v) override { taken += v; }
        float taken = 0.f;
    };
    auto* carNode = world().create("Car");
    // The node owns the component from here on; the pointer kept is only for reading the total and
    // for handing to the player.
    auto* vehicle = static_cast<RecordingCar*>(carNode->addComp(std::make_unique<RecordingCar>()));
    AIController* shooter = person(eng::vec3(5.f, 0.f, 0.f));
    // The on-screen test reads a flag that outlives this test's frame.
    static bool visible;
    visible = true;
    CitySenceController::isOnScreen = [](const AIController&) { return visible; };
    struct Case {
        const char* what;
        PLAYERSTATE state;
        bool inCar, visible;
        float health, carDamage;
        bool adopted;
    } cases[] = {{"on foot, visible", PLAYERSTATE::NORMAL, false, true, 90.f, 0.f, true},
                 {"on foot, unseen", PLAYERSTATE::HANDGUN, false, false, 90.f, 0.f, false},
                 {"in a car", PLAYERSTATE::CAR, true, true, 100.f, 10.f, false},
                 {"dead", PLAYERSTATE::DIE, false, true, 100.f, 0.f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player->healCtl->healthVal = 100.f;
        player->curState = c.state;
        player->car = c.inCar ? static_cast<VechicleController*>(vehicle) : nullptr;
        // The rows share one player and one car, so the traces of the previous shot are wiped
        // before each new one.
        player->fireTarget = nullptr;
        player->shottedFlag = false;
        vehicle->taken = 0.f;
        visible = c.visible;
        player->OnShotted(10.f, shooter);
        EXPECT_FLOAT_EQ(player->healCtl->healthVal, c.health);
        EXPECT_FLOAT_EQ(vehicle->taken, c.carDamage);
        // The stun goes with the player's own loss of health; a shot caught by the vehicle does
        // not set it.
        EXPECT_EQ(player->shottedFlag, c.health < 100.f);
        EXPECT_EQ(player->fireTarget.get() == shooter, c.adopted);
        // Being shot must not change the state, so a player with the hand gun out keeps it.
        EXPECT_EQ(player->curState, c.state);
    }
    // The hook is static, so it is taken out again here; otherwise later tests would go on using
    // this test's answer.
    CitySenceController::isOnScreen = nullptr;
}

// Adds a game controller with the current mode and a body whose gravity shows death and revival,
// and counts both of the player's events.
class DeathTest : public PlayerControllerTest {
  protected:
    void SetUp() override {
        PlayerControllerTest::SetUp();
        gc = make<GameController>("GameController");
        body = player->node()->add<eng::Body>();
        sphere(player->node());
        player->onPlayerDie.add([this] { ++dies; });
        player->resetSence.add([this] { ++resets; });
    }
    GameController* gc = nullptr;
    eng::Body* body = nullptr;
    int dies = 0, resets = 0;
};

// The reset comes about 4 s after the death, and only if the mode at death was not NORMAL and is
// still the current one. Dying in DELIVER and leaving it during the wait gives no reset.
TEST_F(DeathTest, ResetSenceOnlyForADeathInTheModeStillCurrent) {
    struct Case {
        GAMEMODE atDeath, after;
        int resets;
    } cases[] = {{GAMEMODE::NORMAL, GAMEMODE::NORMAL, 0},
                 {GAMEMODE::DELIVER, GAMEMODE::DELIVER, 1},
                 {GAMEMODE::DELIVER, GAMEMODE::NORMAL, 0}};
    for (const Case& c : cases) {
        dies = resets = 0;
        gc->curGameMode = c.atDeath;
        player->healCtl->Damaged(500.f);
        EXPECT_EQ(player->curState, PLAYERSTATE::DIE);
        EXPECT_EQ(dies, 1);
        EXPECT_FALSE(body->usesGravity());
        // Changed after the death but before the delay runs out, so the delayed call has to
        // compare the two modes.
        gc->curGameMode = c.after;
        advance(3.99f);
        EXPECT_EQ(resets, 0);
        frame(0.02f);
        EXPECT_EQ(resets, c.resets);
        // One more second shows that the reset does not repeat.
        advance(1.f);
        EXPECT_EQ(resets, c.resets);
        // The death has saved 0 as the shared health, and the revival takes the player's health
        // from there, so a full value is put in first.
        GlobalInf::playerHealthVal = 100;
        player->ResetPlayer();
        EXPECT_EQ(player->curState, PLAYERSTATE::NORMAL);
        EXPECT_TRUE(body->usesGravity());
        EXPECT_FALSE(player->healCtl->isDead);
    }
    // Hits in DIE are ignored.
    player->healCtl->Damaged(500.f);
    // Taken after the killing hit, so the comparison shows that the punch changes nothing more.
    const float h = player->healCtl->healthVal;
    player->OnPunched(10.f, nullptr);
    EXPECT_FALSE(player->punchedFlag);
    EXPECT_FLOAT_EQ(player->healCtl->healthVal, h);
}

// Respawning drops the reload under way and fills the magazine to 12. The reserve is then held to
// maxBulletNum less the loaded rounds: 50 - 12 = 38, so 45 is cut to 38.
TEST_F(DeathTest, RespawnRestoresTheMagazineAndCapsTheReserve) {
    GunCtl* g = playerGun(GUNNAME::HANDGUN);
    player->gun = g;
    g->bulletCount = 5;
    g->reloadFlag = true;
    player->healCtl->Damaged(500.f);
    GlobalInf::playerHealthVal = 100;
    player->ResetPlayer();
    EXPECT_EQ(g->bulletCount, 0);
    EXPECT_FALSE(g->reloadFlag);
    EXPECT_EQ(g->loadedLeft(), 12);
    EXPECT_EQ(g->gunInfo.restBulletNum, 38);
}

// The marker is driven by a count of touching walls, not by the last contact. Both wall layers
// count and the floor does not; the marker hangs under the player while shown and is detached once
// the count is back at 0.
TEST_F(PlayerControllerTest, TwoWallContactsKeepTheMarkerUntilBothEnd) {
    eng::Node* marker = world().create("Marker");
    marker->setOwnActive(false);
    player->occlusion = marker;
    eng::Node* wallA = box("WallA", eng::vec3(0.f, 0.f, 5.f), "PlayerWall");
    eng::Node* wallB = box("WallB", eng::vec3(5.f, 0.f, 0.f), "OutSideWall");
    eng::Node* floor = box("Floor", eng::vec3(0.f, -5.f, 0.f), "Floor");
    auto contact = [](eng::Node* n) {
        eng::Contact c;
        c.otherNode = n;
        return c;
    };
    player->onContactBegin(contact(floor));
    EXPECT_FALSE(marker->ownActive());
    player->onContactBegin(contact(wallA));
    player->onContactBegin(contact(wallB));
    EXPECT_TRUE(marker->ownActive());
    EXPECT_EQ(marker->parent(), player->node());
    player->onContactEnd(contact(wallA));
    EXPECT_TRUE(marker->ownActive());
    player->onContactEnd(contact(wallB));
    EXPECT_FALSE(marker->ownActive());
    EXPECT_EQ(marker->parent(), nullptr);
    // An end without a matching begin must leave the count at 0. At -1 the next wall would only
    // bring it back to 0, and the count would no longer match the walls touched.
    player->onContactEnd(contact(wallB));
    EXPECT_EQ(player->occlusionCount, 0);
}

}  // namespace
}  // namespace city::test
