// The arena missions on the baked city: a survival start (arena made, player placed), one frame of the wave
// machine with ten attackers out, and an assassination start placing twelve guards; and the slot mission's
// touch ray into the machine.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxShape.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"
#include "engine/render/View.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneDesc.h"
#include "engine/scene/Scenes.h"
#include "engine/scene/Template.h"
#include "engine/store/KvStore.h"
#include "engine/ui/Ui.h"
#include "game/ai/AIController.h"
#include "game/city/GameController.h"
#include "game/city/NPCPoolController.h"
#include "game/foundation/GameContext.h"
#include "game/foundation/GlobalInf.h"
#include "game/gameui/SlotController.h"
#include "game/missions/FightingModeController.h"
#include "game/missions/SlotModeController.h"
#include "game/missions/SurvivalModeController.h"
#include "game/player/PlayerController.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Missions {
    std::unique_ptr<eng::KvStore> store = eng::makeMemoryKv();
    std::unique_ptr<eng::Engine> engine;
    city::GameController* gc = nullptr;
    city::SurvivalModeController* survival = nullptr;
    city::FightingModeController* fighting = nullptr;
    city::NPCPoolController* pool = nullptr;
    eng::Input* input = nullptr;
    std::unique_ptr<eng::Template> gangster;

    Missions() {
        eng::Log::setEcho(getenv("BENCH_LOG") != nullptr);
        eng::EngineConfig cfg;
        cfg.headless = true;
        cfg.store = store.get();
        cfg.seedGiven = true;
        engine = std::make_unique<eng::Engine>(cfg);
        city::GameContext::bind(engine.get());
        std::string err;
        auto render = eng::Renderer::create({eng::RenderConfig::Kind::Null, 800, 480, "bench"}, err);
        eng::installPhysics(*engine);
        engine->addModule(std::make_unique<eng::Ui>(*engine));
        engine->addModule(std::make_unique<eng::Animation>());
        engine->addModule(std::make_unique<eng::Audio>(eng::Audio::makeBackend(true)));
        input = engine->addModule(std::make_unique<eng::Input>());
        auto* scenes = engine->addModule(std::make_unique<eng::Scenes>(*engine));
        if (render) engine->addModule(std::move(render));
        eng::res().setRoots(eng::defaultAssetRoots());
        city::GlobalInf::firstOpenGameFlag = false;
        city::GlobalInf::gameState = 7;
        if (!scenes->readBuildList() || !scenes->activateNow("Trivanes")) return;
        for (int f = 0; f < 10; ++f) engine->runFrame(kFrame);
        gc = city::GameController::instance.get();
        pool = city::NPCPoolController::instance.get();
        if (!gc || !pool) return;
        // Bare gangsters wherever the pool has no person templates of its own.
        std::string error;
        auto desc = eng::parseSceneText(
            R"({"format":1,"kind":"template","name":"Gangster","nodes":[{"id":1,"name":"Gangster","layer":"AI",)"
            R"("active":false,"comps":[{"id":2,"type":"AIController","f":{"type":"GANSTARWHITE_HG","attackFlag":true,)"
            R"("healthCtl":{"ref":3},"fireTarget":{"ref":5},"visableRander":{"ref":1}}},{"id":3,"type":"HealthController"},)"
            R"({"id":4,"type":"CapsuleShape","f":{"radius":0.35,"height":1.8,"centre":[0,0.9,0]}}],)"
            R"("children":[{"id":5,"name":"FireTarget","pos":[0,1.3,0]}]}]})",
            "Gangster", error);
        if (desc) gangster = std::make_unique<eng::Template>("Bench/Gangster", desc);
        for (auto* t : {&pool->ganstarWhitePreferb, &pool->ganstarBlackPreferb, &pool->ganstarNakedPreferb})
            if (!*t) *t = gangster.get();
        survival = dynamic_cast<city::SurvivalModeController*>(gc->survivalMode.get());
        fighting = dynamic_cast<city::FightingModeController*>(gc->fightingMode.get());
    }
    bool ok() const { return survival && fighting && pool && city::PlayerController::instance; }
    /// The mode current as the switch leaves it, without the free-roam exit's side effects.
    void enter(city::GameModeController* m) {
        gc->curMode = m;
        gc->curGameMode = m->mode;
    }
    void leave(city::GameModeController* m) {
        m->Exit();
        city::SurvivalModeController::RecycleEveryAI();
        engine->world().sweep();
        engine->time().setScale(1.f);
    }
};

Missions& run() {
    static Missions m;
    return m;
}

