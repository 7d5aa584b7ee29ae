// Block streaming at full-city density and the block bake of the first city.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "authoring/bake/BlockBake.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/MeshDraw.h"
#include "engine/render/Shading.h"
#include "game/city/BlockMapDateNew.h"
#include "game/city/BuildingMatPoolList.h"
#include "game/city/BuildingPoolList.h"
#include "game/city/VirtualMapController.h"

namespace {

namespace fs = std::filesystem;

// A 16 x 18 grid with 40 buildings and 60 items in every block, four kinds of each, with their fade
// materials.
struct DenseCity {
    // Kinds 0 to 3 are buildings and 4 to 7 are items; the index sums in the constructor rely on
    // this split.
    static constexpr int kKinds = 8;
    eng::Engine engine;
    city::VirtualMapController* vm = nullptr;
    // Keeps the materials alive: the lists below are handed plain pointers taken from here.
    std::vector<std::shared_ptr<eng::Shading>> shadings;

    DenseCity() {
        eng::Log::setEcho(false);
        eng::World& w = engine.world();
        auto* map = w.create("Blocks")->add<city::BlockMapDateNew>();
        // With 16 columns and 18 rows of 100 m, the grid runs from -800 to 800 and from -900 to
        // 900, centred on the origin.
        map->startX = -800;
        map->startY = -900;
        map->blockLine.resize(18);
        for (auto& row : map->blockLine) row.blockLine.resize(16);
        auto* pools = w.create("Pools")->add<city::BuildingPoolList>();
        auto* mats = pools->node()->add<city::BuildingMatPoolList>();
        vm = w.create("VirtualMap")->add<city::VirtualMapController>();
        vm->blockMap = map;
        vm->buildingPoolList = pools;
        vm->buildingMatPoolList = mats;
        for (int k = 0; k < kKinds; ++k) {
            auto* p = w.create("Kind" + std::to_string(k), pools->node())->add<city::BuildingPool>();
            // Kind k also takes place k in the pool list, the material list and both fade lists,
            // so the same number fits them all.
            p->index = k;
            eng::Node* src = w.create("Source", p->node());
            src->add<eng::MeshDraw>()->mesh = "box";
            w.create("Part", src)->add<eng::MeshDraw>()->mesh = "box";
            // The source is a pattern for copies and stays switched off itself.
            src->setOwnActive(false);
            p->sourceObj = src;
            pools->poolList.push_back(p);
            city::BuildingMatInfo info;
            // Three materials per kind, found again at k * 3 and the two places after it: kind 2
            // uses 6, 7 and 8.
            for (int m = 0; m < 3; ++m) shadings.push_back(eng::Shading::make(eng::ShadingKind::Fade));
            info.appearMat = shadings[static_cast<size_t>(k * 3)].get();
            info.disappearMat = shadings[static_cast<size_t>(k * 3 + 1)].get();
            info.targetMat = shadings[static_cast<size_t>(k * 3 + 2)].get();
            mats->matPoolList.push_back(info);
            vm->appearMatList.push_back(info.appearMat);
            vm->disappearMatList.push_back(info.disappearMat);
        }
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 16; ++x) {
                city::BlockDateNew& b =
                    map->blockLine[static_cast<size_t>(y)].blockLine[static_cast<size_t>(x)];
                for (int i = 0; i < 100; ++i) {
                    city::BuildingInfo info;
                    // Buildings i = 0 to 39 give kinds 0 to 3, ten of each. Items i = 40 to 99
                    // give 4 to 7, fifteen of each: 40 gives 4 and 99 gives 7.
                    info.index = (i < 40 ? 0 : 4) + i % 4;
                    // A ten by ten lattice, 9 m apart and 5 m in from the corner. Offsets run from
                    // 5 to 86, so nothing reaches into the next 100 m block.
                    info.position = eng::vec3(
                        -800.f + 100.f * static_cast<float>(x) + 5.f + static_cast<float>(i % 10) * 9.f, 0.f,
                        -900.f + 100.f * static_cast<float>(y) + 5.f + static_cast<float>(i / 10) * 9.f);
                    (i < 40 ? b.buildingList : b.itemList).push_back(info);
                }
            }
    }
    // The middle of a block, 50 m in from its corner: (5, 5) gives x = -250 and z = -350.
    static eng::vec3 centre(int x, int y) {
        return eng::vec3(-750.f + 100.f * static_cast<float>(x), 0.f, -850.f + 100.f * static_cast<float>(y));
    }
    // Runs frames until both fades are over.
    void settle() {
        // Stops after 100 frames even if a fade is still running, so a benchmark cannot hang here.
        for (int i = 0; i < 100 && (vm->changeBlockFlag || vm->disappearFlag); ++i) engine.runFrames(1);
    }
};

void BM_ChangeBlockOneColumn(benchmark::State& state) {
    DenseCity c;
    // Moves there and back first, so the pools hold what a steady walk reuses.
    for (int x : {5, 6, 5}) {
        c.vm->ChangeBlock(DenseCity::centre(x, 5));
        c.settle();
    }
    // The moves above end at column 5, so the first timed move goes to 6. Flipping after each move
    // makes every timed call cross one column border.
    bool east = true;
    for (auto _ : state) {
        c.vm->ChangeBlock(DenseCity::centre(east ? 6 : 5, 5));
        state.PauseTiming();
        // Finishes the fades with the clock stopped, so the next move starts from a settled map
        // and the timing holds ChangeBlock alone.
        c.settle();
        east = !east;
        state.ResumeTiming();
    }
    state.SetLabel("budget: under 2 ms (40 buildings and 60 items per block)");
}
BENCHMARK(BM_ChangeBlockOneColumn)->Unit(benchmark::kMicrosecond);

void BM_FadeStepEveryKind(benchmark::State& state) {
    DenseCity c;
    c.vm->ChangeBlock(DenseCity::centre(5, 5));
    c.settle();
    for (auto _ : state) {
        // Both fades under way for every kind, never reaching their ends.
        c.vm->changeBlockFlag = true;
        // The counters are put back on every pass; otherwise the fades would advance from call to
        // call and in time there would be nothing left to measure.
        c.vm->appearCount = 0.f;
        c.vm->disappearFlag = true;
        c.vm->disappearCount = 1.f;
        c.vm->countTime = 0.f;
        // Called directly and not through an engine frame, so the other components add nothing to
        // the time.
        c.vm->onFrame();
    }
    state.SetLabel("budget: under 10 us");
}
BENCHMARK(BM_FadeStepEveryKind);

// The block bake of the first city: generator, import, pool and list tools, ground, checks and writing.
void BM_BlockBake(benchmark::State& state) {
    // A folder of its own, emptied first and then given the authoring file and the templates from
    // the baked tree. The bake reads and writes here, and the build's own tree stays as it was.
    const fs::path out = CITY_BENCH_BLOCKS_OUT;
    std::error_code ec;
    fs::remove_all(out, ec);
    fs::create_directories(out / "authoring", ec);
    fs::copy_file(fs::path(CITY_BAKED) / "authoring/Trivanes.authoring.json",
                  out / "authoring/Trivanes.authoring.json", fs::copy_options::overwrite_existing, ec);
    fs::copy(fs::path(CITY_BAKED) / "templates", out / "templates",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    eng::Log::setEcho(false);
    for (auto _ : state)
        if (city::bake::BlockBake::Main(CITY_ASSETS, out.string()) != 0)
            state.SkipWithError("the bake failed");
    state.SetLabel("budget: under 10 s");
}
// A single iteration, because the folder is prepared once before the loop and a second pass would
// start from the first one's output.
BENCHMARK(BM_BlockBake)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
