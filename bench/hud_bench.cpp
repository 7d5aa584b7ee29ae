// The city HUD of the shipped scene: its per-frame work in free roam, and the layout and draw list of the
// whole HUD tree at 1280 x 720.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scenes.h"
#include "engine/store/KvStore.h"
#include "engine/ui/Ui.h"
#include "game/ai/AIController.h"
#include "game/foundation/GameContext.h"
#include "game/foundation/GlobalDefine.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/StoreDateController.h"
#include "game/gameui/BlackScreen.h"
#include "game/gameui/GameSenceBackBtnCtl.h"
#include "game/gameui/GameStateController.h"
#include "game/gameui/GameUIController.h"
#include "game/gameui/HeartUIControllor.h"
#include "game/gameui/MyVexuJoyStick.h"
#include "game/player/CarManage.h"
#include "game/player/HealthController.h"
#include "game/player/PlayerController.h"
#include "game/player/VechicleController.h"

namespace {

using namespace city;

// A complete headless game with the city scene loaded, built anew for each benchmark run. The
// store is declared before the engine because the engine uses it through a raw pointer: members
// are destroyed in reverse order, so the store goes last.
struct Hud {
    std::unique_ptr<eng::KvStore> kv = eng::makeMemoryKv();
    std::unique_ptr<eng::Engine> engine;
    eng::Ui* ui = nullptr;
    GameUIController* hud = nullptr;
    bool ok = false;

    Hud(int w, int h) {
        eng::Log::setEcho(false);
        // These three hold static state that outlives a Hud. Without the resets a second Hud in
        // the same process would start from what the first one left.
        GlobalInf::resetForTest();
        GlobalDefine::resetForTest();
        StoreDateController::resetForTest();
        GlobalDefine::initFrom(w, h, 2048);
        // Has to follow the reset, which would overwrite it, and come before the scene is
        // activated, so that the HUD starts up in this state.
        GlobalInf::gameState = GameStateController::MAXSTATENUM;
        eng::EngineConfig cfg;
        cfg.store = kv.get();
        cfg.screenW = w;
        cfg.screenH = h;
        cfg.headless = true;
        engine = std::make_unique<eng::Engine>(cfg);
        GameContext::bind(engine.get());
        engine->addModule(std::make_unique<eng::Input>());
        ui = engine->addModule(std::make_unique<eng::Ui>(*engine));
        engine->addModule(std::make_unique<eng::Animation>());
        auto* scenes = engine->addModule(std::make_unique<eng::Scenes>(*engine));
        eng::res().setRoots(eng::defaultAssetRoots());
        // A build list or scene that cannot be read leaves ok false, and the benchmark skips.
        if (!scenes->readBuildList() || !scenes->activateNow("Trivanes")) return;
        // One frame lets the scene's components start before the HUD's instance is looked up.
        engine->runFrame(1.0 / 60);
        hud = GameUIController::instance.get();
        ok = hud != nullptr;
    }
    // The context is unbound first so that it never points at a destroyed engine. The engine then
    // goes while the store is still alive.
    ~Hud() {
        GameContext::bind(nullptr);
        engine.reset();
    }
};

void BM_HudFrameInFreeRoam(benchmark::State& state) {
    Hud h(1280, 720);
    if (!h.ok) return state.SkipWithError("the city's HUD did not load");
    eng::World& w = h.engine->world();
    // The player with a fire target, a parked car and one locate target in view.
    eng::Node* pn = w.create("BenchPlayer");
    auto* health = pn->add<HealthController>();
    auto* player = pn->add<PlayerController>();
    // Set by hand, since this player is put together from bare components and no template links
    // them.
    player->healCtl = health;
    eng::Node* an = w.create("BenchTarget");
    an->setPos(eng::vec3(0.f, 0.f, 10.f));
    auto* ai = an->add<AIController>();
    player->fireTarget = ai;
    auto* cm = w.create("BenchCarManage")->add<CarManage>();
    eng::Node* cn = w.create("BenchCar");
    cn->setPos(eng::vec3(5.f, 0.f, 20.f));
    cm->playerCar = cn->add<VechicleController>();
    h.hud->playerCtl = player;
    h.hud->EnableLocateLabel(an);
    // Runs one frame after the wiring, so the new components' first-frame work stays out of the
    // measurement.
    h.engine->runFrame(1.0 / 60);
    // Any of these five may be null. The loop then leaves that part out, and the time covers only
    // the parts that exist.
    GameSenceBackBtnCtl* stack = GameSenceBackBtnCtl::instance.get();
    BlackScreen* black = BlackScreen::instance.get();
    MyVexuJoyStick* stick = h.hud->joyStick.get();
    HeartUIControllor* hp = h.hud->playerHealthUI.get();
    HeartUIControllor* cp = h.hud->carHealthUI.get();
    for (auto _ : state) {
        // The HUD parts are called one by one in place of a whole engine frame, so the world, the
        // animation and the layout do not count here.
        h.hud->onFrame();
        if (stack) stack->onFrame();
        if (black) black->onFrame();
        if (stick) stick->onFrame();
        if (hp) hp->onFrame();
        if (cp) cp->onFrame();
    }
    state.SetLabel("budget: under 20 us a frame");
}
BENCHMARK(BM_HudFrameInFreeRoam)->Unit(benchmark::kMicrosecond);

void BM_HudLayoutAndDrawListAt1280x720(benchmark::State& state) {
    Hud h(1280, 720);
    if (!h.ok) return state.SkipWithError("the city's HUD did not load");
    for (auto _ : state) {
        // The layout comes first because the draw list is built from the places it works out. No
        // frame runs in this loop, so both have to be asked for directly.
        h.ui->relayout();
        benchmark::DoNotOptimize(h.ui->buildDrawList());
    }
    state.SetLabel("budget: under 0.4 ms of CPU a frame");
}
BENCHMARK(BM_HudLayoutAndDrawListAt1280x720)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