void BM_SurvivalStart(benchmark::State& state) {
    Missions& m = run();
    if (!m.ok()) return state.SkipWithError("the city did not load");
    m.enter(m.survival);
    m.survival->Reset(0);  // the template read once, as a second start finds it cached
    m.leave(m.survival);
    for (auto _ : state) {
        m.survival->Reset(0);
        state.PauseTiming();
        m.leave(m.survival);
        state.ResumeTiming();
    }
    state.SetLabel("budget: under 5 ms (arena made, player placed)");
}
BENCHMARK(BM_SurvivalStart)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_WaveMachineFrameWithTenAttackers(benchmark::State& state) {
    Missions& m = run();
    if (!m.ok()) return state.SkipWithError("the city did not load");
    m.enter(m.survival);
    m.survival->Reset(0);
    for (int i = 0; i < 10; ++i)
        if (city::AIController* ai = m.pool->GetAttackAI(city::NPCTYPE::GANSTARWHITE_HG))
            ai->node()->setActiveTree(true);
    // Past the count, with the group out: the frame waits for the persons to fall.
    m.survival->beforeGameFlag = false;
    m.survival->genAIFlag = false;
    m.survival->waveInterval = -1.f;
    for (auto _ : state) m.survival->MyUpdate();
    state.counters["out"] = static_cast<double>(m.pool->enableAIList.size());
    state.SetLabel("budget: under 20 us (the mode's update alone)");
    m.leave(m.survival);
}
BENCHMARK(BM_WaveMachineFrameWithTenAttackers);

void BM_FightingStartTwelveGuards(benchmark::State& state) {
    Missions& m = run();
    if (!m.ok()) return state.SkipWithError("the city did not load");
    m.enter(m.fighting);
    m.fighting->Reset(3);  // the template read and the guards made once; later starts take them from the pool
    m.leave(m.fighting);
    size_t guards = 0;
    for (auto _ : state) {
        m.fighting->Reset(3);  // four groups of three
        state.PauseTiming();
        guards = m.pool->enableAIList.size();
        m.leave(m.fighting);
        state.ResumeTiming();
    }
    state.counters["guards"] = static_cast<double>(guards);
    state.SetLabel("budget: under 3 ms placing 12 guards");
}
BENCHMARK(BM_FightingStartTwelveGuards)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_SlotTouchRay(benchmark::State& state) {
    Missions& m = run();
    if (!m.ok()) return state.SkipWithError("the city did not load");
    auto* slot = dynamic_cast<city::SlotModeController*>(m.gc->slotMode.get());
    if (!slot) return state.SkipWithError("no slot mode");
    eng::View* view = eng::View::primary();
    if (!view) return state.SkipWithError("no camera view");
    // The city has no machine model yet: a machine of five touchable parts (static boxes on the touch
    // ray's layer) 3 units in front of the camera, among the city's own bodies.
    eng::Node* machineNode = m.engine->world().create("BenchSlotMachine");
    auto* machine = machineNode->add<city::SlotController>();
    const eng::Node* eye = view->node();
    machineNode->setPos(eye->pos() + eye->fwd() * 3.f);
    const char* parts[] = {"betOneBtn", "betFiveBtn", "betTenBtn", "cashOutBtn", "slotBar"};
    for (int i = 0; i < 5; ++i) {
        eng::Node* part = m.engine->world().create(parts[i], machineNode);
        part->setLayer(std::string_view("Items"));
        part->setLocalPos(eng::vec3(0.3f * static_cast<float>(i - 2), 0.f, 0.f));
        part->add<eng::BoxShape>()->setSize(eng::vec3(0.25f, 0.25f, 0.1f));
    }
    machine->betOneBtn = machineNode->child(0);
    machine->betFiveBtn = machineNode->child(1);
    machine->betTenBtn = machineNode->child(2);
    machine->cashOutBtn = machineNode->child(3);
    machine->slotBar = machineNode->child(4);
    m.engine->runFrame(kFrame);  // the bodies enter the physics world
    slot->slot = machine;
    m.enter(slot);
    slot->Reset(0);
    // A touch beginning on the machine's bet-one button: the ray meets it and the bet is set.
    eng::Touch t;
    t.phase = eng::TouchPhase::Began;
    const eng::vec3 px = view->worldToPixel(machine->betOneBtn->pos());
    t.pos = eng::vec2(px.x, px.y);
    m.input->overrideTouches({t});
    for (auto _ : state) slot->MyUpdate();
    const eng::Node* hit = slot->hitRay.node.get();
    state.counters["hitButton"] = hit && hit->name() == "betOneBtn" ? 1.0 : 0.0;
    state.SetLabel("budget: under 10 us (one began touch: ray, hit, name match)");
    m.input->overrideTouches({});
    slot->Exit();
    m.engine->world().destroyLater(machineNode);
    m.engine->world().sweep();
}
BENCHMARK(BM_SlotTouchRay)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
