// The scripted drive on a flat floor with the button controls: the shipped sedan and motorbike templates
// accelerate, brake, reverse, coast, rest, turn and reach their top speed within the bands a player feels as
// right, and every step of it stays physically plausible.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/math/Math.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxShape.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scenes.h"
#include "engine/scene/Spawn.h"
#include "engine/scene/Template.h"
#include "engine/ui/Ui.h"
#include "game/city/GameController.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/tests/FoundationFixture.h"
#include "game/player/CarController.h"
#include "game/player/PlayerMotorController.h"
#include "game/player/WheelColliderSource.h"

namespace city::test {
namespace {

// Drives one spawned vehicle through its button flags, advancing the engine in fixed 0.02 s frames
// and measuring as it goes. take() has to come before anything that steps or holds a button,
// because those use v and body without a check; only the city test sets the two itself. hold()
// sets the buttons and step() runs a frame and adds to the running totals. until() repeats step(),
// and cruise() and quarterTurn() are built on until(). drive() takes a vehicle through its phases
// in one continuous run and checks the totals at the end.
class DriveTest : public FoundationTest {
  public:
    void SetUp() override {
        FoundationTest::SetUp();
        eng::installPhysics(*engine);
        eng::res().setRoots(eng::defaultAssetRoots());
        GlobalInf::carCtrlType = CARCTRLTYPE::BUTTON;
    }
    /// A flat "Floor" plane for the drive.
    void makeFloor() {
        eng::Node* floor = engine->world().create("Floor");
        floor->setLayer(std::string_view("Floor"));
        // A box 1 unit thick centred at -0.5 has its top face at y = 0, the height that drive()
        // compares the lowest box corner with.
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
        // ASSERT_TRUE returns without a value and cannot be used in a method that has a result, so
        // the failure is recorded here and the null return lets drive() stop.
        EXPECT_TRUE(t) << path;
        if (!t) return nullptr;
        eng::Node* n = eng::spawn(engine->world(), t);
        n->setEuler(eng::vec3(0.f, 90.f, 0.f));
        v = n->findBelow<VechicleController>(true);
        v->setEnabled(true);
        v->OnEnableCar();
        body = v->m_rigidbody.get();
        wheels = n->findAllBelow<WheelColliderSource>(true);
        for (eng::Node* part : {v->body.get(), n->findChild("TopCollider")})
            if (part)
                if (auto* box = part->find<eng::BoxShape>()) boxes.push_back(box);
        // One simulated second. These steps count in the totals too, so a wheel off the ground
        // here already fails the airborne check in drive().
        for (int i = 0; i < 50; ++i) step();  // settle on the springs
        return v;
    }
    float heading() const {
        // Degrees from +z towards +x, between -180 and 180: a vehicle facing +x reads 90.
        const eng::vec3 f = v->node()->fwd();
        return std::atan2(f.x, f.z) * 57.29578f;
    }
    /// The lowest corner of the body and roof boxes.
    float lowestBox() const {
        float low = 1e9f;
        for (const eng::BoxShape* box : boxes)
            for (int c = 0; c < 8; ++c) {
                // The three low bits of c pick the sign on each axis: c = 5 (binary 101) is the
                // corner at +x, -y, +z. Corners go through the node's transform, so leaning and
                // pitching lower them.
                const eng::vec3 h = box->size() * 0.5f;
                const eng::vec3 corner =
                    box->centre() + eng::vec3(c & 1 ? h.x : -h.x, c & 2 ? h.y : -h.y, c & 4 ? h.z : -h.z);
                low = std::min(low, box->node()->toWorld(corner).y);
            }
        return low;
    }
    void step() {
        const eng::vec3 before = body->velocity();
        const float yaw0 = heading();
        engine->runFrame(0.02f);
        const eng::vec3 p = v->node()->pos(), vel = body->velocity();
        const bool finite = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) &&
                            std::isfinite(vel.x) && std::isfinite(vel.y) && std::isfinite(vel.z);
        // std::max and std::min keep their first argument when the second is NaN, so the extremes
        // below would hide a broken state; this count shows it.
        if (!finite) ++nonFinite;
        maxJump = std::max(maxJump, eng::length(vel - before));
        // The cosine of the lean: 1 is upright, 0.9 about 26 degrees, 0.7 about 46. Turns have
        // their own minimum because drive() allows more lean in them.
        const float up = v->node()->up().y;
        (turning ? minUpTurn : minUp) = std::min(turning ? minUpTurn : minUp, up);
        for (const WheelColliderSource* w : wheels)
            if (!w->m_isGrounded) ++airborne;
        lowest = std::min(lowest, lowestBox());
        // Unwraps the crossing at 180: from 179 to -179 gives -358, which becomes +2. Thus turned
        // keeps adding up past a full circle, as quarterTurn() needs.
        float dy = heading() - yaw0;
        if (dy > 180.f) dy -= 360.f;
        if (dy < -180.f) dy += 360.f;
        turned += dy;
        // Path length from the size of the velocity, so it grows in reverse as well and includes
        // vertical motion.
        travelled += eng::length(vel) * 0.02f;
        t += 0.02f;
    }
    // The flags stay set until the next call, and leaving out the arrows releases the steering.
    void hold(bool acc, bool brake, bool left = false, bool right = false) {
        v->accBtnPressFlag = acc;
        v->brakeBtnPressFlag = brake;
        v->leftArrowPressFlag = left;
        v->rightArrowPressFlag = right;
    }
    /// Steps until done() or the limit; the time and distance it took.
    template <class F>
    std::pair<float, float> until(F done, float limit) {
        // done() is asked before each step, so a condition that already holds gives {0, 0}.
        // Reaching the limit is not reported: the caller sees it in the time or checks the state
        // itself.
        const float t0 = t, d0 = travelled;
        while (!done() && t - t0 < limit) step();
        return {t - t0, travelled - d0};
    }
    float speed() const { return v->currentSpeed; }
    /// Straight ahead at 30 km/h for a while, the accelerator held while below it.
    void cruise(float seconds) {
        hold(true, false);
        until([&] { return speed() >= 30.f; }, 20.f);
        // The condition is used for its side effect: it sets the accelerator before each step and
        // returns false, so the loop lasts the full time. Its hold() also straightens the wheels
        // after a turn.
        until(
            [&] {
                hold(speed() < 30.f, false);
                return false;
            },
            seconds);
    }
    /// A quarter turn to one side at 30 km/h, the accelerator held while below it: time and mean radius.
    std::pair<float, float> quarterTurn(bool right) {
        const float from = turned;
        turning = true;
        auto [time, dist] = until(
            [&] {
                hold(speed() < 30.f, false, !right, right);
                return std::fabs(turned - from) >= 90.f;
            },
            10.f);
        turning = false;
        // Mean radius is arc length over angle in radians: 12 units over 90 degrees (1.571) is
        // about 7.6. A turn to the wrong side gives -1, which fails the lower radius bound in
        // drive().
        const float swept = (turned - from) * 0.0174533f;
        return {time, right == (swept > 0.f) ? dist / std::fabs(swept) : -1.f};
    }

