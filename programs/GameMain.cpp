#include "programs/GameMain.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/DataDir.h"
#include "engine/store/KvStore.h"
#include "programs/AppFlags.h"

namespace city {

int gameMain(int argc, const char* const* argv) {
    std::string error;
    auto parsed = parseFlags(argc, argv, error);
    if (!parsed) {
        std::fprintf(stderr, "game: %s\n%s", error.c_str(), helpText("game").c_str());
        return 2;
    }
    const AppOptions& o = *parsed;
    if (o.help) {
        std::fputs(helpText("game").c_str(), stdout);
        return 0;
    }

    std::string dataDir = o.dataDir.empty() ? eng::defaultDataDir() : o.dataDir;
    if (!eng::ensureDir(dataDir)) {
        std::fprintf(stderr, "game: cannot create the data folder %s\n", dataDir.c_str());
        return 1;
    }
    // A store that cannot be opened stops the game here, before anything could be lost.
    std::unique_ptr<eng::KvStore> store = eng::openSqliteKv(dataDir + "/prefs.db");
    if (!store) {
        std::fprintf(stderr, "game: cannot open the save store in %s\n", dataDir.c_str());
        return 1;
    }

    bool headless = o.headless;
    if (!headless) {
        eng::Log::warn("the game window is not built yet; running headless");
        headless = true;
    }

    eng::EngineConfig cfg;
    cfg.headless = headless;
    cfg.screenW = o.screenW;
    cfg.screenH = o.screenH;
    if (o.dpi > 0) cfg.dpi = o.dpi;
    if (o.memoryMB > 0) cfg.systemMemoryMB = o.memoryMB;
    cfg.platform = o.asPhone ? eng::Platform::Phone : eng::Platform::Desktop;
    cfg.dataDir = dataDir;
    cfg.store = store.get();
    cfg.seedGiven = o.seedGiven;
    if (o.seedGiven) {
        cfg.seed = o.seed;
    } else if (!headless) {
        cfg.seed = static_cast<unsigned long long>(
            std::chrono::steady_clock::now().time_since_epoch().count());
        eng::Log::debug("seed " + std::to_string(cfg.seed));
    }
    eng::Log::setEchoDebug(false);

    auto engine = std::make_unique<eng::Engine>(cfg);
    engine->setTargetFrameRate(60);
    if (o.frames >= 0) {
        engine->runFrames(o.frames);
    } else {
        // Runs until something asks to quit.
        while (!engine->finished()) engine->runFrame(cfg.frameTime);
    }
    if (!engine->finished()) {
        engine->quit();
        engine->runFrame(cfg.frameTime);
    }
    engine.reset();
    store.reset();
    return 0;
}

}  // namespace city
