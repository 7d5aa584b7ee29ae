#pragma once
// The city fixture with physics, a pool of tracers and a gun whose muzzle stands at the origin facing +z.
#include "engine/core/Rnd.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/city/tests/CityFixture.h"
#include "game/player/BulletPool.h"
#include "game/player/GunCtl.h"
#include "game/player/MyBullet.h"

namespace city::test {

class PlayerTest : public CityTest {
  protected:
    void SetUp() override {
        CityTest::SetUp();
        phys = &eng::installPhysics(*engine);
        BulletPool::instance = nullptr;
    }
    void TearDown() override {
        eng::rnd().stopScript();
        BulletPool::instance = nullptr;
        CityTest::TearDown();
    }
    /// A pool of count inactive tracers, each with its mesh and three effects.
    BulletPool* makePool(int count);
    GunCtl* makeGun(bool player, GUNNAME kind = GUNNAME::HANDGUN) {
        eng::Node* n = world().create("Gun");
        auto* g = n->add<GunCtl>();
        g->playerGunFlag = player;
        g->gunInfo.gunName = kind;
        g->muzzlePos = world().create("Muzzle", n);
        g->muzzleFlash = world().create("Flash", n);
        g->muzzleFlash->setOwnActive(false);
        g->gunShotLayer = eng::LayerMask::all();
        return g;
    }
    /// A static box collider of the given layer.
    eng::Node* box(const char* name, eng::vec3 pos, const char* layer, eng::vec3 size = eng::vec3(1.f));
    /// A unit sphere collider on n.
    void sphere(eng::Node* n);
    eng::Node* point(eng::vec3 pos) {
        eng::Node* n = world().create("Aim");
        n->setPos(pos);
        return n;
    }
    /// One headless frame of exactly dt seconds.
    void frame(float dt = 0.02f) { engine->runFrame(dt); }
    /// Frames of 0.02 s (the last one shorter) over t seconds; a longer frame would be capped at 0.1 s.
    void advance(float t) {
        for (; t > 0.02f + 1e-6f; t -= 0.02f) frame();
        if (t > 1e-6f) frame(t);
    }

    eng::PhysicsWorld* phys = nullptr;
};

}  // namespace city::test