    VechicleController* v = nullptr;
    eng::Body* body = nullptr;
    std::vector<WheelColliderSource*> wheels;
    std::vector<eng::BoxShape*> boxes;
    bool turning = false;
    int nonFinite = 0, airborne = 0;
    // Nothing resets these during a test, so a phase is measured as a difference from its start.
    float maxJump = 0.f, minUp = 1.f, minUpTurn = 1.f, lowest = 1e9f, turned = 0.f, travelled = 0.f, t = 0.f;
};

// Limits for one vehicle, filled by position. Pairs ending in 0 and 1 are the lowest and highest
// accepted value, T in seconds and D in units; speeds are in km/h, with reverse given as a
// positive number.
struct Bands {
    const char* path;
    float maxSpeed, reverse;
    float accT0, accT1, accD0, accD1;
    float brakeD0, brakeD1;
    float coastD0, coastD1;
};

// The phases depend on their order, since each starts from the motion the last one left.
void drive(DriveTest& d, const Bands& b) {
    SCOPED_TRACE(b.path);
    d.makeFloor();
    VechicleController* v = d.take(b.path);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->maxSpeed, b.maxSpeed);
    const float travel = d.wheels.empty() ? 0.f : d.wheels.front()->m_suspensionDistance;
    // Baselines taken after take(), so the settling second is left out of both the counters and
    // the distance they are compared with.
    const float driven0 = GlobalInf::drivingDistance, cur0 = GlobalInf::curDistance,
                daily0 = GlobalInf::dailyDriveDis, travelled0 = d.travelled;

