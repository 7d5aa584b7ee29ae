// Tracers: flight times, impacts by kind, homing, lifetime, the pool's two lists and the camera-facing roll.
#include <gtest/gtest.h>

#include "engine/math/Math.h"
#include "engine/render/Emitter.h"
#include "engine/render/View.h"
#include "game/player/tests/PlayerFixture.h"

namespace city::test {
namespace {

// Runs tracers from a pool of three through real frames and reads back what became of them. launch
// takes one from the pool, activates its node and calls Init with a ray hit built by hand; from
// then on frame() moves it, and the tests look at its position, hitFlag, recycleFlag and effect
// emitters. SetUp makes a new pool for each test, and the tests that drain or count its two lists
// depend on the size of three.
class BulletTest : public PlayerTest {
  protected:
    void SetUp() override {
        PlayerTest::SetUp();
        pool = makePool(3);
    }
    /// A tracer launched from the origin the way a gun launches it.
    MyBullet* launch(eng::vec3 dir, eng::Node* target, eng::vec3 hitPoint, bool impact, bool person,
                     bool metal = false) {
        MyBullet* b = pool->GetBullet();
        b->node()->setActiveTree(true);
        eng::RayHit hit;
        hit.point = hitPoint;
        hit.normal = eng::vec3(0.f, 0.f, -1.f);
        b->Init(eng::vec3(0.f), dir, 130.f, target, hit, impact, person, metal);
        return b;
    }
    // An effect counts as shown when its node is active and it is playing, so an emitter still
    // playing under an inactive node reads as hidden.
    static bool shown(const eng::Ref<eng::Emitter>& e) { return e->node()->isActive() && e->isPlaying(); }
    BulletPool* pool = nullptr;
};

TEST_F(BulletTest, ShortShotAtAPersonHidesTheTracerAndBleedsNextFrame) {
    eng::Node* person = point(eng::vec3(0.f, 0.f, 8.f));
    // The hit point passed is the origin, so blood at 8 - kPersonHitBack can only come from the
    // person's node.
    MyBullet* b = launch(eng::vec3(0.f, 0.f, 1.f), person, eng::vec3(0.f), true, true);
    EXPECT_FALSE(b->bullet->isActive());
    EXPECT_FALSE(shown(b->blood));
    frame();
    ASSERT_TRUE(shown(b->blood));
    EXPECT_TRUE(b->hitFlag);
    const eng::vec3 at = b->blood->node()->pos();
    EXPECT_NEAR(at.z, 8.f - MyBullet::kPersonHitBack, 1e-4f);
    EXPECT_FALSE(shown(b->bulletHole));
}

TEST_F(BulletTest, WallAtTwoHundredShowsTheHoleAfterItsFlightTime) {
    MyBullet* b = launch(eng::vec3(0.f, 0.f, 1.f), nullptr, eng::vec3(0.f, 0.f, 200.f), true, false);
    // 10 units and 0.1 s come off the straight flight: (200 - 10) / 130 - 0.1 = 1.3615 s.
    EXPECT_NEAR(b->flightTimeLeft(), 190.f / 130.f - 0.1f, 1e-5f);
    // -1 means not shown yet; if 100 frames pass without a hole it stays -1 and the lower bound
    // below fails.
    double shownAt = -1;
    for (int i = 0; i < 100 && shownAt < 0; ++i) {
        frame();
        if (shown(b->bulletHole)) shownAt = engine->time().now();
    }
    EXPECT_GE(shownAt, 1.3615);
    EXPECT_LE(shownAt, 1.3615 + 0.041);
    EXPECT_FALSE(b->bullet->isActive());
    // 69 frames of 0.02 s make 1.38 s, the first frame end past 1.3615, so the tracer stops near
    // 179.4 and not at 200.
    EXPECT_NEAR(b->node()->pos().z, 130.f * 1.38f, 0.5f);  // it flew until the flight time ran out
}

TEST_F(BulletTest, LifeSpentInFlightReturnsWithoutImpact) {
    MyBullet* b = pool->GetBullet();
    // The life is set before Init, so the steps of launch are written out here. By the sum used
    // for the wall the flight would take 280 / 130 - 0.1 = 2.05 s, so the life of 1 s ends first.
    b->maxLifeTime = 1.f;
    b->node()->setActiveTree(true);
    eng::RayHit hit;
    hit.point = eng::vec3(0.f, 0.f, 290.f);
    b->Init(eng::vec3(0.f), eng::vec3(0.f, 0.f, 1.f), 130.f, nullptr, hit, true, false, false);
    for (int i = 0; i < 49; ++i) frame();
    EXPECT_FALSE(b->recycleFlag);
    frame();
    frame();  // 1 s, give or take the float sum of the frames
    EXPECT_TRUE(b->recycleFlag);
    EXPECT_FALSE(b->node()->isActive());
    EXPECT_FALSE(b->bulletHole->isPlaying());
    EXPECT_EQ(pool->shotedBullet.size(), 0u);
    EXPECT_EQ(pool->bulletPool.size(), 3u);
}

TEST_F(BulletTest, HomingTracerArrivesWhereThePersonIsThen) {
    eng::Node* person = point(eng::vec3(0.f, 0.f, 60.f));
    MyBullet* b = launch(eng::vec3(0.f, 0.f, 1.f), person, eng::vec3(0.f), true, true);
    for (int i = 0; i < 100 && !b->hitFlag; ++i) {
        person->setPos(person->pos() + eng::vec3(0.1f, 0.f, 0.f));  // the person walks sideways
        frame();
    }
    ASSERT_TRUE(b->hitFlag);
    // The tolerance covers little more than one 0.1 step of the walk, so a tracer flying to the
    // launch-time position would miss after two frames.
    EXPECT_LT(eng::distance(b->node()->pos(), person->pos()), 0.15f);
    const eng::vec3 expect = person->pos() - MyBullet::kPersonHitBack * b->node()->fwd();
    EXPECT_LT(eng::distance(b->blood->node()->pos(), expect), 1e-3f);
}

TEST_F(BulletTest, ImpactKindsAndTheSmallPhone) {
    // Metal takes precedence over person, no impact means no effect, and the small phone
    // suppresses even the blood; hitFlag is still set in each row.
    struct Case {
        bool impact, person, metal, small;
        int shownFx;  // 0 none, 1 hole, 2 blood, 3 spark
    } cases[] = {{true, false, false, false, 1},
                 {true, true, false, false, 2},
                 {true, true, true, false, 3},
                 {false, true, false, false, 0},
                 {true, true, false, true, 0}};
    for (const Case& c : cases) {
        GlobalDefine::smallPhoneFlag = c.small;
        MyBullet* b =
            launch(eng::vec3(0.f, 0.f, 1.f), nullptr, eng::vec3(0.f, 0.f, 5.f), c.impact, c.person, c.metal);
        // A spark already playing before the frame would be mistaken for this row's effect.
        b->spark->stop();
        frame();
        EXPECT_TRUE(b->hitFlag);
        EXPECT_EQ(shown(b->bulletHole), c.shownFx == 1);
        EXPECT_EQ(shown(b->blood), c.shownFx == 2);
        EXPECT_EQ(shown(b->spark), c.shownFx == 3);
        // Handing the tracer back keeps five rows within a pool of three.
        b->Recycle();
    }
    GlobalDefine::smallPhoneFlag = false;
}

TEST_F(BulletTest, EmptyFreeListHandsOutTheOldestInFlight) {
    MyBullet* a = pool->GetBullet();
    MyBullet* b = pool->GetBullet();
    MyBullet* c = pool->GetBullet();
    EXPECT_FALSE(pool->HasFreeBullet());
    MyBullet* again = pool->GetBullet();
    // With nothing free, the front of shotedBullet is recycled and handed out again, which moves
    // it to the back: a, b, c becomes b, c, a.
    EXPECT_EQ(again, a);
    EXPECT_TRUE(a->recycleFlag);
    ASSERT_EQ(pool->shotedBullet.size(), 3u);
    EXPECT_EQ(pool->shotedBullet[0].get(), b);
    EXPECT_EQ(pool->shotedBullet[1].get(), c);
    EXPECT_EQ(pool->shotedBullet[2].get(), a);
    EXPECT_TRUE(pool->bulletPool.empty());
    // A tracer returned twice stays one free entry per return, and leaves the in-flight list.
    pool->RecycleBullet(b);
    EXPECT_EQ(pool->shotedBullet.size(), 2u);
    EXPECT_EQ(pool->bulletPool.size(), 1u);
}

TEST_F(BulletTest, TracerRollsToFaceTheCamera) {
    eng::Node* camNode = world().create("Camera");
    camNode->add<eng::View>()->main = true;
    camNode->setPos(eng::vec3(4.f, 3.f, 2.f));
    // The roll is read straight after Init with no frame between, so the camera has to be in place
    // before the launch.
    MyBullet* b = launch(eng::vec3(0.f, 0.f, 1.f), nullptr, eng::vec3(0.f, 0.f, 50.f), false, false);
    const eng::vec3 f = b->node()->fwd();
    const eng::vec3 up = b->node()->up();
    const eng::vec3 v = eng::safeNormal(camNode->pos() - b->node()->pos());
    EXPECT_NEAR(eng::dot(f, eng::vec3(0.f, 0.f, 1.f)), 1.f, 1e-5f);
    EXPECT_NEAR(eng::dot(up, f), 0.f, 1e-5f);
    // Up must lie in the plane of the flight and the line to the camera. Here cross(f, v) runs
    // along (-3, 4, 0), which leaves up on the line of (0.8, 0.6, 0).
    EXPECT_NEAR(eng::dot(up, eng::safeNormal(eng::cross(f, v))), 0.f, 1e-5f);

    // With the camera on the flight axis the tracer keeps the up axis it had.
    const eng::vec3 before = b->node()->up();
    // The line to the camera is now parallel to the flight, so their cross product is zero and
    // gives no axis to roll to.
    camNode->setPos(eng::vec3(0.f, 0.f, -10.f));
    b->Init(eng::vec3(0.f), eng::vec3(0.f, 0.f, 1.f), 130.f, nullptr, eng::RayHit{}, false, false, false);
    EXPECT_LT(eng::distance(b->node()->up(), before), 1e-5f);
}

}  // namespace
}  // namespace city::test
