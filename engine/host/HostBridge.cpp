/*
 * Forwards named calls to the single installed host and logs results that don't fit what the
 * caller asked for. Without a host, calls answer Unknown and the frame tick does nothing.
 */
#include "engine/host/HostBridge.h"

#include "engine/core/Log.h"

namespace eng {
namespace {
// Not owned, so whoever installs a host must install null or another one before destroying it.
HostActivity* g_host = nullptr;
}

HostActivity* HostBridge::current() {
    return g_host;
}

void HostBridge::install(HostActivity* host) {
    g_host = host;
}

HostValue HostBridge::dispatch(std::string_view method, const std::vector<int32_t>& args) {
    if (!g_host) return HostValue::unknown();
    return g_host->handle(method, args);
}

HostValue HostBridge::dispatchText(std::string_view method, std::string_view text,
                                   const std::vector<int32_t>& args) {
    if (!g_host) return HostValue::unknown();
    return g_host->handleText(method, text, args);
}

void HostBridge::mismatch(std::string_view method, const HostValue& got, const char* wanted) {
    std::string m(method);
    // A missing host also yields Unknown, so it is tested first to get its own message. The keys
    // join reason and method, so each pair is logged separately.
    if (!g_host) {
        Log::once("host-absent:" + m, "host call " + m + " without a host");
    } else if (got.kind() == HostValue::Kind::Unknown) {
        Log::once("host-unknown:" + m, "host call " + m + ": unknown method or wrong arguments");
    } else {
        Log::once("host-type:" + m, "host call " + m + ": result is not " + std::string(wanted));
    }
}

void HostModule::frameBegin(Engine& e) {
    if (g_host) g_host->tick(e);
}

}  // namespace eng
