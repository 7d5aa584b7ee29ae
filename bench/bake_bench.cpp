// The bake steps of the tuning tables and the checks, and the whole bake of the first city from a clean
// tree. Each works in a scratch copy so the build's baked tree is never touched.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "authoring/bake/BakeMain.h"
#include "authoring/bake/CityValidator.h"
#include "authoring/bake/TablesBake.h"
#include "engine/core/Log.h"

namespace {

namespace fs = std::filesystem;

// A copy of the build's baked tree to run a step on.
fs::path scratchCopy(const char* name) {
    const fs::path out = fs::path(CITY_BENCH_OUT) / name;
    std::error_code ec;
    fs::remove_all(out, ec);
    fs::create_directories(out, ec);
    fs::copy(CITY_BAKED, out, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    return out;
}

// Importing the shipped tables into the city and menu scenes, loading and writing both.
void BM_TablesRecipe(benchmark::State& state) {
    const fs::path out = scratchCopy("tables");
    eng::Log::setEcho(false);
    for (auto _ : state)
        if (city::bake::TablesBake::Main(CITY_ASSETS, out.string()) != 0)
            state.SkipWithError("the recipe failed");
    state.SetLabel("budget: under 2 s");
}
BENCHMARK(BM_TablesRecipe)->Unit(benchmark::kMillisecond)->Iterations(1);

// Every check of the baked first city.
void BM_ValidateRecipe(benchmark::State& state) {
    const fs::path out = scratchCopy("validate");
    eng::Log::setEcho(false);
    for (auto _ : state)
        if (city::bake::CityValidator::Main(CITY_ASSETS, out.string()) != 0)
            state.SkipWithError("the checks failed");
    state.SetLabel("budget: under 5 s");
}
BENCHMARK(BM_ValidateRecipe)->Unit(benchmark::kMillisecond)->Iterations(1);

// citybake all into an empty folder.
void BM_WholeBake(benchmark::State& state) {
    const fs::path out = fs::path(CITY_BENCH_OUT) / "all";
    eng::Log::setEcho(false);
    for (auto _ : state) {
        state.PauseTiming();
        std::error_code ec;
        fs::remove_all(out, ec);
        state.ResumeTiming();
        const std::string o = out.string();
        const char* argv[] = {"citybake", "all", "--assets", CITY_ASSETS, "--out", o.c_str()};
        if (city::bake::bakeMain(6, argv) != 0) state.SkipWithError("the bake failed");
    }
    state.SetLabel("budget: under 30 s");
}
BENCHMARK(BM_WholeBake)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
