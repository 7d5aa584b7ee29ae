#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {

struct Ticker : eng::Comp {
    ENG_COMP(Ticker, eng::Comp)
public:
    int ticks = 0;
    static void reflect(eng::Reflect<Ticker>& r) { r.method("Tick", &Ticker::Tick); }
    void onFrame() override { ++ticks; }
    void Tick() { ++ticks; }
};

// One frame over 3,000 active objects, each with one per-frame component; reported per component call.
void BM_FrameLoop3000(benchmark::State& state) {
    eng::Log::setEcho(false);
    eng::Engine e;
    for (int i = 0; i < 3000; ++i) e.world().create("n" + std::to_string(i))->add<Ticker>();
    e.runFrame(1.0 / 60.0);
    for (auto _ : state) e.runFrame(1.0 / 60.0);
    state.SetItemsProcessed(state.iterations() * 3000);
    state.counters["ns_per_call"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 3000,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel("budget: under 50 ns per component call");
}
BENCHMARK(BM_FrameLoop3000);

// Schedule one named timer and fire it in the next frame's timer pass.
void BM_NamedTimer(benchmark::State& state) {
    eng::Log::setEcho(false);
    eng::Engine e;
    auto* t = e.world().create("t")->add<eng::Comp>();
    (void)t;
    auto* tick = e.world().create("k")->add<Ticker>();
    e.time().setScale(0.f);  // no steps, and the timer pass alone runs the call
    e.runFrame(0.0);
    e.time().setScale(1.f);
    for (auto _ : state) {
        tick->after("Tick", 0.f);
        e.runFrame(0.0);
    }
    state.SetLabel("budget: under 300 ns per schedule and fire (frame overhead included)");
}
BENCHMARK(BM_NamedTimer);

}  // namespace

BENCHMARK_MAIN();
