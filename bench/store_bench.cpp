#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/KvStore.h"

namespace {

// One set, committed to the file before it returns, in a store holding range(0) keys; the sets cycle over
// them, as the game's saves of cash, scores and flags do.
void BM_SetWrittenThrough(benchmark::State& state) {
    eng::Log::setEcho(false);
    std::string dir = (std::filesystem::temp_directory_path() / "store-bench-XXXXXX").string();
    if (!::mkdtemp(dir.data())) {
        state.SkipWithError("cannot make a temporary directory");
        return;
    }
    {
        auto kv = eng::openSqliteKv(dir + "/save.db");
        if (!kv) {
            state.SkipWithError("cannot open the store");
        } else {
            const auto keys = static_cast<size_t>(state.range(0));
            std::vector<std::string> names;
            for (size_t i = 0; i < keys; ++i) names.push_back("Key" + std::to_string(i));
            for (const auto& n : names) kv->setInt(n, 0);
            size_t next = 0;
            int value = 0;
            for (auto _ : state) {
                kv->setInt(names[next], ++value);
                next = next + 1 == keys ? 0 : next + 1;
            }
            if (kv->getInt(names[0], -1) < 0) state.SkipWithError("the sets did not land");
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    state.SetLabel("budget: median under 100 us");
}
BENCHMARK(BM_SetWrittenThrough)
    ->Arg(1)
    ->Arg(500)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
