#pragma once
// The engine set-up the whole-city scenarios share: a headless engine with a given seed on an in-memory
// store, the game's modules (physics, interface, animation, silent sound, scenes, a renderer that draws
// nothing) and the asset roots, the game's statics reset first and again when it closes.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scenes.h"
#include "engine/store/KvStore.h"
#include "engine/ui/Ui.h"
#include "game/city/tests/CityFixture.h"
#include "game/foundation/GameContext.h"

namespace city::test {

/// The engine, bound as the game's context; its scenes module is handed back for the load.
inline std::unique_ptr<eng::Engine> OpenHeadlessCity(eng::KvStore* store, uint64_t seed,
                                                     eng::Scenes*& scenes) {
    eng::Log::setEcho(false);
    resetStatics();
    resetCityStatics();
    eng::EngineConfig cfg;
    cfg.headless = true;
    cfg.store = store;
    cfg.seed = seed;
    cfg.seedGiven = true;
    auto engine = std::make_unique<eng::Engine>(cfg);
    GameContext::bind(engine.get());
    std::string err;
    auto render = eng::Renderer::create({eng::RenderConfig::Kind::Null, 800, 480, "city"}, err);
    eng::installPhysics(*engine);
    engine->addModule(std::make_unique<eng::Ui>(*engine));
    engine->addModule(std::make_unique<eng::Animation>());
    engine->addModule(std::make_unique<eng::Audio>(eng::Audio::makeBackend(true)));
    scenes = engine->addModule(std::make_unique<eng::Scenes>(*engine));
    if (render) engine->addModule(std::move(render));
    eng::res().setRoots(eng::defaultAssetRoots());
    return engine;
}

/// The engine gone, the context unbound, the statics reset.
inline void CloseHeadlessCity(std::unique_ptr<eng::Engine>& engine) {
    engine.reset();
    GameContext::bind(nullptr);
    resetCityStatics();
    resetStatics();
}

}  // namespace city::test
