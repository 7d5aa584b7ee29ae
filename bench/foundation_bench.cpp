/*
 * Measures how long the load of saved progress into the game's shared state takes. A temporary
 * SQLite store is filled with a full save, an engine is built on it and bound as the game's
 * context, and the load then runs once per iteration. The load is guarded by a flag, so each pass
 * clears that flag before calling InitDate. The engine is given only a raw pointer to the store,
 * so the store is opened first and closed last, and the context is unbound before either goes
 * away.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/KvStore.h"
#include "game/foundation/GameContext.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/StoreDateController.h"

namespace {

using city::StoreDateController;

// A save as a long-played game leaves it: every key the load reads is present, collections are full lists.
void fillSave(eng::KvStore& kv) {
    const char* ints[] = {"handgunIndex",
                          "machinegunIndex",
                          "playerCarIndex",
                          "preCarIndex",
                          "HealthKit",
                          "ToolKit",
                          "GameLevel",
                          "PoliceKillNum",
                          "TotalCashEarned",
                          "TotalCashSpent",
                          "TotalGoldEarned",
                          "TotalKill",
                          "TotalTimeSpent",
                          "TotalKillCityzens",
                          "TotalKillGangsetrs",
                          "PunchKillNum",
                          "HandGunKillNum",
                          "MachineGunKillNum",
                          "CarKillNum",
                          "CompleteTaskNum",
                          "CompleteDifTaskNum",
                          "ThreeStarTaskNum",
                          "HartCount",
                          "CollectingTipsFlag",
                          "NewUser",
                          "GameState",
                          "controlType",
                          "healthTutorialFlag",
                          "toolKitTutorialFlag",
                          "NotificationFlag",
                          "LastInfoMode",
                          "LastInfoIndex",
                          "ClothIndex",
                          "PlayerHealthVal",
                          "GoldVideoCount",
                          "collectHandGunDoneFlag",
                          "collectMachineGunDoneFlag",
                          "collectCarDoneFlag"};
    // The values cycle 1, 2, 3, 0 down the list, so handgunIndex gets 1 and preCarIndex gets 0.
    // The two keys set after the loop are then fixed whatever their place in the list.
    int v = 1;
    for (const char* k : ints) kv.setInt(k, v++ % 4);
    kv.setInt("GameLevel", 3);
    kv.setInt("HartCount", 5);
    kv.setFloat("DrivingDistance", 1234.5f);
    kv.setFloat("SoundVolume", 1.f);
    kv.setFloat("MusicVolume", 1.f);
    // Twenty entries, each closed by a bar: 13 ones and 7 zeros.
    const std::string list = "1|0|1|1|0|1|1|0|1|1|0|1|1|0|1|1|0|1|1|0|";
    for (const char* k : {"CollectingHandGunData", "CollectingMachineGunData", "CollectingCarData"})
        kv.setString(k, list);
}

// The once-per-process load of saved progress into the shared state, from the SQLite save on disk.
void BM_InitDateFullSave(benchmark::State& state) {
    state.SetLabel("budget: under 5 ms");
    eng::Log::setEcho(false);
    // mkdtemp writes the unique name over the six X's in place, so the string has to be modifiable
    // and is the real path afterwards.
    std::string dir = (std::filesystem::temp_directory_path() / "foundation-bench-XXXXXX").string();
    if (!::mkdtemp(dir.data())) {
        state.SkipWithError("cannot make a temporary directory");
        return;
    }
    {
        // The store lives in this inner block so that its file is closed before the folder is
        // removed.
        auto kv = eng::openSqliteKv(dir + "/prefs.db");
        if (!kv) {
            state.SkipWithError("cannot open the store");
        } else {
            fillSave(*kv);
            eng::EngineConfig cfg;
            cfg.store = kv.get();
            eng::Engine engine(cfg);
            city::GameContext::bind(&engine);
            for (auto _ : state) {
                StoreDateController::initFlag = false;
                StoreDateController::InitDate();
                benchmark::DoNotOptimize(city::GlobalInf::collectCarNum);
            }
            // Guards the result: a load that read nothing would look very fast. The 3 is the
            // GameLevel that fillSave wrote.
            if (city::GlobalInf::gameLevel != 3) state.SkipWithError("the save was not read");
            city::GameContext::bind(nullptr);
        }
    }
    // With an error code the removal cannot throw, so a leftover folder does not fail the
    // benchmark.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_InitDateFullSave)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
