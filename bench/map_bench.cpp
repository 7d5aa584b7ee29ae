// The maps on the shipped first city: the minimap's route frame, the full map's frame while panning and a tap
// with its ray and route, the draw calls of the open full map, and the map recipe's picture.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "authoring/bake/MapBake.h"
#include "engine/anim/Animation.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"
#include "engine/render/View.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scenes.h"
#include "engine/store/KvStore.h"
#include "engine/ui/Ui.h"
#include "game/foundation/GameContext.h"
#include "game/foundation/GlobalDefine.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/StoreDateController.h"
#include "game/gameui/GameStateController.h"
#include "game/gameui/GameUIController.h"
#include "game/gameui/MapDrawPath.h"
#include "game/gameui/MiniMapController.h"
#include "game/gameui/OnClickMapEnter.h"
#include "game/player/PlayerController.h"

namespace {

using namespace city;

// Times the map code on a real loaded scene rather than on a hand-made one. Four of the five
// benchmarks build a MapCity, which loads the city, runs it until the controllers exist and sets
// ok; they check ok, and openMap where the full map is wanted, before the loop, so loading stays
// out of the figure. Input goes through touch, which drives the map alone, while the draw-call
// count runs whole engine frames. The fifth needs no engine and runs the map bake on a copied
// folder. Since global game state is shared in the process, each MapCity resets it first.
constexpr int kW = 800, kH = 480;

// The shipped city with its HUD and map; a renderer only when asked.
struct MapCity {
    // Declared before the engine because the config hands the engine a raw pointer to it; members
    // are destroyed in reverse order, so the store outlives its user.
    std::unique_ptr<eng::KvStore> kv = eng::makeMemoryKv();
    std::unique_ptr<eng::Engine> engine;
    // The pointers below are borrowed: modules belong to the engine and controllers to its world,
    // so none may be used once the engine is reset.
    eng::Input* input = nullptr;
    eng::Renderer* render = nullptr;
    GameUIController* hud = nullptr;
    MiniMapController* map = nullptr;
    PlayerController* player = nullptr;
    // Stays false on every early return of the constructor, and the other pointers may then still
    // be null.
    bool ok = false;

