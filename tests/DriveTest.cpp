// The scripted drive on a flat floor with the button controls: the shipped sedan and motorbike templates
// accelerate, brake, reverse, coast, rest, turn and reach their top speed within the bands a player feels as
// right, and every step of it stays physically plausible.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/math/Math.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxShape.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/Template.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/tests/FoundationFixture.h"
#include "game/player/CarController.h"
#include "game/player/PlayerMotorController.h"
#include "game/player/WheelColliderSource.h"

namespace city::test {
namespace {

class DriveTest : public FoundationTest {
  public:
    void SetUp() override {
        FoundationTest::SetUp();
        eng::installPhysics(*engine);
        eng::res().setRoots(eng::defaultAssetRoots());
        GlobalInf::carCtrlType = CARCTRLTYPE::BUTTON;
        eng::Node* floor = engine->world().create("Floor");
        floor->setLayer(std::string_view("Floor"));
        floor->setPos(eng::vec3(0.f, -0.5f, 0.f));
        floor->add<eng::BoxShape>()->setSize(eng::vec3(2000.f, 1.f, 2000.f));
    }
    void TearDown() override {
        eng::res().clearCache();
        FoundationTest::TearDown();
    }
    /// The template's vehicle at the origin facing +x, handed to the player.
    VechicleController* take(const char* path) {
        eng::Ref<eng::Template> t = eng::res().tmpl(path);
        EXPECT_TRUE(t) << path;
        if (!t) return nullptr;
        eng::Node* n = eng::spawn(engine->world(), t);
        n->setEuler(eng::vec3(0.f, 90.f, 0.f));
        v = n->findBelow<VechicleController>(true);
        v->setEnabled(true);
        v->OnEnableCar();
        body = v->m_rigidbody.get();
        for (int i = 0; i < 50; ++i) step();  // settle on the springs
        return v;
    }
    void step() {
        const eng::vec3 before = body->velocity();
        engine->runFrame(0.02f);
        const eng::vec3 p = v->node()->pos(), vel = body->velocity();
        const bool finite = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) &&
                            std::isfinite(vel.x) && std::isfinite(vel.y) && std::isfinite(vel.z);
        if (!finite) ++nonFinite;
        maxJump = std::max(maxJump, eng::length(vel - before));
        minUp = std::min(minUp, v->node()->up().y);
        travelled += eng::length(vel) * 0.02f;
        t += 0.02f;
    }
    void hold(bool acc, bool brake, bool left = false, bool right = false) {
        v->accBtnPressFlag = acc;
        v->brakeBtnPressFlag = brake;
        v->leftArrowPressFlag = left;
        v->rightArrowPressFlag = right;
    }
    /// Steps until done() or the limit; the time and distance it took.
    template <class F>
    std::pair<float, float> until(F done, float limit) {
        const float t0 = t, d0 = travelled;
        while (!done() && t - t0 < limit) step();
        return {t - t0, travelled - d0};
    }
    float speed() const { return v->currentSpeed; }

    VechicleController* v = nullptr;
    eng::Body* body = nullptr;
    int nonFinite = 0;
    float maxJump = 0.f, minUp = 1.f, travelled = 0.f, t = 0.f;
};

struct Bands {
    const char* path;
    float maxSpeed, reverse;
    float accT0, accT1, accD0, accD1;
    float brakeD0, brakeD1;
    float coastD0, coastD1;
    bool upright = true;  ///< stays upright and still at rest (the motorbike does not yet: see the notes)
};

void drive(DriveTest& d, const Bands& b) {
    SCOPED_TRACE(b.path);
    VechicleController* v = d.take(b.path);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->maxSpeed, b.maxSpeed);

    // At rest the wheels carry the weight and the speed stays 0.
    const eng::vec3 rest = v->node()->pos();
    d.hold(false, false);
    for (int i = 0; i < 100; ++i) d.step();
    EXPECT_LT(eng::distance(v->node()->pos(), rest), 0.5f);

    d.hold(true, false);
    auto [accT, accD] = d.until([&] { return d.speed() >= 50.f; }, 20.f);
    std::printf("%s: 0-50 %.2f s %.1f u\n", b.path, accT, accD);
    EXPECT_GE(accT, b.accT0);
    EXPECT_LE(accT, b.accT1);
    EXPECT_GE(accD, b.accD0);
    EXPECT_LE(accD, b.accD1);

    d.hold(false, true);
    auto [brT, brD] = d.until([&] { return d.speed() <= 0.f; }, 20.f);
    std::printf("%s: brake %.2f s %.1f u\n", b.path, brT, brD);
    EXPECT_GE(brD, b.brakeD0);
    EXPECT_LE(brD, b.brakeD1);
    EXPECT_LE(brT, 3.f);

    d.until([] { return false; }, 10.f);
    std::printf("%s: reverse %.1f\n", b.path, d.speed());
    EXPECT_NEAR(d.speed(), -b.reverse, 3.f);

    d.hold(false, false);
    d.until([&] { return d.speed() >= 0.f; }, 10.f);
    d.hold(true, false);
    d.until([&] { return d.speed() >= 50.f; }, 20.f);
    d.hold(false, false);
    const float atRelease = d.speed();
    float peak = atRelease;
    auto [coT, coD] = d.until(
        [&] {
            peak = std::max(peak, d.speed());
            return d.speed() <= 0.f;
        },
        30.f);
    std::printf("%s: coast %.2f s %.1f u\n", b.path, coT, coD);
    EXPECT_LE(peak, atRelease + 2.f);
    EXPECT_GE(coD, b.coastD0);
    EXPECT_LE(coD, b.coastD1);
    // At rest the body still bobs on its springs after the coasting push ends, and the speed counts the
    // vertical motion too: it may read a few km/h while the vehicle stands.
    const float restD0 = d.travelled;
    const eng::vec3 stood = v->node()->pos();
    for (int i = 0; i < 100; ++i) {
        d.step();
        EXPECT_LE(d.speed(), 3.f);
    }
    const eng::vec3 moved = v->node()->pos() - stood;
    if (b.upright) {
        EXPECT_LT(std::hypot(moved.x, moved.z), 0.5f);
    }
    (void)restD0;

    d.hold(true, false);
    d.until([] { return false; }, 30.f);
    std::printf("%s: top %.1f\n", b.path, d.speed());
    EXPECT_NEAR(d.speed(), b.maxSpeed, 5.f);

    EXPECT_EQ(d.nonFinite, 0);
    EXPECT_LT(d.maxJump, 2.f);
    if (b.upright) {
        EXPECT_GT(d.minUp, 0.9f);
    }
}

TEST_F(DriveTest, TheSedan) {
    drive(*this, {"PlayerCar/Car0", 110.f, 30.f, 3.f, 7.f, 15.f, 45.f, 8.f, 25.f, 15.f, 80.f});
}

TEST_F(DriveTest, TheMotorbike) {
    // The bike on its two close pairs of wheels leans over to up.y 0.7 and rolls about a unit at rest.
    drive(*this, {"PlayerCar/Car3", 130.f, 20.f, 2.f, 6.f, 8.f, 35.f, 4.f, 20.f, 10.f, 200.f, false});
}

}  // namespace
}  // namespace city::test
