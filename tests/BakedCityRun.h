#pragma once
// The baked first city running headless for a mission scenario: the engine with the game's modules, an
// in-memory store holding a save past the tutorial (the first hand gun with 120 bullets and the first car
// owned) at a given guided state, read as the game reads it at launch, and the loop, player and person pool
// of the loaded city.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/ai/AIController.h"
#include "game/city/GameController.h"
#include "game/city/NPCPoolController.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/Records.h"
#include "game/foundation/StoreDateController.h"
#include "game/player/HealthController.h"
#include "game/player/PlayerController.h"
#include "tests/HeadlessCity.h"

namespace city::test {

class BakedCityRun {
  public:
    static constexpr double kFrame = 1.0 / 60.0;

    /// Loads "Trivanes" for a player whose save says the tutorial is done and the guided state is gameState
    /// (a new user: one who started with the longer guided progress); ok tells whether the city and its
    /// loop, player and pool are there.
    BakedCityRun(int gameState, uint32_t seed, bool newUser = false) {
        eng::Scenes* scenes = nullptr;
        engine = OpenHeadlessCity(store_.get(), seed, scenes);
        StoreDateController::SetPrefInt("firstOpenGameFlag", 1);
        StoreDateController::SetPrefInt("GameState", gameState);
        StoreDateController::SetPrefInt("NewUser", newUser ? 1 : 0);
        // The tutorial handed over the first hand gun; the menu passes its record to the city.
        StoreDateController::SetHandGunNum(0, 1);
        StoreDateController::SetHandGunIndex(0);
        StoreDateController::SetHandGunBulletNum(0, 120);
        auto gun = std::make_shared<GunsInfo>();
        gun->gunName = GUNNAME::HANDGUN;
        gun->bulletNum = 12;
        gun->restBulletNum = 120;
        gun->maxBulletNum = 300;
        gun->bulletSpeed = 130.f;
        gun->shotInterval = 0.3f;
        gun->reloadTime = 1.5f;
        gun->accuracy = 1.f;
        gun->damage = 20.f;
        GlobalInf::handGunInfo = gun;
        // And the tutorial's sedan, whose record the menu passes on too.
        StoreDateController::SetCarNum(0, 1);
        StoreDateController::SetCarIndex(0);
        GlobalInf::carInfo = std::make_shared<CarInfo>(CarInfo{25.f, 30.f, 35.f, 12.f, 100, 100});
        StoreDateController::InitDate();
        GlobalInf::firstOpenGameFlag = StoreDateController::GetPrefInt("firstOpenGameFlag", 0) == 0;
        ok = scenes->readBuildList() && scenes->activateNow("Trivanes");
        if (!ok) return;
        run(0.5f);
        gc = GameController::instance.get();
        player = PlayerController::instance.get();
        pool = NPCPoolController::instance.get();
        ok = gc && player && pool;
    }
    ~BakedCityRun() {
        if (testing::Test::HasFailure())
            for (const std::string& l : eng::Log::lines())
                if (l.find("[debug]") == std::string::npos) std::cerr << "log: " << l << "\n";
        CloseHeadlessCity(engine);
    }
    void frame() { engine->runFrame(kFrame); }
    void run(float seconds) {
        for (int f = 0; f < static_cast<int>(seconds / kFrame); ++f) frame();
    }
    /// Frames until done() or the limit (seconds of frames); every living person out is offered to each()
    /// first. Returns the seconds run.
    template <class Done, class Each>
    float runUntil(Done done, Each each, float limit) {
        float t = 0.f;
        while (!done() && t < limit) {
            for (AIController* ai : living()) each(ai);
            frame();
            t += static_cast<float>(kFrame);
        }
        return t;
    }
    template <class Done>
    float runUntil(Done done, float limit) {
        return runUntil(
            done, [](AIController*) {}, limit);
    }
    /// Every person out of the pool and not dead.
    std::vector<AIController*> living() const {
        std::vector<AIController*> out;
        for (auto& r : pool->enableAIList)
            if (r && !r->dieFlag && r->healthCtl && !r->healthCtl->isDead) out.push_back(r.get());
        return out;
    }
    /// OK on the result page: time runs again and the loop switches to free roam.
    void backToFreeRoam() {
        engine->time().setScale(1.f);
        gc->ChangeMode(GAMEMODE::NORMAL, 0);
        run(0.5f);
    }
    /// True when a root object of that name is still in the world.
    bool anyRootNamed(const std::string& name) const {
        for (eng::Node* r : engine->world().roots())
            if (r->name() == name && !r->destroyPending()) return true;
        return false;
    }

    std::unique_ptr<eng::Engine> engine;
    bool ok = false;
    GameController* gc = nullptr;
    PlayerController* player = nullptr;
    NPCPoolController* pool = nullptr;

  private:
    std::unique_ptr<eng::KvStore> store_ = eng::makeMemoryKv();
};

}  // namespace city::test
