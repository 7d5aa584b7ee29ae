// The player on foot in the shipped city: a save with a hand gun, the stick held for 5 s, then a person ahead
// made the target and the fire button held until the magazine is empty, with its automatic reload.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "engine/physics/CapsuleShape.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scenes.h"
#include "engine/store/KvStore.h"
#include "engine/ui/Ui.h"
#include "game/ai/AIController.h"
#include "game/foundation/GameContext.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/StoreDateController.h"
#include "game/foundation/tests/FoundationFixture.h"
#include "game/gameui/GameUIController.h"
#include "game/gameui/MyVexuJoyStick.h"
#include "game/player/GunCtl.h"
#include "game/player/HealthController.h"
#include "game/player/PlayerAnimationCtl.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerMovementCtl.h"
#include "game/player/SmoothFollow.h"

namespace city::test {
namespace {

// Boots a headless engine in memory, loads the shipped city and plays it through its own objects,
// with no touch events. The fixture seeds the saved gun in statics and in the store before the
// scene is loaded, so the player finds it on start. The test then alternates between writing an
// input (the stick's position, the fire target, a shot press) and running frames at 50 a second,
// and reads the outcome from node positions, the gun's counters and the target's health. Statics
// outlive an engine, so they are reset on both sides of the test.
struct PlayerScenario : ::testing::Test {
    // The engine config takes a raw pointer to this store, so it is declared before the engine and
    // is destroyed after it.
    std::unique_ptr<eng::KvStore> store = eng::makeMemoryKv();
    std::unique_ptr<eng::Engine> engine;

    void SetUp() override {
        eng::Log::setEcho(false);
        resetStatics();
        eng::EngineConfig cfg;
        cfg.headless = true;
        cfg.store = store.get();
        engine = std::make_unique<eng::Engine>(cfg);
        GameContext::bind(engine.get());
        engine->addModule(std::make_unique<eng::Input>());
        eng::installPhysics(*engine);
        engine->addModule(std::make_unique<eng::Ui>(*engine));
        engine->addModule(std::make_unique<eng::Animation>());
        engine->addModule(std::make_unique<eng::Audio>(eng::Audio::makeBackend(true)));
        scenes = engine->addModule(std::make_unique<eng::Scenes>(*engine));
        eng::res().setRoots(eng::defaultAssetRoots());
        // The save: the first hand gun, 12 a magazine, 40 in reserve.
        GlobalInf::handgunIndex = 0;
        auto info = std::make_shared<GunsInfo>();
        info->gunName = GUNNAME::HANDGUN;
        info->bulletNum = 12;
        // Counts the loaded magazine too: 52 less two magazines of 12 leaves the 28 expected after
        // one reload.
        info->restBulletNum = 52;
        info->maxBulletNum = 300;
        info->bulletSpeed = 130.f;
        info->shotInterval = 0.3f;
        info->reloadTime = 1.5f;
        info->accuracy = 1.f;
        info->damage = 20.f;
        GlobalInf::handGunInfo = info;
        // The saved count is held apart from the GunsInfo above and must start at the same 52.
        StoreDateController::SetHandGunBulletNum(0, 52);
    }
    void TearDown() override {
        // The engine goes while the context still points at it; unbinding afterwards leaves no
        // pointer to a destroyed engine.
        engine.reset();
        GameContext::bind(nullptr);
        resetStatics();
        eng::res().setRoots({});
    }
    void run(float seconds) {
        // The small slack absorbs the rounding of repeated float additions, which could otherwise
        // add a frame: 0.5 s gives 25 frames and 5 s gives 250.
        for (float t = 0.f; t < seconds - 1e-4f; t += 1.f / 50.f) engine->runFrame(1.0 / 50);
    }
    // Owned by the engine, so not valid after TearDown resets it.
    eng::Scenes* scenes = nullptr;
};

TEST_F(PlayerScenario, TheStickCarriesThePlayerAndTheHeldFireEmptiesTheMagazineIntoAPerson) {
    ASSERT_TRUE(scenes->readBuildList());
    ASSERT_TRUE(scenes->activateNow("Trivanes"));
    run(0.5f);
    PlayerController* player = PlayerController::instance.get();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->gun.get(), nullptr) << "the saved hand gun is loaded from its template";
    PlayerMovementCtl* move = player->moveCtl.get();
    ASSERT_NE(move, nullptr);
    // The HUD's own stick: the shipped player must be wired to it, or the screen cannot move him.
    ASSERT_TRUE(GameUIController::instance && GameUIController::instance->joyStick);
    MyVexuJoyStick* stick = GameUIController::instance->joyStick.get();
    ASSERT_EQ(move->joyStick.get(), stick) << "the player walks by the HUD's stick";

