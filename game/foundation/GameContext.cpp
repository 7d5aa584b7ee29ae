/*
 * Keeps one unowned engine pointer; the getters read it on each call and fall back to null or 0
 * while nothing is bound.
 */
#include "game/foundation/GameContext.h"

#include "engine/core/Engine.h"

namespace city {
namespace {
eng::Engine* g_engine = nullptr;
}

void GameContext::bind(eng::Engine* engine) {
    g_engine = engine;
}
eng::Engine* GameContext::engine() {
    return g_engine;
}
eng::KvStore* GameContext::store() {
    return g_engine ? g_engine->store() : nullptr;
}
double GameContext::now() {
    return g_engine ? g_engine->time().now() : 0.0;
}
double GameContext::realNow() {
    return g_engine ? g_engine->time().realNow() : 0.0;
}

}  // namespace city
