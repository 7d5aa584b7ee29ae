/*
 * Hands out figures from a fixed list in turn, through a shared first-created instance; nothing is
 * spawned or taken back, so figures repeat.
 */
#include "game/city/InsideNPCPool.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace city {

ENG_REGISTER(InsideNPCPool)

void InsideNPCPool::reflect(eng::Reflect<InsideNPCPool>& r) {
    r.field("list", &InsideNPCPool::list);
}

void InsideNPCPool::onCreate() {
    if (!instance) instance = this;
}

void InsideNPCPool::onDestroyed() {
    if (instance.get() == this) instance = nullptr;
}

eng::Node* InsideNPCPool::GetInsideNPC() {
    if (list.empty()) {
        eng::Log::once("InsideNPCPool.empty", "InsideNPCPool: no driver figures; the robbed car shows none");
        return nullptr;
    }
    ++curIndex;
    // The counter rises before use and wraps by remainder: with three figures the calls give
    // entries 1, 2, 0.
    return list[static_cast<size_t>(curIndex) % list.size()].get();
}

}  // namespace city