    // At rest the wheels carry the weight and the speed stays 0.
    const eng::vec3 rest = v->node()->pos();
    d.hold(false, false);
    for (int i = 0; i < 100; ++i) d.step();
    EXPECT_LT(eng::distance(v->node()->pos(), rest), 0.5f);
    ASSERT_EQ(d.wheels.size(), 4u);
    // Standing still, the wheels' upward forces must add up to the weight within 2 percent: 9810
    // N, give or take 196, for 1000 kg.
    float carried = 0.f;
    for (const WheelColliderSource* w : d.wheels) {
        carried += w->m_totalForce.y;
        EXPECT_GT(w->m_suspensionCompression, 0.f);
        EXPECT_LE(w->m_suspensionCompression, travel);
    }
    EXPECT_NEAR(carried, d.body->mass() * 9.81f, d.body->mass() * 9.81f * 0.02f);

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
    EXPECT_GE(brT, 0.8f);
    EXPECT_LE(brT, 3.f);

    // The brake is still held from the stop above; past standstill the same button drives the
    // vehicle backwards, hence the negative speed expected.
    d.until([] { return false; }, 10.f);
    std::printf("%s: reverse %.1f\n", b.path, d.speed());
    EXPECT_NEAR(d.speed(), -b.reverse, 3.f);

    // Turns at 30 km/h: a quarter circle each way, about as wide as the wheelbase and steer limit make it.
    d.hold(false, false);
    d.until([&] { return d.speed() >= 0.f; }, 10.f);
    d.cruise(2.f);
    // The steering limit falls linearly with speed. With made-up limits of 40 degrees at rest and
    // 10 at a top speed of 110, 30 km/h gives 40 - 30 * 30 / 110 = 31.8.
    const float limit = v->maxSteerAngle - (v->maxSteerAngle - v->maxSpeedSteerAngle) * 30.f / v->maxSpeed;
    // Wheel 0 must be on the front axle and wheel 2 on the rear one, or the expected radius is
    // meaningless.
    const float wheelbase = d.wheels[0]->node()->localPos().z - d.wheels[2]->node()->localPos().z;
    const float r0 = wheelbase / std::tan(limit * 0.0174533f);
    auto [rightT, rightR] = d.quarterTurn(true);
    // Straightens up and returns to 30 km/h, so that both turns start alike and their radii can be
    // compared within 5 percent.
    d.cruise(2.f);
    auto [leftT, leftR] = d.quarterTurn(false);
    std::printf("%s: turns %.2f s r %.2f / %.2f s r %.2f (R0 %.2f)\n", b.path, rightT, rightR, leftT, leftR,
                r0);
    EXPECT_GE(rightT, 0.5f);
    EXPECT_LE(rightT, 3.f);
    EXPECT_GE(rightR, 0.8f * r0);
    EXPECT_LE(rightR, 3.f * r0);
    EXPECT_NEAR(leftR, rightR, rightR * 0.05f);

    d.hold(true, false);
    d.until([&] { return d.speed() >= 50.f; }, 20.f);
    d.hold(false, false);
    const float atRelease = d.speed();
    float peak = atRelease;
    auto [coT, coD] = d.until(
        [&] {
            // Sampled before every step, so a vehicle that goes on gaining speed after the release
            // is noticed.
            peak = std::max(peak, d.speed());
            return d.speed() <= 0.f;
        },
        30.f);
    std::printf("%s: coast %.2f s %.1f u\n", b.path, coT, coD);
    EXPECT_LE(peak, atRelease + 2.f);
    EXPECT_GE(coD, b.coastD0);
    EXPECT_LE(coD, b.coastD1);
    // The body still bobs on its springs once the coasting push ends, and the speed counts the vertical
    // motion too: it may read a few km/h while the vehicle stands.
    const eng::vec3 stood = v->node()->pos();
    for (int i = 0; i < 100; ++i) {
        d.step();
        EXPECT_LE(d.speed(), 3.f);
    }
    const eng::vec3 moved = v->node()->pos() - stood;
    EXPECT_LT(std::hypot(moved.x, moved.z), 0.5f);

    d.hold(true, false);
    d.until([] { return false; }, 30.f);
    std::printf("%s: top %.1f\n", b.path, d.speed());
    EXPECT_NEAR(d.speed(), b.maxSpeed, 5.f);

