// The raycast wheel: suspension by plane and by ray, spin under motor and brake, slips and the force it
// applies; its friction curve; the tilt smoother.
#include <cmath>
#include <map>

#include "engine/core/Log.h"
#include "engine/edit/EditHost.h"
#include "engine/physics/Body.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/Resources.h"
#include "game/player/FloatQueue.h"
#include "game/player/WheelFrictionCurveSource.h"
#include "game/player/tests/VehicleFixture.h"

namespace city::test {
namespace {

// One step lasts 0.02 s, so a move of 1 unit between two steps reads as 50 units/s, and the
// expected values below are worked out for this length.
constexpr float kStep = 0.02f;

// The force comes back as a magnitude: slips of 3 and -3 both read 4000, so the direction of the
// push has to come from elsewhere.
TEST(WheelFrictionCurve, ReadsZeroAtRestTheExtremumAtThreeAndTheAsymptoteBeyondFour) {
    const WheelFrictionCurveSource c(4000, 3000);
    struct Row {
        float slip, force;
    };
    for (const Row r : {Row{0.f, 0.f}, Row{3.f, 4000.f}, Row{-3.f, 4000.f}, Row{4.f, 3000.f},
                        Row{5.f, 3000.f}, Row{100.f, 3000.f}, Row{-100.f, 3000.f}})
        EXPECT_NEAR(c.Evaluate(r.slip), r.force, 1e-2f) << "slip " << r.slip;
    float prev = c.Evaluate(0.f);
    // Stops at 2.9, just short of the extremum at 3, because each sample must be strictly greater
    // than the one before and the curve falls again after its peak.
    for (float s = 0.05f; s <= 2.9f; s += 0.05f) {
        const float f = c.Evaluate(s);
        EXPECT_GT(f, prev) << "slip " << s;
        EXPECT_EQ(f, c.Evaluate(-s));
        prev = f;
    }
}

// Stiffness multiplies the result of the lookup: the peak of 4000 reads 2000 at 0.5, and the new
// asymptote of 1000 reads 500.
TEST(WheelFrictionCurve, StiffnessScalesWithoutRebuilding) {
    WheelFrictionCurveSource c(4000, 3000);
    c.setStiffness(0.5f);
    EXPECT_NEAR(c.Evaluate(3.f), 2000.f, 1e-2f);
    c.setAsymptoteValue(1000.f);  // rebuilds both tables, keeps the stiffness
    EXPECT_NEAR(c.Evaluate(10.f), 500.f, 1e-3f);
}

// Two limits bound the average, the time window of 0.5 s and the buffer length of 64. The coarse
// queue meets the first and the fine queue the second.
TEST(FloatQueueTest, AveragesTheNewestSamplesOfHalfASecondAndHoldsAtMostLengthMinusOne) {
    FloatQueue constant(64, 0.5f);
    constant.reset();
    for (int i = 0; i < 100; ++i) constant.update(0.7f, 0.02f);
    EXPECT_NEAR(constant.smoothValue, 0.7f, 1e-5f);

    FloatQueue coarse(64, 0.5f);
    coarse.reset();
    // At 0.125 s a sample the window holds 0.5 / 0.125 = 4 of them, so 1 and 2 drop out and the
    // mean is 4.5. The step is exact in binary, which keeps the count from depending on rounding.
    for (float v : {1.f, 2.f, 3.f, 4.f, 5.f, 6.f}) coarse.update(v, 0.125f);
    EXPECT_FLOAT_EQ(coarse.smoothValue, (3.f + 4.f + 5.f + 6.f) / 4.f);
    EXPECT_EQ(coarse.getBufferLength(), 4);
    EXPECT_EQ(coarse.realValue, 6.f);

    FloatQueue fine(64, 0.5f);
    fine.reset();
    // 200 samples of 1 ms cover only 0.2 s, so none is too old and the buffer length alone does
    // the dropping.
    for (int i = 0; i < 200; ++i) fine.update(static_cast<float>(i), 0.001f);
    EXPECT_EQ(fine.getBufferLength(), 63);
    EXPECT_FLOAT_EQ(fine.smoothValue, (137.f + 199.f) / 2.f);  // the newest 63: 137 … 199
}

// Each call of wheelAt builds a rig of its own, so two wheels in one test share no body. With the
// component disabled, frames do not step the wheel, and a test calls the parts of the step in the
// order it needs.
class WheelTest : public VehicleTest {
  protected:
    /// A wheel (radius 0.4, travel 0.2, mass 1) under a weightless body whose mount stands at height y.
    WheelColliderSource* wheelAt(float y) {
        eng::Node* root = world().create("Rig");
        root->setPos(eng::vec3(0.f, y, 0.f));
        auto* b = root->add<eng::Body>();
        b->setGravity(false);
        WheelColliderSource* w = makeWheel(root, eng::vec3(0.f), 0.4f);
        w->Init(4000, 6000);
        w->setEnabled(false);  // the tests run the step's parts themselves
        return w;
    }
};

// The reach is 0.4 + 0.2 = 0.6. A mount at 0.5 gives a compression of 0.1, while one at exactly
// 0.6 counts as airborne. The second wheel starts with a stale compression of 0.05 to prove that
// losing the ground clears it.
TEST_F(WheelTest, PlaneModeGroundsTheWheelBelowTheReachOfRadiusPlusTravel) {
    WheelColliderSource* w = wheelAt(0.5f);
    w->UpdateSuspension(kStep);
    w->UpdateWheel(kStep);
    EXPECT_TRUE(w->IsGrounded());
    EXPECT_NEAR(w->m_suspensionCompression, 0.1f, 1e-5f);
    EXPECT_NEAR(w->m_dummyWheel->pos().y - w->node()->pos().y, 0.1f, 1e-5f);

    WheelColliderSource* high = wheelAt(0.6f);
    high->m_suspensionCompression = 0.05f;
    high->UpdateSuspension(kStep);
    EXPECT_FALSE(high->IsGrounded());
    EXPECT_EQ(high->m_suspensionCompression, 0.f);
}

TEST_F(WheelTest, MotorAndBrakeChangeTheSpinAndTheBrakeNeverReversesIt) {
    struct Row {
        float motor, brake, spin, expected;
    };
    // Airborne (no ground feedback): motor 300 / radius 0.4 / mass 1 × 0.02 = 15; brake 7000 takes up to 56.
    for (const Row r : {Row{300.f, 0.f, 0.f, 15.f}, Row{0.f, 7000.f, 40.f, 0.f},
                        Row{0.f, 7000.f, -100.f, -44.f}, Row{0.f, 0.f, 123.f, 123.f}}) {
        // A new wheel for each row, so no spin or torque carries over from the row before.
        WheelColliderSource* w = wheelAt(5.f);
        w->UpdateSuspension(kStep);
        w->m_wheelMotorTorque = r.motor;
        w->m_wheelBrakeTorque = r.brake;
        w->m_wheelAngularVelocity = r.spin;
        w->UpdateWheel(kStep);
        // RPM() gives the angular velocity field back without converting it: the row with a spin
        // of 123 and no torque expects 123. The brake stops 40 at 0 instead of reaching -16, and
        // takes -100 up to -44.
        EXPECT_FLOAT_EQ(w->RPM(), r.expected) << r.motor << " " << r.brake << " " << r.spin;
    }
}

// A spin of 1000 for 0.02 s would turn the wheel by 20, but a forward step is cut to 14.4. The
// backward step is not cut, so the angle goes from 14.4 to -5.6.
TEST_F(WheelTest, TheRollingAngleCapsForwardSpinOnly) {
    WheelColliderSource* w = wheelAt(5.f);
    w->m_wheelAngularVelocity = 1000.f;
    w->UpdateWheel(kStep);
    EXPECT_NEAR(w->m_wheelRotationAngle, 14.4f, 1e-4f);
    w->m_wheelAngularVelocity = -1000.f;
    w->UpdateWheel(kStep);
    EXPECT_NEAR(w->m_wheelRotationAngle, 14.4f - 20.f, 1e-4f);
}

TEST_F(WheelTest, SpringAndDamperPushAlongTheMountsUpAxis) {
    WheelColliderSource* w = wheelAt(0.5f);
    // The tilt gives the up axis a sideways part, about half of the force in x, so a spring that
    // pushed along the world's up would fail the x check.
    w->node()->parent()->setEuler(eng::vec3(0.f, 0.f, 30.f));
    // The suspension step is not run here, so the contact and both compressions are set by hand.
    // Zero slips keep the friction curves out of the total, leaving 1500 from the spring and 3750
    // from the damper.
    w->m_isGrounded = true;
    w->m_suspensionCompressionPrev = 0.05f;
    w->m_suspensionCompression = 0.1f;
    w->m_forwardSlip = w->m_sidewaysSlip = 0.f;
    w->CalculateForcesFromSlips(kStep);
    const eng::vec3 expected = w->m_dummyWheel->up() * 5250.f;  // 15000 × 0.1 + 1500 × 0.05 / 0.02
    EXPECT_NEAR(w->m_totalForce.x, expected.x, 0.05f);
    EXPECT_NEAR(w->m_totalForce.y, expected.y, 0.05f);
    EXPECT_NEAR(w->m_totalForce.z, expected.z, 0.05f);
}

// Slip is worked out from how far the wheel moved since the last step, so the first grounded step
// needs a fresh starting point. Without it the jump of 3 units in x would read as 150 units/s
// sideways.
TEST_F(WheelTest, ALandingWheelSeesNoMotionButAMoveWhileSwitchedOffCountsAsVelocity) {
    WheelColliderSource* w = wheelAt(0.7f);
    w->UpdateSuspension(kStep);
    ASSERT_FALSE(w->IsGrounded());
    w->node()->parent()->setPos(eng::vec3(3.f, 0.5f, 0.f));  // lands somewhere else
    w->UpdateSuspension(kStep);
    ASSERT_TRUE(w->IsGrounded());
    w->CalculateSlips(kStep);
    EXPECT_EQ(w->m_forwardSlip, 0.f);
    EXPECT_EQ(w->m_sidewaysSlip, 0.f);

    // Still grounded but switched off, the car is moved 1 unit forward: the next slip sees 50 units/s.
    w->node()->parent()->setPos(eng::vec3(3.f, 0.5f, 1.f));
    w->UpdateSuspension(kStep);
    // Forward motion of a wheel that does not spin gives a negative forward slip: 1 unit / 0.02 s
    // = 50, with the sign turned.
    w->CalculateSlips(kStep);
    EXPECT_NEAR(w->m_forwardSlip, -50.f, 1e-3f);
}

TEST_F(WheelTest, RayModeFindsGroundThatRoseAboveTheMountFromHalfAUnitHigher) {
    box("Ramp", eng::vec3(0.f, -0.5f, 0.f), "Floor", eng::vec3(4.f, 1.f, 4.f));  // top at 0
    WheelColliderSource* w = wheelAt(-0.2f);  // the mount is inside the ramp: the first ray misses
    w->useRay = true;
    w->layer = eng::LayerMask::of({"Floor"});
    // The second ray starts at -0.2 + 0.5 = 0.3, above the top face at 0, and so finds the ramp.
    // The compression it yields may exceed the travel of 0.2.
    w->UpdateSuspension(kStep);
    EXPECT_TRUE(w->IsGrounded());
    // The distance to the hit is taken unsigned: 0.6 − 0.2.
    EXPECT_NEAR(w->m_suspensionCompression, 0.4f, 1e-4f);

    WheelColliderSource* far = wheelAt(3.f);
    far->useRay = true;
    far->layer = eng::LayerMask::of({"Floor"});
    far->UpdateSuspension(kStep);
    EXPECT_FALSE(far->IsGrounded());
    // A zero vector has no direction and must come back as zero; a NaN from normalising it would
    // fail this comparison.
    EXPECT_EQ(WheelColliderSource::DownDirection(eng::vec3(0.f)), eng::vec3(0.f));
}

TEST_F(WheelTest, AWheelWithoutABodyLogsOnceAndPushesNothing) {
    eng::Node* loose = world().create("Loose");
    loose->setPos(eng::vec3(0.f, 0.5f, 0.f));
    WheelColliderSource* w = makeWheel(loose, eng::vec3(0.f), 0.4f);
    w->Init(4000, 6000);
    // This wheel stays enabled, unlike those from wheelAt, so the frames drive it. Several frames
    // are needed to show that the message is not repeated on each step.
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_TRUE(w->IsGrounded());
    int lines = 0;
    // Compares whole lines and adds 1 for each match, so other log output does not disturb the
    // count.
    for (const auto& l : eng::Log::lines()) lines += l == WheelColliderSource::kNoBodyMessage;
    EXPECT_EQ(lines, 1);
}

// In the editor a wheel only draws its outline: a closed green circle of its radius in its own y-z plane,
// and editing the shipped car changes nothing in its file.
TEST(WheelOutline, TheEditorDrawsEachWheelOfTheShippedCarAsAGreenCircleAndKeepsTheFile) {
    eng::Log::setEcho(false);
    const std::string file = eng::defaultAssetRoots().front() + "/templates/PlayerCar/Car0.json";
    std::string text;
    ASSERT_TRUE(eng::readTextFile(file, text)) << file;
    eng::EditHost host;
    ASSERT_TRUE(host.loadText(text, file));
    host.runEditFrames(1);
    EXPECT_EQ(host.errors(), 0);
    EXPECT_EQ(host.text(), text);

    std::vector<WheelColliderSource*> wheels =
        host.world().roots()[0]->findAllBelow<WheelColliderSource>(true);
    ASSERT_EQ(wheels.size(), 4u);
    const auto& lines = host.lines().lines();
    ASSERT_FALSE(lines.empty());
    // Segments counted per wheel. A wheel that got none reads as 0 below and fails the full-circle
    // check.
    std::map<const WheelColliderSource*, int> drawn;
    for (const auto& l : lines) {
        EXPECT_EQ(l.colour, eng::Colour(0.f, 1.f, 0.f, 1.f));
        const WheelColliderSource* owner = nullptr;
        for (const WheelColliderSource* w : wheels) {
            const eng::vec3 c = w->node()->pos();
            if (std::fabs(l.a.x - c.x) < 1e-4f && std::fabs(l.b.x - c.x) < 1e-4f &&
                std::fabs(eng::distance(l.a, c) - w->m_wheelRadius) < 1e-4f &&
                std::fabs(eng::distance(l.b, c) - w->m_wheelRadius) < 1e-4f &&
                std::fabs(l.a.z - c.z) <= w->m_wheelRadius + 1e-4f)
                owner = w;
        }
        ASSERT_NE(owner, nullptr) << "a segment on no wheel's circle";
        // The outline advances by 0.01 radians, whose chord is just under 0.01 of the radius; the
        // rest is slack for rounding.
        EXPECT_LE(eng::distance(l.a, l.b), 0.0101f * owner->m_wheelRadius);
        ++drawn[owner];
    }
    for (const WheelColliderSource* w : wheels) {
        // At 0.01 radians a segment, the tolerance admits 628 or 629 segments; one fewer leaves a
        // gap and one more overlaps too far.
        EXPECT_NEAR(drawn[w] * 0.01f, 2.f * 3.14159265f, 0.011f)
            << w->node()->name() << ": all the way round";
    }
    // Relies on the first wheel found also being the first one drawn, so that its segments fill
    // the front of the list and its last end can be compared with its first start.
    EXPECT_NEAR(eng::distance(lines.front().a, lines[static_cast<size_t>(drawn[wheels[0]]) - 1].b), 0.f,
                1e-4f)
        << "closed";
}

TEST(WheelOutline, AWheelWithoutABodyIsOnlyDrawnInTheEditor) {
    eng::Log::setEcho(false);
    // The log is shared by the tests of one process, so a line left by an earlier one could match
    // the check for the missing body.
    eng::Log::clear();
    eng::EditHost host;
    ASSERT_TRUE(host.loadText(
        R"({"format":1,"kind":"template","name":"W","nodes":[{"id":1,"name":"W","comps":[
            {"id":2,"type":"WheelColliderSource","f":{"m_wheelRadius":0.5}}]}]})",
        "wheel.json"));
    host.runEditFrames(1);
    EXPECT_FALSE(eng::Log::contains("Unable to find associated Rigidbody"));
    EXPECT_EQ(host.errors(), 0);
    EXPECT_FALSE(host.lines().lines().empty());
}

}  // namespace
}  // namespace city::test
