// A first launch on the baked city: the shipped tutorial is played through the shipped HUD, pick-up, car
// and rating page, with its trigger and pick-up reached by the player's body; then the saves it leaves, and
// the real game program started again on them goes to the menu.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/anim/Animation.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/host/HostBridge.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scenes.h"
#include "engine/store/KvStore.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/Ui.h"
#include "game/ai/AIController.h"
#include "game/city/FallingObjPool.h"
#include "game/city/GameController.h"
#include "game/city/NPCPoolController.h"
#include "game/city/tests/CityFixture.h"
#include "game/foundation/GameContext.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/StoreDateController.h"
#include "game/gameui/DialogUIController.h"
#include "game/gameui/GameUIController.h"
#include "game/gameui/MyVexuJoyStick.h"
#include "game/gameui/RatePageController.h"
#include "game/missions/GameSenceTutorialController.h"
#include "game/missions/TaskLabelUIController.h"
#include "game/player/CarManage.h"
#include "game/player/GunCtl.h"
#include "game/player/HealthController.h"
#include "game/player/PlayerController.h"
#include "game/player/VechicleController.h"

namespace city::test {
namespace {

namespace fs = std::filesystem;
using S = GAMETUTORIALSTATE;
constexpr double kFrame = 1.0 / 60.0;

std::string runGame(const std::string& args) {
    std::string cmd = std::string(CITY_GAME_BIN) + " " + args + " 2>&1";
    std::string out;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return out;
    std::array<char, 256> buf{};
    while (std::fgets(buf.data(), buf.size(), p)) out += buf.data();
    ::pclose(p);
    return out;
}

class TutorialScenario : public ::testing::Test {
  protected:
    fs::path dir = fs::temp_directory_path() / ("city-tutorial-" + std::to_string(::getpid()));
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
        eng::Log::setEcho(false);
        resetStatics();
        resetCityStatics();
        GameSenceTutorialController::instance = nullptr;
        store = eng::openSqliteKv((dir / "prefs.db").string());
        ASSERT_TRUE(store);
    }
    /// The engine and the city on the saves of dir, as the loading scene leaves a first launch.
    void boot() {
        eng::EngineConfig cfg;
        cfg.headless = true;
        cfg.store = store.get();
        cfg.seed = 7;
        cfg.seedGiven = true;
        engine = std::make_unique<eng::Engine>(cfg);
        GameContext::bind(engine.get());
        eng::HostBridge::install(&host);
        Platform::init();
        std::string err;
        auto render = eng::Renderer::create({eng::RenderConfig::Kind::Null, 800, 480, "city"}, err);
        eng::installPhysics(*engine);
        engine->addModule(std::make_unique<eng::Ui>(*engine));
        engine->addModule(std::make_unique<eng::Animation>());
        engine->addModule(std::make_unique<eng::Audio>(eng::Audio::makeBackend(true)));
        scenes = engine->addModule(std::make_unique<eng::Scenes>(*engine));
        if (render) engine->addModule(std::move(render));
        eng::res().setRoots(eng::defaultAssetRoots());
        GlobalInf::firstOpenGameFlag = true;  // as the loading scene leaves a first launch
        ASSERT_TRUE(scenes->readBuildList() && scenes->activateNow("Trivanes"));
        frame();
        tut = GameSenceTutorialController::instance.get();
        ASSERT_TRUE(tut) << "the city starts the tutorial on a first launch";
        hud = GameUIController::instance.get();
        player = PlayerController::instance.get();
        ASSERT_TRUE(hud && player);
    }
    void TearDown() override {
        engine.reset();
        GameContext::bind(nullptr);
        resetCityStatics();
        resetStatics();
        GameSenceTutorialController::instance = nullptr;
        eng::res().setRoots({});
        store.reset();
        fs::remove_all(dir);
    }
    void frame() { engine->runFrame(kFrame); }
    /// Frames until the tutorial is in state s (at most t seconds); false when it never gets there.
    bool reach(S s, double t = 5.0) {
        for (int i = 0; i < static_cast<int>(t / kFrame); ++i) {
            if (!GameSenceTutorialController::instance) return false;
            if (tut->curState == s) return true;
            frame();
        }
        return tut->curState == s;
    }
    static void click(const eng::Ref<eng::TapListener>& b) { b->onClick.raise(b->node()); }
    // The player's body is moved, so the physics trigger sees it arrive.
    void walkTo(eng::vec3 p) {
        const eng::vec3 from = player->node()->pos();
        for (int i = 1; i <= 30; ++i) {
            player->TeleportTo(from + (p - from) * (static_cast<float>(i) / 30.f));
            frame();
        }
    }

