// A mission on the baked city through the real HUD: the start label of GUNKILLING 0 is out near the
// returning player, walking into it opens the task box, OK on the box and on the briefing starts the run, the
// countdown runs, kills count, the time runs out into one result page, and OK brings the player back to the
// mission's exit in free roam.
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/Animation.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scenes.h"
#include "engine/store/KvStore.h"
#include "engine/ui/Ui.h"
#include "game/city/GameController.h"
#include "game/city/tests/CityFixture.h"
#include "game/foundation/GameContext.h"
#include "game/foundation/GlobalInf.h"
#include "game/gameui/GameUIController.h"
#include "game/missions/GunKillingModeControllor.h"
#include "game/missions/OnActiveActionCtl.h"
#include "game/missions/TaskBoxUIController.h"
#include "game/missions/TaskLabelController.h"
#include "game/player/PlayerController.h"

namespace city::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class MissionRun {
  public:
    MissionRun() {
        eng::Log::setEcho(false);
        resetStatics();
        resetCityStatics();
        eng::EngineConfig cfg;
        cfg.headless = true;
        cfg.store = store_.get();
        cfg.seed = 3;
        cfg.seedGiven = true;
        engine = std::make_unique<eng::Engine>(cfg);
        GameContext::bind(engine.get());
        std::string err;
        auto render = eng::Renderer::create({eng::RenderConfig::Kind::Null, 800, 480, "city"}, err);
        eng::installPhysics(*engine);
        engine->addModule(std::make_unique<eng::Ui>(*engine));
        engine->addModule(std::make_unique<eng::Animation>());
        engine->addModule(std::make_unique<eng::Audio>(eng::Audio::makeBackend(true)));
        auto* scenes = engine->addModule(std::make_unique<eng::Scenes>(*engine));
        if (render) engine->addModule(std::move(render));
        eng::res().setRoots(eng::defaultAssetRoots());
        // Past the tutorial: the first guided step, shooting.
        GlobalInf::firstOpenGameFlag = false;
        GlobalInf::gameState = 1;
        GlobalInf::gameLevel = 0;
        ok = scenes->readBuildList() && scenes->activateNow("Trivanes");
        if (ok) run(0.2f);
    }
    ~MissionRun() {
        engine.reset();
        GameContext::bind(nullptr);
        resetCityStatics();
        resetStatics();
    }
    void run(float seconds) {
        for (int f = 0; f < static_cast<int>(seconds / kFrame); ++f) engine->runFrame(kFrame);
    }

    std::unique_ptr<eng::Engine> engine;
    bool ok = false;

  private:
    std::unique_ptr<eng::KvStore> store_ = eng::makeMemoryKv();
};

TEST(MissionScenario, ShootingFromTheStartLabelToTheResultPageAndBack) {
    MissionRun run;
    ASSERT_TRUE(run.ok) << "the baked city did not load";
    TaskLabelController* tasks = TaskLabelController::instance.get();
    GameUIController* hud = GameUIController::instance.get();
    PlayerController* player = PlayerController::instance.get();
    GameController* loop = GameController::instance.get();
    ASSERT_TRUE(tasks && hud && player && loop);
    auto* gun = dynamic_cast<GunKillingModeControllor*>(loop->gunKillingMode.get());
    ASSERT_TRUE(gun);

    const eng::vec3 start(-119.5f, 0.f, 41.f);
    TaskInfo& record = tasks->gunKillingTaskInfo.at(0);
    EXPECT_TRUE(record.enableFlag) << "the label of a mission the guided step allows is out near the player";
    auto* label = dynamic_cast<OnActiveActionCtl*>(record.startLabelObj.get());
    if (!label)
        for (const std::string& l : eng::Log::lines()) ADD_FAILURE() << l;
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->node()->isActive());
    EXPECT_LT(eng::distance(label->node()->pos(), start), 0.01f);
    EXPECT_FALSE(tasks->drivingTaskInfo.at(0).enableFlag) << "DRIVING0 0 waits for the next guided step";

    // Into the label: the physics trigger opens the task box.
    player->TeleportTo(start);
    run.run(0.3f);
    TaskBoxUIController* box = hud->taskLabelUI.get();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->node()->isActive());
    EXPECT_EQ(hud->gameMode, GAMEMODE::GUNKILLING);

    hud->OnClickTaskLabelBtn(nullptr);
    run.run(0.6f);
    hud->OnClickTaskCheckBtn(nullptr);
    run.run(0.7f);
    ASSERT_EQ(loop->curGameMode, GAMEMODE::GUNKILLING);
    EXPECT_TRUE(gun->beforeGameFlag);
    run.run(5.f);
    EXPECT_FALSE(gun->beforeGameFlag);
    gun->killNum = 9;  // the kills themselves are the NPC death handling's, tested with the people
    run.run(61.f);
    EXPECT_EQ(gun->resultPages(), 1);
    EXPECT_FALSE(gun->lastResultFail());
    EXPECT_EQ(gun->lastResultScore(), 9);

    // OK on the page: time back, free roam after the fade, the player at the mission's exit.
    run.engine->time().setScale(1.f);
    run.run(0.5f);
    loop->ChangeMode(GAMEMODE::NORMAL, 0);
    run.run(0.2f);
    EXPECT_EQ(loop->curGameMode, GAMEMODE::NORMAL);
    EXPECT_LT(eng::distance(player->node()->pos(), start), 0.5f);
    EXPECT_EQ(gun->resultPages(), 1);
}

}  // namespace
}  // namespace city::test