    explicit MapCity(bool draw) {
        eng::Log::setEcho(false);
        // These statics survive from one benchmark to the next, and the library may call one
        // benchmark function several times, so they are reset before initFrom fills them again.
        GlobalInf::resetForTest();
        GlobalDefine::resetForTest();
        StoreDateController::resetForTest();
        GlobalDefine::initFrom(kW, kH, 2048);
        GlobalInf::gameState = GameStateController::MAXSTATENUM;
        eng::EngineConfig cfg;
        cfg.store = kv.get();
        cfg.screenW = kW;
        cfg.screenH = kH;
        cfg.headless = true;
        engine = std::make_unique<eng::Engine>(cfg);
        GameContext::bind(engine.get());
        input = engine->addModule(std::make_unique<eng::Input>());
        eng::installPhysics(*engine);
        engine->addModule(std::make_unique<eng::Ui>(*engine));
        engine->addModule(std::make_unique<eng::Animation>());
        auto* scenes = engine->addModule(std::make_unique<eng::Scenes>(*engine));
        if (draw) {
            std::string err;
            auto made = eng::Renderer::create({eng::RenderConfig::Kind::Offscreen, kW, kH, "map"}, err);
            if (!made) return;
            // Added before the scene is activated; without draw, render stays null and the scene
            // runs with no renderer module.
            render = engine->addModule(std::move(made));
        }
        eng::res().setRoots(eng::defaultAssetRoots());
        if (!scenes->readBuildList() || !scenes->activateNow("Trivanes")) return;
        // A little over one second of game time (70 / 60), run before the controllers' static
        // instances are read below.
        for (int i = 0; i < 70; ++i) engine->runFrame(1.0 / 60);
        hud = GameUIController::instance.get();
        player = PlayerController::instance.get();
        map = hud ? hud->minimapController.get() : nullptr;
        if (!map || !player) return;
        player->node()->setPos(eng::vec3(-119.5f, 0.f, 41.f));
        // One more frame after the move, so the city has run with the player at the new place
        // before anything is measured.
        engine->runFrame(1.0 / 60);
        ok = true;
    }
    // Opens the full map by calling the button's handler directly, then runs 1.5 seconds of frames
    // and reports whether the game really entered map mode. It needs ok, since hud is used
    // unchecked.
    bool openMap() {
        auto* open = hud->MiniMapEnterBtn ? hud->MiniMapEnterBtn->find<OnClickMapEnter>() : nullptr;
        if (!open) return false;
        GlobalInf::firstOpenGameFlag = false;
        open->OnClick(nullptr);
        for (int i = 0; i < 90; ++i) engine->runFrame(1.0 / 60);
        return GlobalInf::mapMode;
    }
    // One input frame, then the full map's own frame.
    void touch(eng::InputEvent e) {
        // The event has to be queued before frameBegin, which takes in this frame's input; only
        // then can onFrame see it. No other module runs, so the timed work is input and map alone.
        input->push(std::move(e));
        input->frameBegin(*engine);
        map->onFrame();
    }
    // The engine goes first, while GameContext is still bound to it and the asset roots are still
    // set; both are global and are cleared for the next user.
    ~MapCity() {
        engine.reset();
        GameContext::bind(nullptr);
        eng::res().setRoots({});
    }
};

void BM_MinimapRouteFrame(benchmark::State& state) {
    MapCity c(false);
    if (!c.ok) return state.SkipWithError("the city did not load");
    MapDrawPath* path = c.map->mapDrawPath.get();
    // Routes once before timing; the check below stops the run if no route is being drawn, as the
    // loop would then time an idle frame.
    c.map->FindWay(eng::vec3(80.5f, 0.f, -41.f));
    if (!path || !GlobalInf::isDrawPathInfo) return state.SkipWithError("no route across the district");
    // The player walks along the street, so each frame re-locates and redraws the route.
    int i = 0;
    for (auto _ : state) {
        // z runs from 30 to 49 in steps of one and then jumps back: i = 19 gives 49, i = 20 gives
        // 30 again.
        c.player->node()->setPos(eng::vec3(-119.5f, 0.f, 30.f + static_cast<float>(i++ % 20)));
        path->onFrame();
    }
    benchmark::DoNotOptimize(path->tempList.size());
    state.SetLabel("budget: under 25 us a frame (re-locate, crossing pair, route, line)");
}
BENCHMARK(BM_MinimapRouteFrame)->Unit(benchmark::kMicrosecond);

void BM_FullMapFrameWhilePanning(benchmark::State& state) {
    MapCity c(false);
    if (!c.ok || !c.openMap()) return state.SkipWithError("the full map did not open");
    // The finger goes down once, at the screen's centre, and never lifts, so every move in the
    // loop continues the same touch 0.
    c.touch(eng::InputEvent::touchDown(0, eng::vec2(400.f, 240.f)));
    int i = 0;
    // The finger swings between x = 390 (even i) and 410 (odd i), so each frame has a real
    // movement and the map does not drift away over many iterations.
    for (auto _ : state)
        c.touch(eng::InputEvent::touchMove(0, eng::vec2(400.f + (i++ % 2 ? 10.f : -10.f), 240.f)));
    state.SetLabel("budget: under 20 us a frame");
}
BENCHMARK(BM_FullMapFrameWhilePanning)->Unit(benchmark::kMicrosecond);

void BM_FullMapTap(benchmark::State& state) {
    MapCity c(false);
    if (!c.ok || !c.openMap()) return state.SkipWithError("the full map did not open");
    eng::View* cam = c.map->mapCam.get();
    const eng::vec3 origin = c.map->mapLeftDownAnchor->pos();
    // Turns a world position into the screen pixel that shows it on the map: 1000 is added to each
    // axis and five world units make one map unit from the left-down anchor. For (-119.5, 0) the
    // offset is 176.1 and 200.
    auto pixelOf = [&](float x, float z) {
        const eng::vec3 p =
            cam->worldToPixel(origin + eng::vec3((x + 1000.f) / 5.f, 0.f, (z + 1000.f) / 5.f));
        return eng::vec2(p.x, p.y);
    };
    // Two road points far apart, so each tap routes anew rather than clearing the last; both clear of the
    // mission markers (a tap there opens a briefing) and of the level panels (no map tap).
    const eng::vec2 taps[] = {pixelOf(-119.5f, 0.f), pixelOf(-150.f, 150.f)};
    int i = 0, routed = 0;
    for (auto _ : state) {
        const eng::vec2 at = taps[i++ % 2];
        // Down and up are separate calls, so one iteration covers two map frames.
        c.touch(eng::InputEvent::touchDown(0, at));
        c.touch(eng::InputEvent::touchUp(0, at));
        // Counts a tap only if a route is drawn and the map recorded this very pixel, so a route
        // left from the previous tap does not count.
        routed += GlobalInf::isDrawPathInfo && c.map->preClickPos == at;
    }
    // Every tap must have routed, or the figure timed taps the map refused.
    state.counters["routedShare"] = static_cast<double>(routed) / static_cast<double>(std::max(i, 1));
    state.SetLabel("budget: under 60 us a tap (ray and route)");
}
BENCHMARK(BM_FullMapTap)->Unit(benchmark::kMicrosecond);

void BM_FullMapDrawCalls(benchmark::State& state) {
    MapCity c(true);
    if (!c.ok || !c.render || !c.openMap()) return state.SkipWithError("the full map did not open");
    c.map->FindWay(eng::vec3(80.5f, 0.f, -41.f));
    int calls = 0;
    for (auto _ : state) {
        c.engine->runFrame(1.0 / 60);
        // Overwritten each frame, so the counter reports the last frame and not a sum.
        calls = c.render->stats().drawCalls;
    }
    state.counters["drawCalls"] = calls;
    state.SetLabel("budget: under 60 draw calls for the open map (picture, markers, stars, route, controls)");
}
BENCHMARK(BM_FullMapDrawCalls)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_CitybakeMap(benchmark::State& state) {
    namespace fs = std::filesystem;
    // The bake gets this copy as its folder, not the baked city itself. The whole folder is
    // deleted at the end, so the path must hold nothing else.
    const fs::path out = fs::path(CITY_BENCH_MAP_OUT);
    std::error_code ec;
    fs::create_directories(out / "scenes", ec);
    fs::create_directories(out / "placements", ec);
    fs::copy_file(fs::path(CITY_BAKED) / "scenes/Trivanes.json", out / "scenes/Trivanes.json",
                  fs::copy_options::overwrite_existing, ec);
    fs::copy_file(fs::path(CITY_BAKED) / "placements/generated.csv", out / "placements/generated.csv",
                  fs::copy_options::overwrite_existing, ec);
    if (ec) return state.SkipWithError("run the bake first: no baked city to draw");
    for (auto _ : state)
        if (city::bake::MapBake::Main(CITY_ASSETS, out.string()) != 0)
            return state.SkipWithError("map failed");
    fs::remove_all(out, ec);
    state.SetLabel("budget: under 5 s for the first city");
}
BENCHMARK(BM_CitybakeMap)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