    ScriptedHost host;
    std::unique_ptr<eng::KvStore> store;
    std::unique_ptr<eng::Engine> engine;
    eng::Scenes* scenes = nullptr;
    GameSenceTutorialController* tut = nullptr;
    GameUIController* hud = nullptr;
    PlayerController* player = nullptr;
};

TEST_F(TutorialScenario, FirstLaunchPlaysTheTutorialToFreeRoamAndTheNextLaunchGoesToTheMenu) {
    boot();
    ASSERT_TRUE(reach(S::WELCOME));
    click(tut->continueBtn);
    ASSERT_TRUE(reach(S::MOVE));
    hud->rotateBtn->onPress.raise(hud->rotateBtn->node(), true);
    ASSERT_TRUE(reach(S::VIEW));
    EXPECT_TRUE(hud->controlUIRoot->isActive());
    eng::TapListener* area = hud->joyStick->joyStickAreaBtn.get();
    area->onPress.raise(area->node(), true);
    ASSERT_TRUE(reach(S::MOVE_ARRIVE));
    walkTo(tut->moveTargetObj->pos());
    ASSERT_TRUE(reach(S::CHOOSETARGET)) << "the marked point's trigger saw the player";
    AIController* npc1 = tut->lastAI.get();
    ASSERT_TRUE(npc1) << "the shipped naked gangster";
    player->fireTarget = npc1;
    ASSERT_TRUE(reach(S::PUNCH));
    npc1->healthCtl->Damaged(1000.f);
    ASSERT_TRUE(reach(S::PICKUP));
    walkTo(tut->aiPos);
    ASSERT_TRUE(reach(S::CHANGE_WEAPON)) << "the shipped pick-up handed the gun over";
    EXPECT_TRUE(player->gun);
    click(hud->ctl_LeftChangeBtn);
    ASSERT_TRUE(reach(S::SHOOT_CLICK));
    AIController* npc2 = tut->lastAI.get();
    ASSERT_TRUE(npc2 && npc2 != npc1);
    player->fireTarget = npc2;
    ASSERT_TRUE(reach(S::SHOOT));
    npc2->healthCtl->Damaged(1000.f);
    ASSERT_TRUE(reach(S::GETONCAR));
    VechicleController* car = CarManage::instance ? CarManage::instance->playerCar.get() : nullptr;
    ASSERT_TRUE(car) << "the shipped sedan";
    for (int i = 0; i < 60; ++i) frame();
    // Into the door zone of the car's get-on point, where the HUD offers its door.
    ASSERT_TRUE(car->getOnPoint);
    eng::vec3 door = car->getOnPoint->toWorld(eng::vec3(-0.5f, 0.f, -1.f));
    door.y = player->node()->pos().y;
    walkTo(door);
    // A collectable on the way opens its dialog over a frozen game; the player closes it.
    if (DialogUIController* d = hud->dialogUIController.get(); d && d->node()->isActive()) {
        click(d->okBtn);
        for (int i = 0; i < 30; ++i) frame();
    }
    ASSERT_TRUE(reach(S::GETONCARBTN, 3.0)) << "the HUD showed its door button";
    click(hud->ctl_GetOnCarBtn);
    ASSERT_TRUE(reach(S::DRIVEMODE));
    EXPECT_EQ(engine->time().scale(), 0.f);
    click(tut->gravityBtn);
    click(tut->okBtn);
    ASSERT_TRUE(reach(S::DRIVE));
    for (int i = 0; i < 7 * 60 && GameSenceTutorialController::instance; ++i) frame();
    EXPECT_FALSE(GameSenceTutorialController::instance) << "handed over";
    ASSERT_TRUE(RatePageController::instance);
    EXPECT_TRUE(RatePageController::instance->enablaBtnFlag);
    EXPECT_EQ(GameController::instance->curGameMode, GAMEMODE::NORMAL);
    click(RatePageController::instance->closeBtn);
    frame();

    std::vector<int> steps;
    for (auto& c : host.calls)
        if (c.first == "flurryEvent_onTutorialState" && !c.second.empty()) steps.push_back(c.second[0]);
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 9, 8, 10, 11, 12, 13}));
    EXPECT_EQ(store->getInt("NewUser", 0), 1);
    EXPECT_EQ(store->getInt("firstOpenGameFlag", 0), 1);
    EXPECT_EQ(store->getInt("controlType", -1), 1);
    EXPECT_EQ(store->getInt("playerCarIndex", -1), 0);
    EXPECT_EQ(StoreDateController::GetHandGunNum(0), 1);
    EXPECT_EQ(StoreDateController::GetCarNum(0), 1);

    engine.reset();
    GameContext::bind(nullptr);
    store.reset();
    const std::string out = runGame("--headless --frames 120 --data-dir " + dir.string());
    EXPECT_NE(out.find("scene MenuSence"), std::string::npos) << out;
}

