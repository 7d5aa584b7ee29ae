// The mission registry and mode starts in the shipped city: the offer check over every record, loading
// every best score, and a mission's start from the mode switch to its first countdown frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scenes.h"
#include "engine/store/KvStore.h"
#include "engine/ui/Ui.h"
#include "game/city/GameController.h"
#include "game/foundation/GameContext.h"
#include "game/foundation/GlobalDefine.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/StoreDateController.h"
#include "game/gameui/GameStateController.h"
#include "game/missions/TaskLabelController.h"

namespace {

using namespace city;

struct City {
    // Declared before the engine because members are destroyed in reverse order. The engine gets
    // only a raw pointer to this store, which must outlive it.
    std::unique_ptr<eng::KvStore> kv = eng::makeMemoryKv();
    std::unique_ptr<eng::Engine> engine;
    TaskLabelController* tasks = nullptr;
    GameController* loop = nullptr;
    // Stays false on every early exit from the constructor. Each benchmark tests it before
    // touching the two pointers above.
    bool ok = false;

    City() {
        eng::Log::setEcho(false);
        GlobalInf::resetForTest();
        GlobalDefine::resetForTest();
        StoreDateController::resetForTest();
        // The 800 by 480 given here is repeated in the engine's configuration below, and the two
        // should be changed together. The game's statics are set before the scene is activated, so
        // its components find them ready when they first run.
        GlobalDefine::initFrom(800, 480, 2048);
        GlobalInf::firstOpenGameFlag = false;
        GlobalInf::gameState = GameStateController::MAXSTATENUM;
        GlobalInf::gameLevel = 3;
        eng::EngineConfig cfg;
        cfg.store = kv.get();
        cfg.screenW = 800;
        cfg.screenH = 480;
        cfg.headless = true;
        engine = std::make_unique<eng::Engine>(cfg);
        GameContext::bind(engine.get());
        engine->addModule(std::make_unique<eng::Input>());
        engine->addModule(std::make_unique<eng::Ui>(*engine));
        engine->addModule(std::make_unique<eng::Animation>());
        auto* scenes = engine->addModule(std::make_unique<eng::Scenes>(*engine));
        eng::res().setRoots(eng::defaultAssetRoots());
        // A failed build list stops the test before activation is tried. Either failure leaves ok
        // false, and the benchmark reports an error instead of a time.
        if (!scenes->readBuildList() || !scenes->activateNow("Trivanes")) return;
        engine->runFrame(1.0 / 60);
        // The controllers are looked up after the scene has been activated and has run a frame. A
        // controller that is absent gives null here and so keeps ok false.
        tasks = TaskLabelController::instance.get();
        loop = GameController::instance.get();
        ok = tasks && loop;
    }
    ~City() {
        // The context lets go of the engine before the engine is destroyed, so it is never left
        // pointing at a dead one.
        GameContext::bind(nullptr);
        engine.reset();
    }
};

void BM_OfferCheckOverEveryRecord(benchmark::State& state) {
    City c;
    if (!c.ok) return state.SkipWithError("the city did not load");
    // The first check runs untimed, so that changes it makes to a freshly loaded city are not
    // counted. The loop then measures repeated checks on a settled registry.
    c.tasks->CheckEnable();
    for (auto _ : state) c.tasks->CheckEnable();
    state.SetLabel("budget: under 20 us for all 42 records");
}
BENCHMARK(BM_OfferCheckOverEveryRecord)->Unit(benchmark::kMicrosecond);

void BM_InitTaskInfoWithEveryBestScoreStored(benchmark::State& state) {
    City c;
    if (!c.ok) return state.SkipWithError("the city did not load");
    for (GAMEMODE m : {GAMEMODE::DRIVING0, GAMEMODE::DELIVER, GAMEMODE::SURVIVAL, GAMEMODE::GUNKILLING,
                       GAMEMODE::CARKILLING, GAMEMODE::SKILLDRIVING, GAMEMODE::ROBCAR, GAMEMODE::FIGHTING,
                       GAMEMODE::ROBMOTOR})
        for (TaskInfo& t : *c.tasks->TaskList(m)) {
            // The score goes into the record first because the store call takes the record itself.
            // Afterwards each listed mode's missions have a stored best score for InitTaskInfo to
            // find, held in memory, so no disk access enters the time.
            t.highestScore = 20;
            StoreDateController::SetTaskHighestScore(t);
        }
    for (auto _ : state) c.tasks->InitTaskInfo();
    state.SetLabel("budget: under 2 ms");
}
BENCHMARK(BM_InitTaskInfoWithEveryBestScoreStored)->Unit(benchmark::kMicrosecond);

// The timed part is the mode switch plus one whole engine frame. The way back to normal mode is
// untimed, so that each iteration starts a mission from the same state.
void MissionStart(benchmark::State& state, GAMEMODE mode, const char* budget) {
    City c;
    if (!c.ok) return state.SkipWithError("the city did not load");
    for (auto _ : state) {
        c.loop->ChangeMode(mode, 0);
        c.engine->runFrame(1.0 / 60);
        state.PauseTiming();
        // Puts the clock back to normal speed, so that the next start does not inherit a scale
        // left by this mission.
        c.engine->time().setScale(1.f);
        c.loop->ChangeMode(GAMEMODE::NORMAL, 0);
        // This frame lets the return to normal mode finish off the clock. Otherwise its leftover
        // work would be charged to the next start.
        c.engine->runFrame(1.0 / 60);
        state.ResumeTiming();
    }
    state.SetLabel(budget);
}
void BM_GunKillingStart(benchmark::State& state) {
    MissionStart(state, GAMEMODE::GUNKILLING,
                 "budget: under 5 ms from the switch to the first countdown frame");
}
BENCHMARK(BM_GunKillingStart)->Unit(benchmark::kMillisecond);
void BM_SkillDrivingStart(benchmark::State& state) {
    MissionStart(state, GAMEMODE::SKILLDRIVING, "budget: under 10 ms with its track made");
}
BENCHMARK(BM_SkillDrivingStart)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
