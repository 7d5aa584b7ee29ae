// The first-launch tutorial in the shipped city: its frame in a targeting step (wanted-level reset, the
// step, both hint placements with the viewport projection) and its creation from the template; the menu
// tour's lift and restore of five highlighted widgets.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/anim/Animation.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scenes.h"
#include "engine/scene/Spawn.h"
#include "engine/store/KvStore.h"
#include "engine/ui/ClipPanel.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiRoot.h"
#include "game/ai/AIController.h"
#include "game/foundation/GameContext.h"
#include "game/foundation/GlobalDefine.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/StoreDateController.h"
#include "game/gameui/GameUIController.h"
#include "game/menu/MenuSenceTutorialController.h"
#include "game/missions/GameSenceTutorialController.h"

namespace {

using namespace city;

// Brings up the city headless with the first-launch flag set. tut stays null when the scene cannot
// be loaded, so a benchmark must test it before use. kv comes before engine because the engine
// holds a raw pointer to it.
struct FirstLaunch {
    std::unique_ptr<eng::KvStore> kv = eng::makeMemoryKv();
    std::unique_ptr<eng::Engine> engine;
    GameSenceTutorialController* tut = nullptr;

    FirstLaunch() {
        eng::Log::setEcho(false);
        GlobalInf::resetForTest();
        GlobalDefine::resetForTest();
        StoreDateController::resetForTest();
        GlobalDefine::initFrom(1280, 720, 2048);
        // Has to follow resetForTest, which would otherwise undo it, and to precede the scene's
        // activation, so the city starts up already seeing a first launch.
        GlobalInf::firstOpenGameFlag = true;
        eng::EngineConfig cfg;
        cfg.store = kv.get();
        // The same 1280 by 720 that initFrom was given, so the game's screen values and the
        // engine's screen agree when hints are projected.
        cfg.screenW = 1280;
        cfg.screenH = 720;
        cfg.headless = true;
        engine = std::make_unique<eng::Engine>(cfg);
        GameContext::bind(engine.get());
        engine->addModule(std::make_unique<eng::Input>());
        engine->addModule(std::make_unique<eng::Ui>(*engine));
        engine->addModule(std::make_unique<eng::Animation>());
        auto* scenes = engine->addModule(std::make_unique<eng::Scenes>(*engine));
        eng::res().setRoots(eng::defaultAssetRoots());
        // The second call is skipped if the build list cannot be read. Either failure leaves tut
        // null, and the destructor still runs normally because the constructor has returned.
        if (!scenes->readBuildList() || !scenes->activateNow("Trivanes")) return;
        // A frame passes before the instance is read, giving the scene's components a chance to
        // start.
        engine->runFrame(1.0 / 60);
        tut = GameSenceTutorialController::instance.get();
    }
    // Unbinds the context before the engine goes, so no global pointer outlives it; kv is freed
    // afterwards with the members.
    ~FirstLaunch() {
        GameContext::bind(nullptr);
        engine.reset();
    }
};

// Calls the tutorial's onFrame directly rather than running an engine frame, so the rest of the
// city stays out of the figure. The target and its label are set up once and the loop does not
// move them.
void BM_TutorialFrameWhileTargeting(benchmark::State& state) {
    FirstLaunch f;
    if (!f.tut || !GameUIController::instance)
        return state.SkipWithError("the first-launch city did not load");
    eng::Node* an = f.engine->world().create("BenchGangster");
    an->setPos(f.tut->playerPos + eng::vec3(0.f, 0.f, 4.5f));
    f.tut->lastAI = an->add<AIController>();
    // lastAI is filled in before the state changes, so the targeting step has a target from its
    // first frame.
    f.tut->SetState(GAMETUTORIALSTATE::CHOOSETARGET);
    GameUIController* hud = GameUIController::instance.get();
    hud->EnableLocateLabel(an);
    // The label exists only after EnableLocateLabel, hence the order and the guard. It is put at
    // half the screen ratio width and 240 up; with no label the frame is timed without this
    // placement.
    if (!hud->locateLabelList.empty() && hud->locateLabelList[0])
        hud->locateLabelList[0]->setLocalPos(eng::vec3(GlobalDefine::screenRatioWidth / 2.f, 240.f, 0.f));
    for (auto _ : state) f.tut->onFrame();
    state.SetLabel("budget: under 20 us a frame");
}
BENCHMARK(BM_TutorialFrameWhileTargeting)->Unit(benchmark::kMicrosecond);

// Only the spawn is timed. Removal and the frame after it run with the clock stopped.
void BM_TutorialFromItsTemplate(benchmark::State& state) {
    FirstLaunch f;
    if (!f.tut) return state.SkipWithError("the first-launch city did not load");
    eng::Ref<eng::Template> t = eng::res().tmpl("UI/GameTutorialsController");
    if (!t) return state.SkipWithError("no tutorial template under the asset roots");
    for (auto _ : state) {
        eng::Node* n = eng::spawn(f.engine->world(), t);
        if (!n) return state.SkipWithError("the tutorial template made nothing");
        state.PauseTiming();
        // Removal is deferred, so a frame follows to carry it out; otherwise tutorials would pile
        // up in the world and later passes would run in a fuller one.
        f.engine->world().destroyLater(n);
        f.engine->runFrame(1.0 / 60);
        // The frame may drop the cached template (its handle then reads none): look it up again, untimed.
        if (!t) t = eng::res().tmpl("UI/GameTutorialsController");
        state.ResumeTiming();
    }
    state.SetLabel("budget: under 5 ms");
}
BENCHMARK(BM_TutorialFromItsTemplate)->Unit(benchmark::kMillisecond);

// Needs no city: a bare engine with the Ui module, one page and the tour are enough. kv is again
// declared before the engine, so it is destroyed after it.
void BM_MenuTourLiftAndRestoreFiveWidgets(benchmark::State& state) {
    std::unique_ptr<eng::KvStore> kv = eng::makeMemoryKv();
    eng::EngineConfig cfg;
    cfg.store = kv.get();
    cfg.headless = true;
    auto engine = std::make_unique<eng::Engine>(cfg);
    engine->addModule(std::make_unique<eng::Ui>(*engine));
    eng::World& w = engine->world();
    eng::Node* root = w.create("UIRoot");
    root->add<eng::UiRoot>();
    eng::Node* page = w.create("Page", root);
    page->add<eng::ClipPanel>();
    eng::Node* tourNode = w.create("Tour", root);
    auto* tour = tourNode->add<MenuSenceTutorialController>();
    eng::Node* lift = w.create("Lift", tourNode);
    // Highlighted widgets move under this panel, whose depth of 41 sets where they are drawn while
    // lifted.
    lift->add<eng::ClipPanel>()->setDepth(41);
    tour->hightLightRootPanel = lift;
    std::vector<eng::Node*> widgets;
    // Each widget has a row of its own as parent, so restoring has five different places to return
    // to rather than one.
    for (int i = 0; i < 5; ++i) {
        eng::Node* parent = w.create("Row" + std::to_string(i), page);
        eng::Node* n = w.create("Widget" + std::to_string(i), parent);
        n->add<eng::SpriteWidget>();
        widgets.push_back(n);
    }
    engine->runFrame(1.0 / 60);
    for (auto _ : state) {
        // All five are added again on every pass, and the pass ends with the restore, so each one
        // starts from widgets in their rows.
        for (eng::Node* n : widgets) tour->OnAddHighLightObj(n);
        tour->OnEnableHightLightObj();
        tour->OnDisableHighLightObj();
    }
    state.SetLabel("budget: under 0.2 ms");
}
BENCHMARK(BM_MenuTourLiftAndRestoreFiveWidgets)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