    // 5 s of the stick pushed all the way.
    const eng::vec3 from = player->node()->pos();
    stick->position = eng::vec2(0.f, 1.f);
    run(5.f);
    stick->position = eng::vec2(0.f);
    eng::vec3 moved = player->node()->pos() - from;
    // Height is dropped so that a slope or a step doesn't count as distance walked.
    moved.y = 0.f;
    // The two bounds allow a mean speed of 5.4 to 6 units a second, the start from rest included.
    EXPECT_GE(eng::length(moved), 27.f);
    EXPECT_LE(eng::length(moved), 30.f);
    std::printf("5 s of full stick: %.2f units\n", eng::length(moved));
    eng::Node* pivot = player->cam.get();
    ASSERT_NE(pivot, nullptr);
    const SmoothFollow* follow = engine->world().findNode("MainCamera")->find<SmoothFollow>();
    ASSERT_NE(follow, nullptr);
    // Measured straight after the walk, before the second of standing still, so it checks the
    // distance the camera keeps behind a player who has just been moving.
    eng::vec3 back = pivot->pos() - follow->node()->pos();
    back.y = 0.f;
    EXPECT_NEAR(eng::length(back), 3.5f, 0.1f);
    run(1.f);  // stand still

    // A person 10 units ahead, made the target, and the fire button held.
    player->OnChangeState(true);
    ASSERT_EQ(player->curState, PLAYERSTATE::HANDGUN);
    const eng::vec3 ahead = player->node()->pos() + player->node()->fwd() * 10.f;
    eng::Node* person = engine->world().create("Person");
    person->setLayer(std::string_view("AI"));
    person->setPos(ahead);
    person->add<eng::CapsuleShape>();
    auto* health = person->add<HealthController>();
    // Twelve hits of 20 take 240, far from killing the target, so the whole magazine can be
    // counted in lost health.
    health->maxHealthVal = health->healthVal = 100000.f;
    auto* ai = person->add<AIController>();
    // This person is built by hand instead of from a template, so the links between its components
    // are set here.
    ai->healthCtl = health;
    player->fireTarget = ai;
    GunCtl* gun = player->gun.get();
    const int totalBefore = StoreDateController::GetHandGunBulletNum(0);
    int guard = 0;
    // The guard ends the loop after 1000 frames, 20 s, if the gun stops firing; twelve shots 0.3 s
    // apart need about 3.3 s.
    while (gun->loadedLeft() > 0 && guard++ < 1000) {
        player->OnPlayer_ShotBtnPress();
        engine->runFrame(1.0 / 50);
    }
    run(0.2f);  // the last bullet's flight
    const int shots = 12;
    EXPECT_EQ(gun->loadedLeft(), 0);
    // Equality, not a lower bound: a miss or a bullet that hits twice fails it.
    EXPECT_FLOAT_EQ(100000.f - health->healthVal, shots * player->gun->gunInfo.damage);
    run(2.f);  // the automatic reload
    EXPECT_EQ(gun->loadedLeft(), 12);
    EXPECT_EQ(gun->gunInfo.restBulletNum, 28);
    // Shots alone lower the saved count, 52 to 40; the reload moves bullets into the magazine
    // without spending them.
    EXPECT_EQ(StoreDateController::GetHandGunBulletNum(0), totalBefore - shots);
}

}  // namespace
}  // namespace city::test
