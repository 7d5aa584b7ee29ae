#pragma once
// The baked city as the game runs it, for the benchmarks of free roam: a headless engine with a seed and an
// in-memory store, the city scene loaded past the first launch with every area open, and a player's stand-in
// when the scene has none. The benchmarks run the frames themselves.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scenes.h"
#include "engine/store/KvStore.h"
#include "engine/ui/Ui.h"
#include "game/foundation/GameContext.h"
#include "game/foundation/GlobalInf.h"
#include "game/player/HealthController.h"
#include "game/player/PlayerController.h"

struct BakedCityBench {
    std::unique_ptr<eng::KvStore> store = eng::makeMemoryKv();  // outlives the engine
    std::unique_ptr<eng::Engine> engine;
    city::PlayerController* player = nullptr;  ///< none when the city did not load

    explicit BakedCityBench(uint64_t seed) {
        eng::Log::setEcho(false);
        eng::EngineConfig cfg;
        cfg.headless = true;
        cfg.store = store.get();
        cfg.seed = seed;
        cfg.seedGiven = true;
        engine = std::make_unique<eng::Engine>(cfg);
        city::GameContext::bind(engine.get());
        std::string err;
        auto render = eng::Renderer::create({eng::RenderConfig::Kind::Null, 800, 480, "bench"}, err);
        eng::installPhysics(*engine);
        engine->addModule(std::make_unique<eng::Ui>(*engine));
        engine->addModule(std::make_unique<eng::Animation>());
        engine->addModule(std::make_unique<eng::Audio>(eng::Audio::makeBackend(true)));
        auto* scenes = engine->addModule(std::make_unique<eng::Scenes>(*engine));
        if (render) engine->addModule(std::move(render));
        eng::res().setRoots(eng::defaultAssetRoots());
        city::GlobalInf::firstOpenGameFlag = false;
        city::GlobalInf::gameState = 7;
        city::GlobalInf::gameLevel = 3;
        if (!scenes->readBuildList() || !scenes->activateNow("Trivanes")) return;
        player = city::PlayerController::instance.get();
        if (!player) {
            eng::Node* n = engine->world().create("Player");
            n->setLayer("Player");
            auto* h = n->add<city::HealthController>();
            h->playerFlag = true;
            player = n->add<city::PlayerController>();
            player->healCtl = h;
        }
    }
    BakedCityBench(const BakedCityBench&) = delete;
    BakedCityBench& operator=(const BakedCityBench&) = delete;
};
