// A small program that buys through the real bridge, the desktop host and the two SQLite stores, for the test
// that kills it. "buy" approves random products with every success callback sent twice until it is killed;
// "settle" starts as the game does, takes what the host delivers again, and exits.
//   purchase_probe <data dir> buy <seed>
//   purchase_probe <data dir> settle
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/host/HostBridge.h"
#include "engine/store/KvStore.h"
#include "game/foundation/DesktopHost.h"
#include "game/foundation/GameContext.h"
#include "game/foundation/Platform.h"

int main(int argc, char** argv) {
    using namespace city;
    if (argc < 3) {
        std::fprintf(stderr, "usage: purchase_probe <data dir> buy <seed> | settle\n");
        return 2;
    }
    const std::string dir = argv[1];
    const std::string mode = argv[2];
    eng::Log::setEcho(false);  // every redelivered callback logs its repeat
    auto save = eng::openSqliteKv(dir + "/save.db");
    DesktopHost::Options o;
    o.store = eng::openSqliteKv(dir + "/host.db");
    if (!save || !o.store) {
        std::fprintf(stderr, "purchase_probe: cannot open the stores in %s\n", dir.c_str());
        return 1;
    }
    o.sandboxPurchases = true;
    o.redeliverPurchases = true;
    eng::EngineConfig cfg;
    cfg.store = save.get();
    eng::Engine engine(cfg);
    GameContext::bind(&engine);
    DesktopHost host(engine, std::move(o));
    eng::HostBridge::install(&host);
    engine.world().create("Platform")->add<Platform>();
    // As the loading scene starts the bridge.
    Platform::init();
    Platform::createBilling();

    int code = 0;
    if (mode == "buy" && argc > 3) {
        std::mt19937 rng(static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)));
        for (bool told = false;; told = true) {
            Platform::callBilling(static_cast<int>(rng() % Platform::GOODS_COUNT));
            engine.runFrame(1.0 / 60);
            if (!told) {
                std::printf("ready\n");
                std::fflush(stdout);
            }
        }
    } else if (mode == "settle") {
        for (int i = 0; i < 10 && engine.pendingMessages() > 0; ++i) engine.runFrame(1.0 / 60);
        code = engine.pendingMessages() == 0 && eng::Log::errorCount() == 0 ? 0 : 1;
        std::printf("settled cash %d gold %d\n", Platform::readCash(), Platform::readGold());
    } else {
        std::fprintf(stderr, "purchase_probe: unknown mode %s\n", mode.c_str());
        code = 2;
    }
    eng::HostBridge::install(nullptr);
    GameContext::bind(nullptr);
    return code;
}
