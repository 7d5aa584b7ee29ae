// One whole loop of the game headless as a returning player plays it by the screen (the menu's Play, the
// shooting mission to its result page, free roam, the pause page's main menu), ten times in one run: the
// time of a loop, its time per frame, and the resident memory after the first loop and after the tenth.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/store/KvStore.h"
#include "tests/pilot/LoopSteps.h"
#include "tests/pilot/ScenarioPilot.h"

namespace {

namespace fs = std::filesystem;

double residentMB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A save past the first launch and the guidance: the tutorial's Pistol and sedan owned and chosen.
void writeReturningPlayer(const fs::path& data) {
    fs::create_directories(data);
    auto kv = eng::openSqliteKv((data / "prefs.db").string());
    if (!kv) return;
    kv->setInt("firstOpenGameFlag", 1);
    kv->setInt("NewUser", 0);
    kv->setInt("GameState", 8);
    kv->setInt("handGunNum_0", 1);
    kv->setInt("handgunIndex", 0);
    kv->setInt("handGunBulletNum_0", 300);
    kv->setInt("carNum_0", 1);
    kv->setInt("playerCarIndex", 0);
}

void BM_WholeLoop(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("city-loop-bench-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    writeReturningPlayer(dir / "data");
    double afterOne = 0.0, afterAll = 0.0, loopSeconds = 0.0;
    int64_t frames = 0;
    int loops = 0;
    try {
        city::test::ScenarioPilot pilot;
        city::test::ScenarioPilot::Launch l;
        l.dataDir = (dir / "data").string();
        l.logPath = (dir / "pilot.log").string();
        pilot.open(l);
        pilot.step("the menu", 900, "the start menu", [&] {
            return city::test::sceneName(pilot) == "MenuSence" && city::test::startMenu(pilot);
        });
        for (auto _ : state) {
            const int64_t f0 = pilot.frameCount();
            const auto t0 = std::chrono::steady_clock::now();
            city::test::oneLoop(pilot, ++loops);
            loopSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            frames += pilot.frameCount() - f0;
            if (loops == 1) afterOne = residentMB();
            afterAll = residentMB();
        }
        pilot.close();
    } catch (const std::exception& e) {
        // The folder and its pilot log stay for a look.
        state.SkipWithError((std::string(e.what()) + " (see " + dir.string() + ")").c_str());
        return;
    }
    fs::remove_all(dir);
    const double growth = afterOne > 0.0 ? 100.0 * (afterAll - afterOne) / afterOne : 0.0;
    state.counters["rss_after_1_MB"] = afterOne;
    state.counters["rss_after_last_MB"] = afterAll;
    state.counters["rss_growth_pct"] = growth;
    state.counters["us_per_frame"] = frames > 0 ? 1e6 * loopSeconds / static_cast<double>(frames) : 0.0;
    state.SetLabel(std::string("budget: resident memory after 10 loops within 5% of after 1") +
                   (growth <= 5.0 ? "" : " -- OVER BUDGET"));
}
BENCHMARK(BM_WholeLoop)->Iterations(10)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
