// Road network queries on the full city's network (baked from full.sketch beside the shipped first city):
// the route tables' size, locating, the spot search and a route from one corner of the city to the other.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "authoring/bake/RoadBake.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/math/Math.h"
#include "engine/scene/SceneDesc.h"
#include "engine/scene/SceneIo.h"
#include "game/city/RoadPathInfo.h"
#include "game/city/VirtualMapController.h"
#include "game/city/roadInfoListNew.h"

namespace {

// The bake writes its files below this folder, and the scene, the route tables and their side file
// are read back from it.
const std::string kOut = CITY_BENCH_OUT;

// Owns the engine, while the other pointers lead to components inside its world and are good only
// as long as it lives. A bake or load that fails leaves them null, which ok() reports.
struct City {
    std::unique_ptr<eng::Engine> engine = std::make_unique<eng::Engine>();
    city::roadInfoListNew* roads = nullptr;
    city::RoadPathInfo* paths = nullptr;
    city::VirtualMapController* locator = nullptr;
    std::vector<eng::vec3> spots;  // places on the roads, spread over the city

    City() {
        eng::Log::setEcho(false);
        // The bake has to succeed before anything is parsed, because the two files loaded below
        // are its output.
        if (city::bake::RoadBake::Main(CITY_FULL_SKETCH, kOut) != 0) return;
        for (const char* file : {"/scenes/Trivanes.json", "/templates/BigPhoneItem/PathInfo.json"}) {
            std::string err;
            auto desc = eng::parseSceneFile(kOut + file, err);
            if (!desc) return;
            eng::buildDesc(engine->world(), *desc, eng::BuildOptions{});
        }
        roads = city::roadInfoListNew::instance.get();
        paths = city::RoadPathInfo::instance.get();
        eng::Node* vm = engine->world().findNode("VirtualMap");
        locator = vm ? vm->find<city::VirtualMapController>() : nullptr;
        if (!roads) return;
        // One spot per road segment, 40% of the way along and moved 3 in z. A segment from x = 0
        // to x = 100 at z = 0 gives (40, 0, 3), so the queries start beside the road's line and
        // not on one of its points.
        for (const auto& r : roads->roadList)
            for (size_t k = 0; k + 1 < r->roadPointList.size(); ++k)
                spots.push_back(
                    eng::lerp(r->roadPointList[k].position, r->roadPointList[k + 1].position, 0.4f) +
                    eng::vec3(0, 0, 3));
    }
    // Besides the null checks, a route table of 400 vertices or fewer counts as a failure, so a
    // small network cannot pass for the full city.
    bool ok() const { return roads && paths && locator && !spots.empty() && paths->VP.size() > 400; }
    // Searches the list by node name and gives null when no road has it. The caller has to check,
    // since road names come from the sketch.
    city::RoadInfoNew* road(const std::string& name) const {
        for (const auto& r : roads->roadList)
            if (r->node()->name() == name) return r.get();
        return nullptr;
    }
};

// The first caller pays for the bake and the load, before its timed loop starts; the others share
// the result.
City& city() {
    static City c;
    return c;
}

// The timed loop does nothing of interest; the result is in the counters, which give the sizes of
// the side file and the json and the number of vertices. One iteration is therefore enough.
void BM_FullCityRouteTableSize(benchmark::State& state) {
    City& c = city();
    if (!c.ok()) return state.SkipWithError("the full city did not bake");
    const std::string json = kOut + "/templates/BigPhoneItem/PathInfo.json";
    std::error_code ec;
    const auto blob = std::filesystem::file_size(eng::blobFileOf(json), ec);
    if (ec) return state.SkipWithError("the route tables have no side file");
    for (auto _ : state) benchmark::DoNotOptimize(blob);
    state.counters["DP_MB"] = static_cast<double>(blob) / (1024.0 * 1024.0);
    state.counters["json_MB"] = static_cast<double>(std::filesystem::file_size(json, ec)) / (1024.0 * 1024.0);
    state.counters["vertices"] = static_cast<double>(c.paths->VP.size());
    state.SetLabel("budget: DP side file under 3 MB");
}
BENCHMARK(BM_FullCityRouteTableSize)->Iterations(1);

void BM_FullCityLocatePlayer(benchmark::State& state) {
    City& c = city();
    if (!c.ok()) return state.SkipWithError("the full city did not bake");
    size_t i = 0;
    for (auto _ : state) {
        // The index wraps round the list, so successive calls jump from place to place over the
        // city instead of asking for the same one again.
        c.locator->GetPlayerLocation(c.spots[i++ % c.spots.size()]);
        benchmark::DoNotOptimize(c.locator->playerLocation);
    }
    state.SetLabel("budget: under 2 us");
}
BENCHMARK(BM_FullCityLocatePlayer);

void BM_FullCitySpotSearch(benchmark::State& state) {
    City& c = city();
    if (!c.ok()) return state.SkipWithError("the full city did not bake");
    size_t i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The search works from the place located last, so each pass locates a new one first, with
        // the clock stopped to leave only the search in the time.
        c.locator->GetPlayerLocation(c.spots[i++ % c.spots.size()]);
        state.ResumeTiming();
        c.locator->GetNpcProducePosByRoad(60.f);
        benchmark::DoNotOptimize(c.locator->npcProducePos.size());
    }
    state.SetLabel("budget: under 10 us");
}
BENCHMARK(BM_FullCitySpotSearch);

void BM_FullCityGetpathCornerToCorner(benchmark::State& state) {
    City& c = city();
    if (!c.ok()) return state.SkipWithError("the full city did not bake");
    // From the highway's south-west corner to its north-east corner, and back.
    city::RoadInfoNew* sw = c.road("KW750S850");
    city::RoadInfoNew* ne = c.road("KE750N850");
    if (!sw || !ne) return state.SkipWithError("the highway's corners are missing");
    // The middle point of each corner road: with 7 points that is index 3. Both pointers lead into
    // the roads' own lists, as Getpath takes points and not positions.
    city::RoadPointNew* a = &sw->roadPointList[sw->roadPointList.size() / 2];
    city::RoadPointNew* b = &ne->roadPointList[ne->roadPointList.size() / 2];
    // Turns the route round on every pass, starting from a to b, so the time is an average of both
    // directions. The route_points counter keeps only the length of the last route.
    bool flip = false;
    size_t steps = 0;
    for (auto _ : state) {
        auto route = flip ? c.paths->Getpath(b, a) : c.paths->Getpath(a, b);
        flip = !flip;
        steps = route.size();
        benchmark::DoNotOptimize(route.data());
    }
    state.counters["route_points"] = static_cast<double>(steps);
    state.SetLabel("budget: under 20 us");
}
BENCHMARK(BM_FullCityGetpathCornerToCorner);

void BM_FullCityRoadBake(benchmark::State& state) {
    eng::Log::setEcho(false);
    for (auto _ : state) {
        // Bakes into a folder of its own, so the files the other benchmarks load and measure stay
        // as they are.
        const int rc = city::bake::RoadBake::Main(CITY_FULL_SKETCH, kOut + "_bake");
        if (rc != 0) return state.SkipWithError("the bake failed");
        // Drops the messages the bake logged, so they do not pile up from pass to pass.
        eng::Log::clear();
    }
    state.SetLabel("budget: the whole bake of the full city under 2 min; this roads step a part of it");
}
BENCHMARK(BM_FullCityRoadBake)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
