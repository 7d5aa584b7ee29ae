// The arena missions on the baked city, for a returning player: survival 0 with every gangster shot as it
// appears, and assassination 0 with the target shot first. Each ends with one winning page, and after OK
// free roam resumes at the mission's exit with nothing of the arena left.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scenes.h"
#include "engine/store/KvStore.h"
#include "engine/ui/Ui.h"
#include "game/ai/AIController.h"
#include "game/city/GameController.h"
#include "game/city/NPCPoolController.h"
#include "game/city/tests/CityFixture.h"
#include "game/foundation/GameContext.h"
#include "game/foundation/GlobalInf.h"
#include "game/missions/FightingModeController.h"
#include "game/missions/SurvivalModeController.h"
#include "game/missions/TaskLabelController.h"
#include "game/player/HealthController.h"
#include "game/player/PlayerController.h"

namespace city::test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class ArenaRun {
  public:
    ArenaRun() {
        eng::Log::setEcho(false);
        resetStatics();
        resetCityStatics();
        eng::EngineConfig cfg;
        cfg.headless = true;
        cfg.store = store_.get();
        cfg.seed = 7;
        cfg.seedGiven = true;
        engine = std::make_unique<eng::Engine>(cfg);
        GameContext::bind(engine.get());
        std::string err;
        auto render = eng::Renderer::create({eng::RenderConfig::Kind::Null, 800, 480, "arena"}, err);
        eng::installPhysics(*engine);
        engine->addModule(std::make_unique<eng::Ui>(*engine));
        engine->addModule(std::make_unique<eng::Animation>());
        engine->addModule(std::make_unique<eng::Audio>(eng::Audio::makeBackend(true)));
        auto* scenes = engine->addModule(std::make_unique<eng::Scenes>(*engine));
        if (render) engine->addModule(std::move(render));
        eng::res().setRoots(eng::defaultAssetRoots());
        // Past the tutorial, above the gates of the first survival, assassination and car robbery.
        GlobalInf::firstOpenGameFlag = false;
        GlobalInf::gameState = 7;
        ok = scenes->readBuildList() && scenes->activateNow("Trivanes");
        if (!ok) return;
        for (int f = 0; f < 30; ++f) engine->runFrame(kFrame);
        gc = GameController::instance.get();
        player = PlayerController::instance.get();
        pool = NPCPoolController::instance.get();
        ok = gc && player && pool;
    }
    ~ArenaRun() {
        if (testing::Test::HasFailure())
            for (const std::string& l : eng::Log::lines())
                if (l.find("[debug]") == std::string::npos) std::cerr << "log: " << l << "\n";
        engine.reset();
        GameContext::bind(nullptr);
        resetCityStatics();
        resetStatics();
    }
    /// Frames until done() or the limit; every living person out is offered to shoot() first.
    template <class Done, class Shoot>
    float runUntil(Done done, Shoot shoot, float limit) {
        float t = 0.f;
        while (!done() && t < limit) {
            std::vector<AIController*> out;
            for (auto& r : pool->enableAIList)
                if (r && !r->dieFlag && r->healthCtl && !r->healthCtl->isDead) out.push_back(r.get());
            for (AIController* ai : out) shoot(ai);
            engine->runFrame(kFrame);
            t += static_cast<float>(kFrame);
        }
        return t;
    }
    /// OK on the result page: time runs again and the loop switches to free roam.
    void ok_() {
        engine->time().setScale(1.f);
        gc->ChangeMode(GAMEMODE::NORMAL, 0);
        for (int f = 0; f < 30; ++f) engine->runFrame(kFrame);
    }
    bool anyNamed(const std::string& name) {
        for (eng::Node* r : engine->world().roots())
            if (r->name() == name && !r->destroyPending()) return true;
        return false;
    }

    std::unique_ptr<eng::Engine> engine;
    bool ok = false;
    GameController* gc = nullptr;
    PlayerController* player = nullptr;
    NPCPoolController* pool = nullptr;

  private:
    std::unique_ptr<eng::KvStore> store_ = eng::makeMemoryKv();
};

void kill(AIController* ai) {
    ai->healthCtl->Damaged(100000.f);
}

TEST(ArenaScenario, SurvivalZeroWithEveryGangsterShotAsHeAppears) {
    ArenaRun run;
    ASSERT_TRUE(run.ok);
    auto* mode = dynamic_cast<SurvivalModeController*>(run.gc->survivalMode.get());
    ASSERT_TRUE(mode);
    run.gc->ChangeMode(GAMEMODE::SURVIVAL, 0);
    ASSERT_TRUE(mode->info) << "the arena of mission 0 is baked";
    std::vector<int> kinds;
    run.runUntil([&] { return mode->resultPages() > 0; },
                 [&](AIController* ai) {
                     kinds.push_back(static_cast<int>(ai->type));
                     kill(ai);
                 },
                 300.f);
    ASSERT_EQ(mode->resultPages(), 1);
    EXPECT_FALSE(mode->lastResultFail());
    EXPECT_EQ(mode->lastResultScore(), static_cast<int>(mode->useTime));
    // Mission 0: a group of three waves and one of four, one gangster each, kinds cycling 0, 2, 5.
    EXPECT_EQ(kinds, (std::vector<int>{0, 2, 5, 0, 2, 5, 0}));
    run.ok_();
    EXPECT_EQ(run.gc->curGameMode, GAMEMODE::NORMAL);
    const TaskInfo& info = TaskLabelController::instance->survivalTaskInfo[0];
    EXPECT_NEAR(run.player->node()->pos().x, info.exitPlayerPos.x, 0.5f);
    EXPECT_NEAR(run.player->node()->pos().z, info.exitPlayerPos.z, 0.5f);
    EXPECT_FALSE(run.anyNamed("SurvivalMode0")) << "the arena is gone";
}

TEST(ArenaScenario, AssassinationZeroWithTheTargetShotFirst) {
    ArenaRun run;
    ASSERT_TRUE(run.ok);
    auto* mode = dynamic_cast<FightingModeController*>(run.gc->fightingMode.get());
    ASSERT_TRUE(mode);
    run.gc->ChangeMode(GAMEMODE::FIGHTING, 0);
    ASSERT_TRUE(mode->targetAI);
    EXPECT_EQ(run.pool->enableAIList.size(), 4u) << "two groups of two guards";
    run.runUntil([&] { return !mode->beforeGameFlag; }, [](AIController*) {}, 10.f);
    run.runUntil([] { return false; }, [](AIController*) {}, 2.f);
    const float left = mode->restTime;
    kill(mode->targetAI.get());
    ASSERT_EQ(mode->resultPages(), 1);
    EXPECT_FALSE(mode->lastResultFail());
    EXPECT_EQ(mode->lastResultScore(), static_cast<int>(left));
    EXPECT_GT(left, 100.f);
    run.ok_();
    const TaskInfo& info = TaskLabelController::instance->fightingTaskInfo[0];
    EXPECT_NEAR(run.player->node()->pos().x, info.exitPlayerPos.x, 0.5f);
    EXPECT_FALSE(run.anyNamed("Fighting0"));
    EXPECT_TRUE(run.pool->enableAIList.empty() || run.gc->curGameMode == GAMEMODE::NORMAL);
}

}  // namespace
}  // namespace city::test