    EXPECT_EQ(d.nonFinite, 0);
    EXPECT_LT(d.maxJump, 2.f);
    EXPECT_GT(d.minUp, 0.9f);
    EXPECT_GT(d.minUpTurn, 0.7f);
    EXPECT_EQ(d.airborne, 0) << "wheel-steps off the ground";
    EXPECT_GT(d.lowest, 0.f) << "the body or roof touched the floor";
    if (!v->motorFlag) {
        // The counters are km; the distance driven is in units (metres).
        const float km = (d.travelled - travelled0) / 1000.f;
        for (float counter : {GlobalInf::drivingDistance - driven0, GlobalInf::curDistance - cur0,
                              GlobalInf::dailyDriveDis - daily0})
            EXPECT_NEAR(counter, km, km * 0.03f);
    }
}

TEST_F(DriveTest, TheSedan) {
    drive(*this, {"PlayerCar/Car0", 110.f, 30.f, 3.f, 7.f, 15.f, 45.f, 8.f, 25.f, 15.f, 80.f});
}

// The same four wheels are required as for the sedan, but the distance counters are not checked
// when motorFlag is set.
TEST_F(DriveTest, TheMotorbike) {
    drive(*this, {"PlayerCar/Car3", 130.f, 20.f, 2.f, 6.f, 8.f, 35.f, 4.f, 20.f, 10.f, 200.f});
}

// The sedan on the baked city's middle street, the city's modes held still so no traffic or person is
// placed: straight along its lane to 50 km/h and braked to a stop.
TEST_F(DriveTest, TheSedanKeepsItsLaneOnTheCitysMiddleStreet) {
    engine->addModule(std::make_unique<eng::Ui>(*engine));
    engine->addModule(std::make_unique<eng::Animation>());
    engine->addModule(std::make_unique<eng::Audio>(eng::Audio::makeBackend(true)));
    auto* scenes = engine->addModule(std::make_unique<eng::Scenes>(*engine));
    ASSERT_TRUE(scenes->readBuildList());
    ASSERT_TRUE(scenes->activateNow("Trivanes"));
    GameController* modes = GameController::instance.get();
    ASSERT_NE(modes, nullptr);
    modes->setEnabled(false);
    engine->runFrame(0.02f);

    const float lane = 48.25f;
    eng::Ref<eng::Template> t = eng::res().tmpl("PlayerCar/Car0");
    ASSERT_TRUE(t);
    // Placed by hand because take() spawns at the origin. wheels and boxes stay empty, so the
    // airborne and lowest totals record nothing in this test.
    eng::Node* n = eng::spawn(engine->world(), t);
    n->setPose(eng::vec3(-130.f, 0.f, lane), eng::fromEuler(eng::vec3(0.f, 90.f, 0.f)));
    v = n->findBelow<VechicleController>(true);
    v->setEnabled(true);
    v->OnEnableCar();
    body = v->m_rigidbody.get();
    float off = 0.f;
    // Returns false so that it can stand as a condition that never ends the run, or come before
    // another one with ||, while sampling the offset at every step.
    auto drift = [&] {
        off = std::max(off, std::fabs(v->node()->pos().z - lane));
        return false;
    };
    until(drift, 1.f);
    hold(true, false);
    until([&] { return drift() || speed() >= 50.f; }, 20.f);
    // until() also ends at its time limit, so reaching 50 km/h has to be checked separately.
    EXPECT_GE(speed(), 50.f);
    hold(false, true);
    until([&] { return drift() || speed() <= 0.f; }, 20.f);
    hold(false, false);
    until(drift, 1.f);
    std::printf("city lane: at x %.1f, %.3f off the lane, heading %.2f\n", v->node()->pos().x, off,
                eng::repeat(v->node()->euler().y, 360.f));
    EXPECT_GT(v->node()->pos().x, -110.f) << "it drove";
    EXPECT_LE(off, 1.f);
    // The yaw is wrapped into 0 to 360 first, so an angle read as -270 still compares as 90.
    EXPECT_NEAR(eng::repeat(v->node()->euler().y, 360.f), 90.f, 2.f);
    EXPECT_EQ(nonFinite, 0);
}

}  // namespace
}  // namespace city::test
