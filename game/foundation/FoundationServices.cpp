/*
 * Brings up the context, the host module and the host in that order, and takes the host and the
 * context down in reverse.
 */
#include "game/foundation/FoundationServices.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/host/HostBridge.h"
#include "game/foundation/DesktopHost.h"
#include "game/foundation/GameContext.h"

namespace city {

std::unique_ptr<FoundationServices> FoundationServices::start(eng::Engine& engine, const Options& o) {
    std::unique_ptr<FoundationServices> s(new FoundationServices());
    GameContext::bind(&engine);
    if (!engine.get<eng::HostModule>()) engine.addModule(std::make_unique<eng::HostModule>());
    if (o.noHost) {
        eng::HostBridge::install(nullptr);
        eng::Log::debug("running with no host activity");
        return s;
    }
    s->host_ = DesktopHost::open(engine, o.dataDir, o.sandboxPurchases, o.wallClock);
    // Returning here destroys s, whose destructor unbinds the context again.
    if (!s->host_) return nullptr;
    eng::HostBridge::install(s->host_.get());
    return s;
}

FoundationServices::~FoundationServices() {
    // Removes only its own host, as another may be installed by now, and does so before host_
    // frees it.
    if (host_ && eng::HostBridge::current() == host_.get()) eng::HostBridge::install(nullptr);
    GameContext::bind(nullptr);
}

}  // namespace city
