// Guns: the magazine and reserve through reloads, the rate gate, the hit decision and the NPC gun's reload.
#include <gtest/gtest.h>

#include "game/ai/AIController.h"
#include "game/player/GunInfoList.h"
#include "game/player/PlayerAnimationCtl.h"
#include "game/player/PlayerController.h"
#include "game/player/VechicleController.h"
#include "game/player/tests/PlayerFixture.h"

namespace city::test {
namespace {

// Fires guns shot by shot and checks the magazine, the reserve, the timing and what each shot
// decides it has hit. A player's gun loads from a limited reserve and saves its total, while an
// NPC's gun only counts shots towards its next reload. Tracers come from one shared pool, which
// the fixture fills before any gun is made. Most tests step the gun by whole frames, because the
// gate between two shots opens only as time passes, and chance is scripted where the accuracy roll
// matters.
class GunTest : public PlayerTest {
  protected:
    void SetUp() override {
        PlayerTest::SetUp();
        makePool(24);
        // The gun indices also pick the store entries that the reload test clears and reads back,
        // 1 for the handgun and 2 for the machine gun.
        GlobalInf::handgunIndex = 1;
        GlobalInf::machineGunIndex = 2;
    }
};

TEST_F(GunTest, ReloadsRefillFromTheReserveAndSaveTheTotal) {
    struct Case {
        GUNNAME kind;
        // The first row empties 12 rounds, and the reload can give only the 5 in reserve. The
        // second fires 3, so the button takes 3 of the 40, leaving 37, and saves 12 + 37 = 49. The
        // third has a full magazine, so the button does nothing.
        int magazine, loaded, reserve, shots;
        bool button;
        int loadedAfter, reserveAfter;
        const char* label;
        int saved;  // -1: no reload at all
    } cases[] = {
        {GUNNAME::HANDGUN, 12, 12, 5, 12, false, 5, 0, "5/5", 5},
        {GUNNAME::MACHINEGUN, 12, 12, 40, 3, true, 12, 37, "12/49", 49},
        {GUNNAME::HANDGUN, 12, 12, 40, 0, true, 12, 40, "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Marks the stored totals with -1, a value no reload saves, so a total left by the
        // previous case can't pass for a new one.
        StoreDateController::SetHandGunBulletNum(1, -1);
        StoreDateController::SetMachineGunBulletNum(2, -1);
        GunCtl* g = makeGun(true, c.kind);
        g->gunInfo.bulletNum = c.magazine;
        g->gunInfo.curBulletNum = c.loaded;
        g->gunInfo.restBulletNum = c.reserve;
        g->gunInfo.reloadTime = 1.5f;
        eng::Node* aim = point(eng::vec3(0.f, 0.f, 50.f));
        int reloads = 0, done = 0;
        g->onReload.add([&] { ++reloads; });
        g->onReloadDone.add([&] { ++done; });
        for (int i = 0; i < c.shots; ++i) {
            // A closed gate would swallow the shot, and the case would then go on with too many
            // rounds loaded.
            ASSERT_TRUE(g->readyToShotFlag) << "shot " << i;
            g->PlayerShot(aim, nullptr);
            frame();
            if (!g->readyToShotFlag && !g->reloadFlag) frame();  // the gate opens one frame later
        }
        if (c.button) g->ReloadPlayerGun();
        if (c.saved < 0) {
            EXPECT_FALSE(g->reloadFlag);
            EXPECT_FALSE(g->hasPending("DelayReloadAudio"));
            EXPECT_EQ(reloads, 0);
            continue;
        }
        // In the first row nothing presses the button: the twelfth shot empties the magazine and
        // starts the reload by itself.
        EXPECT_TRUE(g->reloadFlag);
        EXPECT_EQ(reloads, 1);
        // The cap of 100 frames, about 2 s, covers the 1.5 s reload and ends the loop if the gun
        // never finishes.
        for (int i = 0; i < 100 && g->reloadFlag; ++i) frame();
        EXPECT_EQ(done, 1);
        EXPECT_EQ(g->gunInfo.curBulletNum, c.loadedAfter);
        EXPECT_EQ(g->gunInfo.restBulletNum, c.reserveAfter);
        EXPECT_EQ(g->bulletCount, 0);
        EXPECT_EQ(g->bulletLabelText(), c.label);
        const int saved = c.kind == GUNNAME::HANDGUN ? StoreDateController::GetHandGunBulletNum(1)
                                                     : StoreDateController::GetMachineGunBulletNum(2);
        EXPECT_EQ(saved, c.saved);
    }
}

TEST_F(GunTest, RateGateAndReloadTiming) {
    GunCtl* g = makeGun(true);
    g->gunInfo.bulletNum = g->gunInfo.curBulletNum = 4;
    g->gunInfo.restBulletNum = 40;
    g->gunInfo.shotInterval = 0.3f;
    g->gunInfo.reloadTime = 1.5f;
    eng::Node* aim = point(eng::vec3(0.f, 0.f, 50.f));
    std::vector<double> shots;
    double reloadStart = -1, reloadEnd = -1;
    int done = 0;
    g->onReload.add([&] { reloadStart = engine->time().now(); });
    g->onReloadDone.add([&] {
        reloadEnd = engine->time().now();
        ++done;
    });
    bool audioSeen = false;
    for (int i = 0; i < 150; ++i) {  // 3 s of a held trigger
        // The gate is read before the call and the shot flag after it, so a trigger held against a
        // closed gate isn't recorded as a shot.
        const bool wasShot = g->readyToShotFlag;
        g->PlayerShot(aim, nullptr);
        if (wasShot && g->shotFlag) shots.push_back(engine->time().now());
        frame();
        // The reload sound is due 0.5 s after the reload starts, so this looks only at the first
        // 0.49 s, in which it must still be pending.
        if (reloadStart >= 0 && engine->time().now() - reloadStart < 0.49)
            audioSeen |= !g->hasPending("DelayReloadAudio");
    }
    // The magazine holds 4, so a fifth shot proves that firing goes on after the reload.
    ASSERT_GE(shots.size(), 5u);
    for (size_t i = 1; i < shots.size(); ++i) EXPECT_GE(shots[i] - shots[i - 1], 0.3 - 1e-6) << i;
    EXPECT_EQ(done, 1);
    EXPECT_GE(reloadEnd - reloadStart, 1.5 - 1e-6);
    EXPECT_LT(reloadEnd - reloadStart, 1.5 + 0.05);
    EXPECT_FALSE(audioSeen);  // the reload sound is still pending before 0.5 s
    // The first shot after the reload comes 0.2 s after its end.
    auto next = std::find_if(shots.begin(), shots.end(), [&](double t) { return t > reloadEnd; });
    ASSERT_NE(next, shots.end());
    EXPECT_NEAR(*next - reloadEnd, 0.2, 0.03);
}

TEST_F(GunTest, PlayerHitDecision) {
    eng::Node* wall = box("Wall", eng::vec3(0.f, 0.f, 20.f), "BUILDING", eng::vec3(10.f, 10.f, 1.f));
    // This box stands at z = 10 in front of the wall at z = 20, so a ray towards it meets the
    // person first.
    eng::Node* npcNode = box("Npc", eng::vec3(0.f, 0.f, 10.f), "AI");
    eng::Node* car = box("Car", eng::vec3(5.f, 0.f, 10.f), "PlayerCar");
    (void)wall;
    struct Case {
        const char* what;
        // The first row hits with accuracy 0 although its aim point is 8 up, so a near target
        // needs no roll. The other rows depend on what the ray meets.
        eng::vec3 aim;
        float accuracy;
        // The roll must be strictly below the accuracy: 0.5 against 0.6 hits, 0.7 misses, and 0
        // against an accuracy of 0 misses too.
        float roll;
        bool hitFlag, hitTarget, metal;
    } cases[] = {
        {"near, accuracy 0", eng::vec3(1.9f, 8.f, 0.f), 0.f, 0.5f, true, true, false},
        {"ray onto the target, accuracy 0", eng::vec3(0.f, 0.f, 10.f), 0.f, 0.f, false, false, false},
        {"ray onto the target, roll under the accuracy", eng::vec3(0.f, 0.f, 10.f), 0.6f, 0.5f, true, true,
         false},
        {"ray onto the target, roll over the accuracy", eng::vec3(0.f, 0.f, 10.f), 0.6f, 0.7f, false, false,
         false},
        {"ray onto a wall", eng::vec3(-3.f, 0.f, 20.f), 1.f, 0.f, true, false, false},
        {"ray onto the player's car", eng::vec3(5.f, 0.f, 10.f), 1.f, 0.f, true, false, true},
        {"ray into nothing", eng::vec3(0.f, 0.f, -30.f), 1.f, 0.f, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GunCtl* g = makeGun(false);
        // The gun is made as an NPC's and only then marked as the player's, so the player's hit
        // rules run without a player in the scene.
        g->playerGunFlag = true;
        g->gunInfo.curBulletNum = g->gunInfo.bulletNum = 10;
        g->gunInfo.accuracy = c.accuracy;
        eng::rnd().script({c.roll});
        g->PlayerShot(point(c.aim), npcNode);
        EXPECT_TRUE(g->shotFlag);
        EXPECT_EQ(g->hitFlag, c.hitFlag);
        EXPECT_EQ(g->hitTargetFlag, c.hitTarget);
        EXPECT_EQ(g->hitMetalFlag, c.metal);
        // A tracer flies after a miss as well, so every row expects one.
        ASSERT_TRUE(g->tempBullet);
        EXPECT_TRUE(g->tempBullet->node()->isActive());
    }
    (void)car;
}

TEST_F(GunTest, PlayerRayOntoAnotherLiveNpcRetargetsAndAims) {
    PlayerController* p = makePlayer();
    auto* anim = p->node()->add<PlayerAnimationCtl>();
    p->animaCtl = anim;
    p->ChangeState(PLAYERSTATE::HANDGUN);  // only a gun state aims
    eng::Node* target = box("Target", eng::vec3(0.f, 0.f, 20.f), "AI");
    auto* targetAi = target->add<AIController>();
    // It stands at half the target's distance on the same line, so the ray aimed at the target
    // meets this one first.
    eng::Node* other = box("Other", eng::vec3(0.f, 0.f, 10.f), "AI");
    auto* otherAi = other->add<AIController>();
    p->fireTarget = targetAi;
    GunCtl* g = makeGun(true);
    g->gunInfo.curBulletNum = g->gunInfo.bulletNum = 10;
    // With accuracy 0 the roll can't succeed, so the switch to the new target must come from the
    // ray alone.
    g->gunInfo.accuracy = 0.f;
    g->PlayerShot(point(target->pos()), target);
    EXPECT_EQ(p->fireTarget.get(), otherAi);
    EXPECT_TRUE(anim->needToAimFlag);
    EXPECT_FALSE(g->hitTargetFlag);  // the new target still needs the roll

    // A dead bystander is no new target.
    p->fireTarget = targetAi;
    frame(0.5f);  // the person's first frame clears its dead flag, so set it after
    otherAi->dieFlag = true;
    g->PlayerShot(point(target->pos()), target);
    EXPECT_EQ(p->fireTarget.get(), targetAi);
}

TEST_F(GunTest, EmptyLoadOrNoFreeTracerRefusesTheShot) {
    GunCtl* g = makeGun(true);
    g->gunInfo.curBulletNum = 0;
    g->gunInfo.restBulletNum = 10;
    g->gunInfo.bulletNum = 10;
    g->hitTargetFlag = true;  // left from an earlier shot
    g->PlayerShot(point(eng::vec3(0.f, 0.f, 1.f)), nullptr);
    // An empty load still counts as a trigger pull and sets the shot flag, but no tracer leaves
    // the pool.
    EXPECT_TRUE(g->shotFlag);
    EXPECT_FALSE(g->tempBullet);
    EXPECT_EQ(BulletPool::instance->shotedBullet.size(), 0u);

    // With every tracer in flight the gun does nothing at all.
    GunCtl* h = makeGun(false);
    h->gunInfo.bulletNum = 100;
    while (BulletPool::instance->HasFreeBullet()) BulletPool::instance->GetBullet();
    h->Shot(point(eng::vec3(0.f, 0.f, 30.f)));
    EXPECT_FALSE(h->shotFlag);
    // The gate stays open, so the gun can fire on a later call as soon as a tracer is free.
    EXPECT_TRUE(h->readyToShotFlag);
}

TEST_F(GunTest, NpcShotMetalFlagFollowsThePlayersVehicle) {
    eng::Node* car = box("Car", eng::vec3(0.f, 0.f, 10.f), "PlayerCar");
    PlayerController* p = makePlayer();
    auto* vehicle = world().create("Vehicle")->add<VechicleController>();
    struct Case {
        const char* what;
        bool inVehicle;
        CARTYPE type;
        bool metal;
    } cases[] = {{"car", true, CARTYPE::SUV, true},
                 {"motorbike", true, CARTYPE::MOTOR, false},
                 {"no vehicle", false, CARTYPE::SUV, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vehicle->carType = c.type;
        // The box that is hit stays the same in all rows; only the player's vehicle changes, so
        // the metal flag must come from that and not from the layer.
        p->car = c.inVehicle ? vehicle : nullptr;
        GunCtl* g = makeGun(false, GUNNAME::MACHINEGUN);
        // Starts at the opposite of the expected value, so a shot that leaves the flag alone
        // fails.
        g->hitMetalFlag = !c.metal;
        g->gunInfo.accuracy = 1.f;
        eng::rnd().script({0.f});
        g->Shot(point(car->pos()));
        EXPECT_EQ(g->hitMetalFlag, c.metal);
        EXPECT_TRUE(g->hitTargetFlag);  // the car counts as the person for an NPC
    }
}

TEST_F(GunTest, NpcGunReloadsAfterAMagazineAndNeverRunsDry) {
    GunCtl* g = makeGun(false, GUNNAME::MACHINEGUN);
    g->gunInfo.bulletNum = 3;
    g->gunInfo.reloadTime = 0.5f;
    eng::Node* aim = point(eng::vec3(0.f, 0.f, 50.f));
    int reloads = 0, done = 0;
    g->onReload.add([&] { ++reloads; });
    g->onReloadDone.add([&] { ++done; });
    for (int i = 0; i < 3; ++i) {
        g->Shot(aim);
        // Two frames per shot, because the gate is open again only on the second.
        frame();
        frame();
    }
    EXPECT_EQ(reloads, 1);
    EXPECT_TRUE(g->reloadFlag);
    // About 0.6 s, enough for the 0.5 s reload.
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(g->bulletCount, 0);
    // The loaded count was never filled and is still 0, yet three shots went out: an NPC's gun
    // goes by its shot count against the magazine size.
    EXPECT_EQ(g->gunInfo.curBulletNum, 0);
}

TEST_F(GunTest, GunInfoListHandsOutTheSharedRecordOfEachList) {
    auto* list = make<GunInfoList>("GunInfoList");
    list->handGunInfoList.resize(1);
    list->handGunInfoList[0].damage = 6.f;
    list->machineGunInfoList.resize(1);
    list->machineGunInfoList[0].damage = 4.f;
    // The first argument picks the list, 1 for handguns and 0 for machine guns, and the second is
    // the place in it.
    std::shared_ptr<GunsInfo> hand = list->GetGunInfo(1, 0);
    ASSERT_TRUE(hand);
    EXPECT_FLOAT_EQ(hand->damage, 6.f);
    // A second request must return the same record and not a copy, so a change made through one
    // holder is seen by the others.
    EXPECT_EQ(list->GetGunInfo(1, 0), hand);
    EXPECT_FLOAT_EQ(list->GetGunInfo(0, 0)->damage, 4.f);
    // The list has one entry, so index 1 is past its end and gives null.
    EXPECT_FALSE(list->GetGunInfo(1, 1));
}

}  // namespace
}  // namespace city::test
