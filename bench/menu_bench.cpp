// The menu scene's per-frame cost with the start menu shown, the cost of opening the store on a tab, and the
// shipped menu scene's load to its first frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scenes.h"
#include "engine/store/KvStore.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/TextWidget.h"
#include "engine/ui/Ui.h"
#include "game/foundation/GameContext.h"
#include "game/foundation/GlobalDefine.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/StoreDateController.h"
#include "game/menu/MenuSenceBackBtnCtl.h"
#include "game/menu/MenuSenceController.h"
#include "game/menu/StartMenuController.h"
#include "game/menu/StoreMenuController.h"
#include "game/menu/TopLineController.h"
#include "game/menu/WeaponPageController.h"

namespace {

using namespace city;

// Measures the menu in two ways: on a small scene wired by hand in Menu, for the frame and
// store-opening costs, and on the scene loaded from its file, for the load time. Menu builds the
// nodes suspended, links the controllers to each other and to their labels and pages, then
// releases the scene and runs one frame, so the timed loops start on a running menu. The load
// benchmark sets up its own engine with more modules and asset roots, and keeps it for all
// iterations. Both set-ups reset the same global game state before they fill it.
struct Menu {
    // Must outlive the engine, which receives only a raw pointer to it through the config.
    std::unique_ptr<eng::KvStore> kv = eng::makeMemoryKv();
    std::unique_ptr<eng::Engine> engine;
    MenuSenceController* root = nullptr;
    StoreMenuController* store = nullptr;

