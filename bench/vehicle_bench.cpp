// The vehicles' costs: the driven sedan's own code per physics step (the car and its four wheels, plane mode
// and ray mode on a driving course), one friction-curve lookup, a physics step of the baked city with the
// driven sedan and 20 idle vehicles, and a scripted 60-s drive of 3 000 steps.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxShape.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scenes.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/Template.h"
#include "engine/ui/Ui.h"
#include "game/city/GameController.h"
#include "game/foundation/GameContext.h"
#include "game/foundation/GlobalDefine.h"
#include "game/foundation/GlobalInf.h"
#include "game/player/CarController.h"
#include "game/player/WheelColliderSource.h"
#include "game/player/WheelFrictionCurveSource.h"

namespace {

using namespace city;

// An engine with physics, and optionally the modules a scene needs.
struct Rig {
    std::unique_ptr<eng::Engine> engine;
    eng::Scenes* scenes = nullptr;

    explicit Rig(bool city) {
        eng::Log::setEcho(false);
        GlobalInf::resetForTest();
        GlobalDefine::resetForTest();
        GlobalInf::carCtrlType = CARCTRLTYPE::BUTTON;
        engine = std::make_unique<eng::Engine>();
        GameContext::bind(engine.get());
        eng::res().setRoots(eng::defaultAssetRoots());
        eng::installPhysics(*engine);
        if (city) {
            engine->addModule(std::make_unique<eng::Ui>(*engine));
            engine->addModule(std::make_unique<eng::Animation>());
            engine->addModule(std::make_unique<eng::Audio>(eng::Audio::makeBackend(true)));
            scenes = engine->addModule(std::make_unique<eng::Scenes>(*engine));
        }
    }
    ~Rig() {
        engine.reset();
        GameContext::bind(nullptr);
        eng::res().clearCache();
    }
    void floor(eng::vec3 pos, eng::vec3 size) {
        eng::Node* f = engine->world().create("Floor");
        f->setLayer(std::string_view("Floor"));
        f->setPos(pos);
        f->add<eng::BoxShape>()->setSize(size);
    }
    /// The shipped sedan at pos facing +x; driven when asked.
    CarController* sedan(eng::vec3 pos, bool driven) {
        eng::Ref<eng::Template> t = eng::res().tmpl("PlayerCar/Car0");
        if (!t) return nullptr;
        eng::Node* n = eng::spawn(engine->world(), t);
        n->setPose(pos, eng::fromEuler(eng::vec3(0.f, 90.f, 0.f)));
        auto* car = n->find<CarController>();
        if (driven) {
            car->setEnabled(true);
            car->OnEnableCar();
        }
        return car;
    }
    void run(int steps) {
        for (int i = 0; i < steps; ++i) engine->runFrame(0.02f);
    }
};

// The car's own step and its four wheels' steps, at speed, without the physics engine's step.
void carSteps(benchmark::State& state, bool ray) {
    Rig r(false);
    r.floor(eng::vec3(0.f, -0.5f, 0.f), eng::vec3(4000.f, 1.f, 4000.f));
    if (ray)  // a course of ramps and plates under the car, as a driving mission lays out
        for (int i = 0; i < 8; ++i) r.floor(eng::vec3(i * 12.f, 0.05f, 0.f), eng::vec3(10.f, 0.1f, 8.f));
    CarController* car = r.sedan(eng::vec3(0.f, 0.f, 0.f), true);
    if (!car) {
        state.SkipWithError("no PlayerCar/Car0 template (bake first)");
        return;
    }
    if (ray) car->EnableCarWheelRay();
    r.run(50);
    car->accBtnPressFlag = true;
    r.run(100);
    std::vector<WheelColliderSource*> wheels = car->node()->findAllBelow<WheelColliderSource>();
    for (auto _ : state) {
        car->onStep();
        for (WheelColliderSource* w : wheels) w->onStep();
    }
    state.SetLabel(ray ? "budget: under 15 us" : "budget: under 5 us");
}

void BM_DrivenSedanStepPlaneMode(benchmark::State& state) {
    carSteps(state, false);
}
BENCHMARK(BM_DrivenSedanStepPlaneMode)->Unit(benchmark::kMicrosecond);

void BM_DrivenSedanStepRayMode(benchmark::State& state) {
    carSteps(state, true);
}
BENCHMARK(BM_DrivenSedanStepRayMode)->Unit(benchmark::kMicrosecond);

void BM_FrictionCurveEvaluate(benchmark::State& state) {
    WheelFrictionCurveSource curve(4000, 3000);
    float slip = 0.f, sum = 0.f;
    for (auto _ : state) {
        sum += curve.Evaluate(slip);
        slip += 0.037f;
        if (slip > 5.f) slip -= 5.f;
    }
    benchmark::DoNotOptimize(sum);
    state.SetLabel("budget: under 30 ns");
}
BENCHMARK(BM_FrictionCurveEvaluate)->Unit(benchmark::kNanosecond);

// The baked city's physics step alone, with the sedan driven along the middle street and 20 vehicles parked
// along it; the city's modes are held still so nothing else is placed.
void BM_CityPhysicsStepWithTwentyOneVehicles(benchmark::State& state) {
    Rig r(true);
    if (!r.scenes->readBuildList() || !r.scenes->activateNow("Trivanes")) {
        state.SkipWithError("the baked city did not load (bake first)");
        return;
    }
    if (GameController* gc = GameController::instance.get()) gc->setEnabled(false);
    CarController* car = r.sedan(eng::vec3(-130.f, 0.f, 48.25f), true);
    if (!car) {
        state.SkipWithError("no PlayerCar/Car0 template (bake first)");
        return;
    }
    for (int i = 0; i < 20; ++i)
        r.sedan(eng::vec3(-138.f + 4.f * static_cast<float>(i % 10), 0.f, i < 10 ? 45.f : 55.f), false);
    r.run(20);
    car->accBtnPressFlag = true;
    eng::PhysicsWorld* world = eng::physics(*r.engine);
    int steps = 0;
    for (auto _ : state) {
        world->physicsStep(*r.engine, 0.02f);
        if (++steps % 200 == 0) {  // back to the start of the street before it runs out
            state.PauseTiming();
            car->m_rigidbody->teleport(eng::vec3(-130.f, 0.f, 48.25f));
            state.ResumeTiming();
        }
    }
    state.SetLabel("budget: under 1 ms");
}
BENCHMARK(BM_CityPhysicsStepWithTwentyOneVehicles)->Unit(benchmark::kMicrosecond);

// A scripted minute headless: accelerate, brake, turn both ways, coast and run at top speed.
void BM_ScriptedDriveOf3000Steps(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto r = std::make_unique<Rig>(false);
        r->floor(eng::vec3(0.f, -0.5f, 0.f), eng::vec3(4000.f, 1.f, 4000.f));
        CarController* car = r->sedan(eng::vec3(0.f, 0.f, 0.f), true);
        if (!car) {
            state.SkipWithError("no PlayerCar/Car0 template (bake first)");
            return;
        }
        state.ResumeTiming();
        for (int i = 0; i < 3000; ++i) {
            const int phase = i / 300;  // ten 6-s phases
            car->accBtnPressFlag = phase == 0 || phase == 3 || phase == 4 || phase >= 7;
            car->brakeBtnPressFlag = phase == 1 || phase == 2;
            car->rightArrowPressFlag = phase == 3;
            car->leftArrowPressFlag = phase == 4;
            r->engine->runFrame(0.02f);
        }
        state.PauseTiming();
        r.reset();
        state.ResumeTiming();
    }
    state.SetLabel("budget: under 0.3 s");
}
BENCHMARK(BM_ScriptedDriveOf3000Steps)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
