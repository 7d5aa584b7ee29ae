#pragma once
// The game's modules over the baked first city, for the scenarios that run free roam at length: a headless
// engine with a given seed and an in-memory store, the city scene loaded past the first launch with every
// area open, and a player's stand-in when the scene has none. The scenarios move the stand-in and run the
// frames themselves.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/physics/Body.h"
#include "game/foundation/GlobalInf.h"
#include "game/player/HealthController.h"
#include "game/player/PlayerController.h"
#include "tests/HeadlessCity.h"

namespace city::test {

class CityHarness {
    std::unique_ptr<eng::KvStore> store_ = eng::makeMemoryKv();  // outlives the engine

  public:
    /// Loads the city and runs its first frame of firstFrame seconds; ok tells whether it loaded.
    CityHarness(uint64_t seed, double firstFrame) {
        eng::Scenes* scenes = nullptr;
        engine = OpenHeadlessCity(store_.get(), seed, scenes);
        // Past the first launch, every area of the city open.
        GlobalInf::firstOpenGameFlag = false;
        GlobalInf::gameState = 7;
        GlobalInf::gameLevel = 3;
        ok = scenes->readBuildList() && scenes->activateNow("Trivanes");
        if (!ok) return;
        if (!PlayerController::instance) {
            eng::Node* n = engine->world().create("Player");
            n->setLayer("Player");
            auto* h = n->add<HealthController>();
            h->playerFlag = true;
            auto* p = n->add<PlayerController>();
            p->healCtl = h;
        }
        engine->runFrame(firstFrame);
    }
    ~CityHarness() { CloseHeadlessCity(engine); }
    CityHarness(const CityHarness&) = delete;
    CityHarness& operator=(const CityHarness&) = delete;

    /// Puts the player's stand-in at p, its body too when it has one (no block collider holds it up).
    void Place(eng::vec3 p) {
        eng::Node* n = PlayerController::instance->node();
        n->setPos(p);
        if (eng::Body* b = n->find<eng::Body>()) b->teleport(p);
    }

    std::unique_ptr<eng::Engine> engine;
    bool ok = false;
};

}  // namespace city::test
