// The older traffic driver on a hand-made older graph: the crossing hold, the exit by the drive state and
// the lane, the heading limit at rest and rolling on while braking.
#include <cmath>

#include "engine/render/MeshDraw.h"
#include "engine/render/Shading.h"
#include "game/ai/AICarMovementCtl.h"
#include "game/ai/tests/TrafficFixture.h"
#include "game/city/RoadInfo.h"
#include "game/city/RoadPointInfo.h"

namespace city::test {
namespace {

// These tests lay out a few road points and one car by hand, force the driver's fields into a
// chosen situation, then call its steps directly or run frames and read back targets, speeds and
// position. The points take their road from the shared road_, so a test has to fill road_ before
// it calls point() or crossing(). The driver comes ready to move but without targets; a test that
// needs them sets CurrentTarget and PrevTarget itself.
class OlderDriverTest : public TrafficTest {
  protected:
    // The point joins whatever road_ holds at the moment of the call, which is null until a test
    // sets it; changing road_ later does not move earlier points to the new road.
    RoadPointInfo* point(eng::vec3 pos, eng::vec3 fwd = eng::vec3(0.f, 0.f, 1.f)) {
        eng::Node* n = world().create("RoadPoint");
        n->setPos(pos);
        if (fwd != eng::vec3(0.f, 0.f, 1.f)) n->setFwd(fwd);
        auto* p = n->add<RoadPointInfo>();
        p->roadInfo = road_;
        return p;
    }
    AICarMovementCtl* driver(eng::vec3 pos) {
        eng::Node* n = world().create("OlderCar");
        n->setPos(pos);
        auto* d = n->add<AICarMovementCtl>();
        d->MaxSpeed = 11.f;
        d->moveFlag = true;
        return d;
    }
    /// A crossing's four road ends (some may be left out) in one light group, each end's only link the point
    /// before it.
    std::vector<RoadPointInfo*> crossing(std::vector<bool> present = {true, true, true, true}) {
        // The ends go round the centre, so end i has its opposite at (i + 2) % 4: 0 at -z faces 2
        // at +z, and 1 at +x faces 3 at -x.
        const eng::vec3 at[4] = {{0, 0, -10}, {10, 0, 0}, {0, 0, 10}, {-10, 0, 0}};
        LightPoint group;
        std::vector<RoadPointInfo*> ends;
        for (int i = 0; i < 4; ++i) {
            // A left-out end still takes its place as a null entry in both lists, so the indexes
            // of the others keep their meaning.
            RoadPointInfo* e = present[static_cast<size_t>(i)] ? point(at[i]) : nullptr;
            if (e) e->CrossPoint = true;
            group.CrossPoint.push_back(e);
            ends.push_back(e);
        }
        // The group is handed out in a second loop because an end that got it during the first
        // would hold a list without the later ends.
        for (RoadPointInfo* e : ends)
            if (e) e->lightpointsystem = group;
        return ends;
    }
    RoadInfo* road_ = nullptr;
};

TEST_F(OlderDriverTest, ARedApproachHoldsTheCarUnlessItIsAlreadyInTheCrossing) {
    road_ = make<RoadInfo>("Road");
    RoadPointInfo* approach = point(eng::vec3(0.f, 0.f, -20.f));
    approach->dummyCrossPoint = true;
    approach->stop = true;
    RoadPointInfo* plain = point(eng::vec3(0.f, 0.f, -40.f));
    RoadPointInfo* end = point(eng::vec3(0.f, 0.f, -10.f));
    end->CrossPoint = true;
    AICarMovementCtl* d = driver(eng::vec3(0.f, 0.f, -30.f));
    d->CurrentTarget = approach;
    d->PrevTarget = plain;
    d->CheckCross();
    EXPECT_TRUE(d->iscross);
    // Between the two calls just PrevTarget changes, from a plain point to a crossing end, while
    // the approach stays at stop. The release must therefore come from where the car was last, not
    // from the light.
    d->PrevTarget = end;
    d->CheckCross();
    EXPECT_FALSE(d->iscross);
}

TEST_F(OlderDriverTest, ACrossingEndLeadsOnByItsDriveStateAndTheLane) {
    struct Row {
        const char* name;
        int from;
        drive_state state;
        int lane;
        bool exitPresent;
        int expected;  // -1: the targets stay
    };
    // Straight leads to the opposite end, 1 + 2 = 3. From entry 0 a turn in lane 1 leads to the
    // next end, 1, and a turn in lane 0 to the one before it round the ring, 3.
    const Row rows[] = {{"straight from entry 1", 1, drive_state::straight, 0, true, 3},
                        {"turn in lane 1 from entry 0", 0, drive_state::turn, 1, true, 1},
                        {"turn in lane 0 from entry 0", 0, drive_state::turn, 0, true, 3},
                        {"straight into an empty exit", 0, drive_state::straight, 0, false, -1}};
    for (const Row& row : rows) {
        road_ = make<RoadInfo>("Road");
        std::vector<bool> present{true, true, true, true};
        // The one row with an empty exit goes straight from entry 0, whose opposite is end 2, so
        // that is the end to leave out.
        if (!row.exitPresent) present[2] = false;
        std::vector<RoadPointInfo*> ends = crossing(present);
        RoadPointInfo* cur = ends[static_cast<size_t>(row.from)];
        cur->Drive_State = row.state;
        // Three times the end's position lies on the same arm but further out: entry 0 at z -10
        // gets its predecessor at z -30.
        RoadPointInfo* before = point(cur->Position() * 3.f);
        cur->roadInfo = make<RoadInfo>("OwnRoad");  // its only link lies on another road
        cur->linkPoint = {before};
        AICarMovementCtl* d = driver(eng::vec3(0.f));
        d->CurrentTarget = cur;
        d->PrevTarget = before;
        d->offsetindex = row.lane;
        // SetTarget has to run after the lane and both targets are set, since the car is then put
        // exactly on d->target to make ChangeTarget see it as arrived.
        d->SetTarget();
        d->node()->setPos(d->target);
        d->ChangeTarget();
        if (row.expected < 0) {
            EXPECT_EQ(d->CurrentTarget.get(), cur) << row.name;
        } else {
            EXPECT_EQ(d->CurrentTarget.get(), ends[static_cast<size_t>(row.expected)]) << row.name;
            EXPECT_EQ(d->PrevTarget.get(), cur) << row.name;
        }
    }
}

TEST_F(OlderDriverTest, AtRestTheHeadingNeverSlowsTheCar) {
    road_ = make<RoadInfo>("Road");
    RoadPointInfo* prev = point(eng::vec3(0.f, 0.f, 0.f));
    RoadPointInfo* cur = point(eng::vec3(40.f, 0.f, 40.f));  // far off the car's heading
    AICarMovementCtl* d = driver(eng::vec3(0.f));
    d->CurrentTarget = cur;
    d->PrevTarget = prev;
    // The target at (40, 40) lies 45 degrees off +z. At speed 0 the allowed angle is expected to
    // be infinite, so no heading can exceed it and a standing car can still pull away.
    d->speed = 0.f;
    frame();
    EXPECT_TRUE(std::isinf(d->MaxAngle));
    EXPECT_GT(d->speed, 0.f) << "the acceleration branch ran";
}

TEST_F(OlderDriverTest, ABrakingCarRollsOnUntilItStops) {
    road_ = make<RoadInfo>("Road");
    AICarMovementCtl* d = driver(eng::vec3(0.f));
    d->CurrentTarget = point(eng::vec3(0.f, 0.f, 100.f));
    d->PrevTarget = point(eng::vec3(0.f));
    d->isbrake = true;
    d->brakeSpeed = 4.f;
    // From 2 at a braking rate of 4 the car needs 2 / 4 = 0.5 s to stop and covers 2 * 2 / (2 * 4)
    // = 0.5 on the way. The tolerance of 0.03 leaves room for moving in frame steps.
    d->speed = d->dummyspeed = 2.f;
    advance(0.5f);
    EXPECT_NEAR(d->node()->pos().z, 0.5f, 0.03f);
    // A further tenth of a second shows that both speeds end at exactly zero instead of going
    // negative, and that the car no longer moves.
    advance(0.1f);
    EXPECT_FLOAT_EQ(d->speed, 0.f);
    EXPECT_FLOAT_EQ(d->dummyspeed, 0.f);
    EXPECT_NEAR(d->node()->pos().z, 0.5f, 0.03f);
}

// The fade-in: the appear materials turn from clear to opaque white over 0.95 s, then the body renderers get
// copies of their normal material and the wheels share theirs.
TEST_F(OlderDriverTest, AnAppearingCarFadesInAndThenWearsItsNormalMaterials) {
    auto bodyAppear = eng::Shading::make(eng::ShadingKind::Fade, eng::Colour(1.f, 1.f, 1.f, 0.f));
    auto wheelAppear = eng::Shading::make(eng::ShadingKind::Fade, eng::Colour(1.f, 1.f, 1.f, 0.f));
    auto bodyNormal = eng::Shading::make(eng::ShadingKind::Lit, eng::Colour(0.8f, 0.1f, 0.1f, 1.f));
    auto wheelNormal = eng::Shading::make(eng::ShadingKind::Lit, eng::Colour(0.1f, 0.1f, 0.1f, 1.f));
    AICarMovementCtl* d = driver(eng::vec3(0.f));
    d->moveFlag = false;
    // The renderer is given the material itself, not a copy, so the four wheels share one fade and
    // a change of its alpha reaches them together. The shared pointers at the top of the test keep
    // the materials alive while the driver is handed plain pointers.
    auto drawn = [&](const char* name, const std::shared_ptr<eng::Shading>& m) {
        eng::Node* n = world().create(name, d->node());
        auto* draw = n->add<eng::MeshDraw>();
        draw->setShared(m);
        return draw;
    };
    eng::MeshDraw* body = drawn("Body", bodyAppear);
    std::vector<eng::MeshDraw*> wheels;
    for (const char* w : {"WheelFL", "WheelFR", "WheelBL", "WheelBR"}) {
        wheels.push_back(drawn(w, wheelAppear));
        d->wheels.emplace_back(wheels.back()->node());
    }
    d->carBodyObj = {body->node()};
    d->carBodyAppearMat = bodyAppear.get();
    d->wheelAppearMat = wheelAppear.get();
    d->carBodyNormalMat = bodyNormal.get();
    d->wheelNormalMat = wheelNormal.get();
    d->appearFlag = true;

    // Still short of the 0.95 s, the alpha follows the elapsed seconds, about 0.9 after 0.9 s. The
    // next 0.1 s brings the total to 1.0 s, past the end, where the flag and the counter must both
    // be reset.
    advance(0.9f);
    EXPECT_TRUE(d->appearFlag);
    EXPECT_NEAR(bodyAppear->alpha(), 0.9f, 0.021f);
    EXPECT_NEAR(wheelAppear->alpha(), 0.9f, 0.021f);
    EXPECT_EQ(body->current(), bodyAppear.get());
    advance(0.1f);
    EXPECT_FALSE(d->appearFlag);
    EXPECT_FLOAT_EQ(d->appearCount, 0.f);
    ASSERT_TRUE(body->hasOwn()) << "the body keeps a copy of its own";
    // A copy has another address than its source, so the body is checked by a differing pointer
    // and an equal colour, while the wheels below must point at the very same material.
    EXPECT_NE(body->current(), bodyNormal.get());
    EXPECT_EQ(body->current()->colour(), bodyNormal->colour());
    for (eng::MeshDraw* w : wheels) {
        EXPECT_EQ(w->current(), wheelNormal.get());
        EXPECT_FALSE(w->hasOwn());
    }
}

}  // namespace
}  // namespace city::test