// The real program on an empty save folder, by scripted touches: the welcome's continue, a swipe on the
// camera area, a press on the stick, then two more swipes that turn the camera to face the marked point and a
// push straight ahead through it; quit there. A sideways push would curve (the camera swings after the path),
// so the walk goes straight along the camera. The first launch is not marked, so the next run plays the
// tutorial again.
TEST(TutorialProgram, ScriptedFirstStepsAndAQuitInTheMiddle) {
    const fs::path dir = fs::temp_directory_path() / ("city-tutorial-run-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path script = dir / "first.txt";
    std::ofstream feed(script);
    // A drag of 354 px to the left over the camera area in ten moves turns the view about 32 degrees.
    const auto swipe = [&feed](int frame) {
        feed << frame << " touch 0 down 600 260\n";
        for (int i = 1; i <= 10; ++i) feed << frame + i << " touch 0 move " << 600 - 354 * i / 10 << " 260\n";
        feed << frame + 12 << " touch 0 up 246 260\n";
    };
    feed << "150 touch 0 down 400 170\n153 touch 0 up 400 170\n";  // continue
    swipe(300);
    feed << "500 touch 0 down 120 100\n520 touch 0 up 120 100\n";  // press the stick
    swipe(620);
    swipe(660);
    feed << "700 axis Vertical 1\n800 axis Vertical 0\n";  // through the point, 5 ahead
    feed.close();
    const std::string args =
        "--headless --frames 1000 --data-dir " + dir.string() + " --script " + script.string();
    const std::string out = runGame(args);
    EXPECT_NE(out.find("scene Trivanes"), std::string::npos) << out;
    std::ifstream log(dir / "analytics.log");
    std::string line, steps;
    while (std::getline(log, line))
        if (line.find("flurryEvent_onTutorialState") != std::string::npos) {
            const size_t a = line.find('[');
            steps += line.substr(a + 1, line.find(']') - a - 1) + " ";
        }
    EXPECT_EQ(steps, "0 1 2 3 4 ");
    {
        auto kv = eng::openSqliteKv((dir / "prefs.db").string());
        ASSERT_TRUE(kv);
        EXPECT_EQ(kv->getInt("NewUser", 0), 1);
        EXPECT_FALSE(kv->has("firstOpenGameFlag"));
    }
    const std::string again = runGame("--headless --frames 60 --data-dir " + dir.string());
    EXPECT_NE(again.find("scene Trivanes"), std::string::npos) << "the tutorial again: " << again;
    fs::remove_all(dir);
}

int PlayerCars(eng::World& w) {
    int n = 0;
    for (eng::Node* r : w.roots()) n += r->name() == "PlayerCar" && !r->destroyPending();
    return n;
}

// A first launch quit while walking to the handed-out car: the car is saved, the first launch is not marked.
TEST_F(TutorialScenario, RelaunchAfterQuittingAtTheCarStartsOverWithOneCar) {
    store->setInt("NewUser", 1);
    store->setInt("playerCarIndex", 0);
    store->setInt("carNum_0", 1);
    boot();
    EXPECT_EQ(tut->curState, S::WELCOME) << "from the welcome again";
    EXPECT_EQ(PlayerCars(engine->world()), 0) << "no saved car spawned while the tutorial is due";
    EXPECT_EQ(store->getInt("NewUser", 0), 1);
    tut->SetState(S::PRE_GETONCAR);
    reach(S::GETONCAR);
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_EQ(PlayerCars(engine->world()), 1) << "only the tutorial's";
}

}  // namespace
}  // namespace city::test