    Menu() {
        eng::Log::setEcho(false);
        GlobalInf::resetForTest();
        GlobalDefine::resetForTest();
        StoreDateController::resetForTest();
        // Comes after the resets above, which would otherwise wipe the values it sets.
        GlobalDefine::initFrom(1280, 720, 2048);
        eng::EngineConfig cfg;
        cfg.store = kv.get();
        engine = std::make_unique<eng::Engine>(cfg);
        GameContext::bind(engine.get());
        engine->addModule(std::make_unique<eng::Input>());
        eng::World& w = engine->world();
        // Everything below is created under this suspended node, so no controller starts while its
        // references are still null; w.release ends that.
        eng::Node* scene = w.createSuspended("MenuSence");
        eng::Node* rn = w.create("MenuRoot", scene);
        rn->add<MenuSenceBackBtnCtl>();
        root = rn->add<MenuSenceController>();
        eng::Node* s = w.create("StartMenu", scene);
        auto* start = s->add<StartMenuController>();
        start->startMenuObj = w.create("startMenuObj", s);
        start->startBackGroundObj = w.create("startBackGroundObj", s);
        start->hartCountLabel = w.create("hearts", start->startMenuObj.get())->add<eng::TextWidget>();
        start->hartCountTimeLabel = w.create("time", start->startMenuObj.get())->add<eng::TextWidget>();
        eng::Node* st = w.create("StoreMenu", scene);
        store = st->add<StoreMenuController>();
        store->storeMenuObj = w.create("storeMenuObj", st);
        store->backBtn = w.create("backBtn", st)->add<eng::TapListener>();
        // Paired by index with slots below, so both lists must keep the same order: i = 2 makes
        // the MACHINEGUNPAGE page and stores it in machineGunPageController.
        const MENUUISTATE tabs[] = {MENUUISTATE::PACKSPAGE, MENUUISTATE::HANDGUNPAGE,
                                    MENUUISTATE::MACHINEGUNPAGE, MENUUISTATE::VECHICLESPAGE,
                                    MENUUISTATE::ITEMSPAGE};
        // Pointers to the store's own references, so that the loop can fill five differently named
        // fields.
        eng::Ref<WeaponPageController>* slots[] = {&store->packPageController, &store->handGunPageController,
                                                   &store->machineGunPageController,
                                                   &store->carPageController, &store->supplyPageController};
        for (int i = 0; i < 5; ++i) {
            eng::Node* n = w.create("page" + std::to_string(i), st);
            auto* p = n->add<WeaponPageController>();
            p->uiType = tabs[i];
            p->weaponPageObj = w.create("obj", n);
            // Pages start hidden, as does the store node after the loop, so the first opening
            // begins from the same closed state as later ones.
            n->setOwnActive(false);
            *slots[i] = p;
        }
        st->setOwnActive(false);
        eng::Node* tl = w.create("TopLine", scene);
        auto* bar = tl->add<TopLineController>();
        bar->topLineObj = w.create("topLineObj", tl);
        bar->cashLabel = w.create("cash", bar->topLineObj.get())->add<eng::TextWidget>();
        bar->goldLabel = w.create("gold", bar->topLineObj.get())->add<eng::TextWidget>();
        root->startMenu = start;
        root->storeMenu = store;
        root->topLineUI = bar;
        // Must stay after the last assignment: from here the controllers may run and read the
        // references set above.
        w.release(scene);
        // Takes the first frame's start-up work out of the timed loops.
        engine->runFrame(1.0 / 60);
    }
    ~Menu() {
        // Unbound first, so GameContext never points to an engine that is being destroyed.
        GameContext::bind(nullptr);
        engine.reset();
    }
};

void BM_MenuFrameWithStartMenu(benchmark::State& state) {
    Menu m;
    // Each frame advances game time by a fixed 1/60 second, however fast the loop really runs.
    for (auto _ : state) m.engine->runFrame(1.0 / 60);
    state.SetLabel("budget: under 0.3 ms");
}
BENCHMARK(BM_MenuFrameWithStartMenu)->Unit(benchmark::kMicrosecond);

void BM_OpenStoreOnATab(benchmark::State& state) {
    Menu m;
    for (auto _ : state) {
        // The only timed call: no frame runs here, so the figure covers the opening itself and not
        // the frames that follow it.
        m.root->OnChangeStore();
        state.PauseTiming();
        // Back to closed, unlocked, for the next opening.
        m.store->node()->setOwnActive(false);
        m.store->curPageController = nullptr;
        // No frame runs in this loop to let delayed calls come due, so those of both controllers
        // are dropped before the next opening.
        m.store->cancelAfter();
        m.root->cancelAfter();
        state.ResumeTiming();
    }
    state.SetLabel("budget: under 1 ms");
}
BENCHMARK(BM_OpenStoreOnATab)->Unit(benchmark::kMicrosecond);

// The shipped "MenuSence" from its file (the resource cache emptied first, so the rig template, clips and
// atlas are read again) to the end of its first frame, headless.
void BM_MenuSceneLoadToFirstFrame(benchmark::State& state) {
    eng::Log::setEcho(false);
    GlobalInf::resetForTest();
    GlobalDefine::resetForTest();
    StoreDateController::resetForTest();
    GlobalDefine::initFrom(1280, 720, 2048);
    // Declared before the engine for the same reason as in Menu: the config passes a raw pointer.
    auto kv = eng::makeMemoryKv();
    eng::EngineConfig cfg;
    cfg.store = kv.get();
    cfg.headless = true;
    cfg.screenW = 1280;
    cfg.screenH = 720;
    auto engine = std::make_unique<eng::Engine>(cfg);
    GameContext::bind(engine.get());
    engine->addModule(std::make_unique<eng::Input>());
    engine->addModule(std::make_unique<eng::Animation>());
    engine->addModule(std::make_unique<eng::Ui>(*engine));
    engine->addModule(std::make_unique<eng::Audio>(eng::Audio::makeBackend(true)));
    auto* scenes = engine->addModule(std::make_unique<eng::Scenes>(*engine));
    // Global to the process, so the roots are emptied again at the end; they are needed before the
    // build list can be read.
    eng::res().setRoots(eng::defaultAssetRoots());
    if (!scenes->readBuildList()) {
        state.SkipWithError("no build list");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Emptied with the clock stopped. Without this, iterations after the first would find
        // their assets cached and the average would hide the cost of reading them.
        eng::res().clearCache();
        state.ResumeTiming();
        if (!scenes->activateNow("MenuSence")) {
            state.SkipWithError("MenuSence does not load");
            // Leaves the loop rather than the function, so the clean-up below still runs.
            break;
        }
        // Timed together with the load, so work that the scene puts off until its first frame is
        // counted too.
        engine->runFrame(1.0 / 60);
    }
    state.SetLabel("budget: under 200 ms");
    // The same order as in Menu: the context is unbound, then the engine destroyed, and the roots
    // are cleared last.
    GameContext::bind(nullptr);
    engine.reset();
    eng::res().setRoots({});
}
BENCHMARK(BM_MenuSceneLoadToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
