// Road network queries on the baked first city, and the road bake itself.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "authoring/bake/RoadBake.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/math/Math.h"
#include "engine/scene/SceneDesc.h"
#include "engine/scene/SceneIo.h"
#include "game/city/RoadPathInfo.h"
#include "game/city/VirtualMapController.h"
#include "game/city/roadInfoListNew.h"

namespace {

// The bench bakes its own copy of the city, beside itself in the build tree.
const std::string kOut = CITY_BENCH_OUT;

// Bakes the first city once and loads it as the game does.
struct City {
    std::unique_ptr<eng::Engine> engine = std::make_unique<eng::Engine>();
    city::roadInfoListNew* roads = nullptr;
    city::RoadPathInfo* paths = nullptr;
    city::VirtualMapController* locator = nullptr;
    std::vector<eng::vec3> spots;  // places on the roads, spread over the city

    // Each early return leaves some pointer null or the list of spots empty, which ok() reports as
    // a failed load.
    City() {
        eng::Log::setEcho(false);
        if (city::bake::RoadBake::Main(CITY_SKETCH, kOut) != 0) return;
        // Both files are built into the same world, the city scene first and the path data after
        // it, since the queries below need components from the two together.
        for (const char* file : {"/scenes/Trivanes.json", "/templates/BigPhoneItem/PathInfo.json"}) {
            std::string err;
            auto desc = eng::parseSceneFile(kOut + file, err);
            if (!desc) return;
            eng::buildDesc(engine->world(), *desc, eng::BuildOptions{});
        }
        roads = city::roadInfoListNew::instance.get();
        paths = city::RoadPathInfo::instance.get();
        eng::Node* vm = engine->world().findNode("VirtualMap");
        // A missing node gives a null locator, not a crash, and ok() then turns the benchmarks
        // away.
        locator = vm ? vm->find<city::VirtualMapController>() : nullptr;
        if (!roads) return;
        // Each pair of neighbouring road points gives one spot, 40% of the way along and shifted
        // by 3 in z. Points at x = 0 and x = 100 give x = 40. Writing the test as k + 1 < size
        // keeps an empty list from wrapping below zero, and a road with fewer than two points adds
        // nothing.
        for (const auto& r : roads->roadList)
            for (size_t k = 0; k + 1 < r->roadPointList.size(); ++k)
                spots.push_back(
                    eng::lerp(r->roadPointList[k].position, r->roadPointList[k + 1].position, 0.4f) +
                    eng::vec3(0, 0, 3));
    }
    // An empty list of spots counts as failure too, because the benchmarks take an index modulo
    // its size.
    bool ok() const { return roads && paths && locator && !spots.empty(); }
};

City& city() {
    // Built on first use and then shared, so the city is baked once for all the query benchmarks.
    // Each of them asks for it before its loop, which keeps the bake out of the times.
    static City c;
    return c;
}

void BM_LocatePlayer(benchmark::State& state) {
    City& c = city();
    if (!c.ok()) return state.SkipWithError("the city did not bake");
    size_t i = 0;
    for (auto _ : state) {
        // The index moves on by one each time and wraps at the end, so the queries cover the whole
        // city instead of repeating one place. The answer is left in playerLocation, which the
        // next line keeps alive for the optimizer.
        c.locator->GetPlayerLocation(c.spots[i++ % c.spots.size()]);
        benchmark::DoNotOptimize(c.locator->playerLocation);
    }
    state.SetLabel("budget: under 2 us");
}
BENCHMARK(BM_LocatePlayer);

void BM_SpotSearch(benchmark::State& state) {
    City& c = city();
    if (!c.ok()) return state.SkipWithError("the city did not bake");
    size_t i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The search starts from the player's last located place, so that place is refreshed
        // first, off the clock. Only the search itself is timed.
        c.locator->GetPlayerLocation(c.spots[i++ % c.spots.size()]);
        state.ResumeTiming();
        c.locator->GetNpcProducePosByRoad(60.f);
        benchmark::DoNotOptimize(c.locator->npcProducePos.size());
    }
    state.SetLabel("budget: under 10 us");
}
BENCHMARK(BM_SpotSearch);

void BM_GetpathAcrossTheCity(benchmark::State& state) {
    City& c = city();
    if (!c.ok()) return state.SkipWithError("the city did not bake");
    // From the ring's south-west corner to its north-east corner, and back.
    city::RoadPointNew* a = &c.roads->RoadAt(0)->roadPointList[2];
    // The road and point numbers are tied to this city's baked network and must exist in it. Both
    // pointers reach into the roads' own point lists, so those lists must not be resized while the
    // loop runs.
    city::RoadPointNew* b = &c.roads->RoadAt(20)->roadPointList[5];
    bool flip = false;
    for (auto _ : state) {
        auto route = flip ? c.paths->Getpath(b, a) : c.paths->Getpath(a, b);
        // Swapping the ends each time makes the figure an average over both directions.
        flip = !flip;
        benchmark::DoNotOptimize(route.data());
    }
    state.SetLabel("budget: under 20 us");
}
BENCHMARK(BM_GetpathAcrossTheCity);

void BM_RoadBake(benchmark::State& state) {
    eng::Log::setEcho(false);
    for (auto _ : state) {
        // Writes to a directory of its own, so that it does not overwrite the files the shared
        // city is loaded from.
        const int rc = city::bake::RoadBake::Main(CITY_SKETCH, kOut + "_bake");
        if (rc != 0) return state.SkipWithError("the bake failed");
        // Empties the log after the bake, so that its entries do not build up.
        eng::Log::clear();
    }
    state.SetLabel("budget: under 10 s");
}
// Fixed at one iteration because a single bake may take seconds, and the library would otherwise
// choose the count itself.
BENCHMARK(BM_RoadBake)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
