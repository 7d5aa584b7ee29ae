// Traffic on the baked city: one frame of the free-roam cap of cars with three police cars chasing (the
// drivers, their motors over the frame's physics steps and the rays they cast; not the physics itself), the
// worst frame in which every car casts its rays, placing one car with its spot tests, taking one back.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/BakedCityBench.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/ai/AICarMotor.h"
#include "game/ai/AICarPoolController.h"
#include "game/ai/AIsystem_script.h"
#include "game/city/CitySenceController.h"
#include "game/city/RoadInfoNew.h"
#include "game/city/RoadPointNew.h"
#include "game/city/roadInfoListNew.h"
#include "game/player/PlayerController.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr float kStep = 0.02f;
const eng::vec3 kStand(-100.f, 0.f, 41.f);

// The city as the game runs it, the player's stand-in on a sidewalk, free roam left to fill its traffic cap.
struct Traffic : BakedCityBench {
    city::AICarPoolController* cars = nullptr;
    city::RoadPointNew *spotCur = nullptr, *spotPrev = nullptr;
    eng::vec3 spot{0.f};
    float frameTime = 0.f;  // engine time left over from the last frame's physics steps

    Traffic() : BakedCityBench(3) {
        if (!player) return;
        cars = city::AICarPoolController::instance.get();
        if (!cars) return;
        // A minute of free roam fills the cap round the player.
        for (int f = 0; f < 3600; ++f) {
            player->node()->setPos(kStand);
            engine->runFrame(kFrame);
        }
        // Three police cars chasing him, placed on the middle street.
        const city::roadInfoListNew* roads = city::roadInfoListNew::instance.get();
        const city::RoadInfoNew* mw = nullptr;
        for (const auto& r : roads->roadList)
            if (r && r->node()->name() == "MW") mw = r.get();
        if (!mw || mw->roadPointList.size() < 4) return;
        auto* pts = const_cast<city::RoadInfoNew*>(mw)->roadPointList.data();
        for (int i = 0; i < 3; ++i)
            cars->GetChasingCar(
                pts[2].position + (pts[3].position - pts[2].position) * (0.2f + 0.3f * static_cast<float>(i)),
                &pts[3], &pts[2]);
        // The spot GetCar is measured on: the middle of the next block's middle segment, nothing near it.
        spotCur = &pts[2];
        spotPrev = &pts[1];
        spot = (pts[1].position + pts[2].position) * 0.5f;
    }
    bool ok() const { return cars && player && spotCur; }

    // The drivers' frame and their motors' steps; then, untimed, the physics of those steps.
    void Frame(benchmark::State& state, bool worst) {
        if (worst) {
            state.PauseTiming();
            for (const auto& c : cars->enableList)
                if (city::AIsystem_script* s = c.get()) s->countRayTime = s->rayTime + 1.f;
            state.ResumeTiming();
        }
        frameTime += static_cast<float>(kFrame);
        int steps = 0;
        for (; frameTime >= kStep; frameTime -= kStep) ++steps;
        for (const auto& c : cars->enableList)
            if (city::AIsystem_script* s = c.get(); s && s->enabled()) s->onFrame();
        for (int k = 0; k < steps; ++k)
            for (const auto& c : cars->enableList)
                if (city::AIsystem_script* s = c.get())
                    if (city::AICarMotor* m = s->motor.get(); m && m->enabled()) m->onStep();
        state.PauseTiming();
        for (int k = 0; k < steps; ++k) eng::physics(*engine)->physicsStep(*engine, kStep);
        state.ResumeTiming();
    }
};

Traffic& traffic() {
    static Traffic t;
    return t;
}

void Frames(benchmark::State& state, bool worst, const char* budget) {
    Traffic& t = traffic();
    if (!t.ok()) {
        state.SkipWithError("the city did not load");
        return;
    }
    for (auto _ : state) t.Frame(state, worst);
    state.counters["vehicles"] = static_cast<double>(t.cars->enableList.size());
    state.SetLabel(budget);
}

void BM_TrafficFrame(benchmark::State& state) {
    Frames(state, false, "budget: under 0.25 ms");
}
void BM_TrafficWorstFrame(benchmark::State& state) {
    Frames(state, true, "budget: under 0.4 ms");
}

// GetCar with its spot tests, placing a car on an empty block; the car goes back untimed.
void BM_GetCar(benchmark::State& state) {
    Traffic& t = traffic();
    if (!t.ok()) {
        state.SkipWithError("the city did not load");
        return;
    }
    int placed = 0;
    for (auto _ : state) {
        const size_t before = t.cars->enableList.size();
        t.cars->GetCar(t.spot, t.spotCur, t.spotPrev, 0);
        state.PauseTiming();
        if (t.cars->enableList.size() > before) {
            ++placed;
            t.cars->recylecar(t.cars->enableList.back().get());
        }
        state.ResumeTiming();
    }
    state.counters["placed"] = static_cast<double>(placed);
    state.SetLabel("budget: under 20 us");
}

// recylecar of a car just placed (placed untimed).
void BM_RecycleCar(benchmark::State& state) {
    Traffic& t = traffic();
    if (!t.ok()) {
        state.SkipWithError("the city did not load");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        const size_t before = t.cars->enableList.size();
        t.cars->GetCar(t.spot, t.spotCur, t.spotPrev, 0);
        city::AIsystem_script* c =
            t.cars->enableList.size() > before ? t.cars->enableList.back().get() : nullptr;
        state.ResumeTiming();
        if (c) t.cars->recylecar(c);
    }
    state.SetLabel("budget: under 5 us");
}

BENCHMARK(BM_TrafficFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TrafficWorstFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GetCar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecycleCar)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
