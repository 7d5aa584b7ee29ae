// Acceptance tables for the maths module: axes, Euler decomposition, scalars and rotateTowards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "engine/math/Math.h"

namespace eng {
namespace {

// Used for vector components, quaternion components and lengths, which stay near unit size in
// these tables.
constexpr float kVecTol = 1e-5f;
// Looser than kVecTol because degrees are larger numbers: floats near 360 are about 3e-5 apart, so
// a tolerance of 1e-5 would be finer than a single rounding step.
constexpr float kDegTol = 1e-3f;

::testing::AssertionResult near(vec3 got, vec3 want, float tol = kVecTol) {
    // Each component is tested with <=, which is false for NaN, so a NaN result fails here instead
    // of slipping through.
    if (std::abs(got.x - want.x) <= tol && std::abs(got.y - want.y) <= tol &&
        std::abs(got.z - want.z) <= tol) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << "), want ("
                                         << want.x << ", " << want.y << ", " << want.z << ")";
}

/// q and -q are the same rotation; compare component-wise after matching signs.
::testing::AssertionResult sameRotation(quat got, quat want, float tol = kVecTol) {
    // Without this flip, (1, 0, 0, 0) and (-1, 0, 0, 0) would differ by 2 in w although both are
    // the identity.
    if (glm::dot(got, want) < 0.f) got = -got;
    const float d = std::max({std::abs(got.w - want.w), std::abs(got.x - want.x), std::abs(got.y - want.y),
                              std::abs(got.z - want.z)});
    if (d <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "quaternions differ by " << d << ": got (" << got.w << ", " << got.x << ", " << got.y << ", "
           << got.z << "), want (" << want.w << ", " << want.x << ", " << want.y << ", " << want.z << ")";
}

/// The angle between two vectors, accurate near 0 and 180 degrees (acos is not), for measuring small turns.
float preciseAngle(vec3 a, vec3 b) {
    // For unit vectors θ apart, the difference has length 2·sin(θ/2) and the sum 2·cos(θ/2). Their
    // atan2 is therefore half the angle, which the return line doubles. At 90 degrees both lengths
    // are √2, atan2 gives 45 and the result is 90.
    const vec3 an = safeNormal(a, 0.f);
    const vec3 bn = safeNormal(b, 0.f);
    return 2.f * std::atan2(length(an - bn), length(an + bn)) * kRad2Deg;
}

// GoogleTest appends the returned string to the test name, so a row's name must be unique within
// its table and use only letters, digits and underscores.
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// --- 1. axis table ------------------------------------------------------------------------------

struct AxisCase {
    const char* name;
    // A plain function pointer is enough because the table's lambdas capture nothing. It also
    // delays the maths until the test runs, so a wrong result is reported against its own row and
    // not met during static initialisation.
    vec3 (*compute)();
    vec3 want;
};
// GoogleTest prints a parameter through this operator when a test fails; without it the message
// would show the struct's raw bytes.
std::ostream& operator<<(std::ostream& os, const AxisCase& c) {
    return os << c.name;
}

// clang-format off
const AxisCase kAxisCases[] = {
    {"RightOfForwardZ", [] { return cross(kUp, vec3(0, 0, 1)); }, {1, 0, 0}},
    {"RightOfForwardX", [] { return cross(kUp, vec3(1, 0, 0)); }, {0, 0, -1}},
    {"RightOfLevelForward", [] { return cross(kUp, vec3(0.6f, 0, 0.8f)); }, {0.8f, 0, -0.6f}},
    {"LookRotationRightZ", [] { return rightOf(lookRotation(vec3(0, 0, 1))); }, {1, 0, 0}},
    {"LookRotationRightX", [] { return rightOf(lookRotation(vec3(1, 0, 0))); }, {0, 0, -1}},
    {"LookRotationRightLevel", [] { return rightOf(lookRotation(vec3(0.6f, 0, 0.8f))); }, {0.8f, 0, -0.6f}},
    {"LookRotationForward", [] { return fwdOf(lookRotation(vec3(3, 4, 0))); }, {0.6f, 0.8f, 0}},
    {"LookRotationUpStaysUp", [] { return upOf(lookRotation(vec3(0, 0, -5))); }, {0, 1, 0}},
    {"YawPlus90TurnsForwardToRight", [] { return rotate(fromEuler({0, 90, 0}), kForward); }, {1, 0, 0}},
    {"AngleAxisYawPlus90", [] { return rotate(angleAxis(90, kUp), kForward); }, {1, 0, 0}},
    // GLM's own quaternion maths agrees with our sign table (only its lookAt/perspective pick a handedness).
    {"GlmAngleAxisYawPlus90", [] { return glm::angleAxis(glm::radians(90.f), kUp) * kForward; }, {1, 0, 0}},
    {"PitchMinus90PointsForwardUp", [] { return fwdOf(fromEuler({-90, 0, 0})); }, {0, 1, 0}},
    {"PitchPlus90PointsForwardDown", [] { return fwdOf(fromEuler({90, 0, 0})); }, {0, -1, 0}},
    {"RollPlus90LiftsRight", [] { return rightOf(fromEuler({0, 0, 90})); }, {0, 1, 0}},
    {"RollAppliedBeforeYaw", [] { return rightOf(fromEuler({0, 90, 90})); }, {0, 1, 0}},
    {"PitchAppliedBeforeYaw", [] { return fwdOf(fromEuler({90, 90, 0})); }, {0, -1, 0}},
    {"ProductAppliesRightFirst",
     [] { return rotate(angleAxis(90, kUp) * angleAxis(90, kRight), kForward); },
     {0, -1, 0}},
};
// clang-format on

class AxisTable : public ::testing::TestWithParam<AxisCase> {};
TEST_P(AxisTable, Matches) {
    // Two rows traced: cross((0, 1, 0), (0.6, 0, 0.8)) = (0.8, 0, -0.6), the right-hand side of a
    // level forward. In ProductAppliesRightFirst the 90 degree pitch takes +Z to -Y and the yaw
    // then leaves -Y alone; the opposite order would end at +X.
    EXPECT_TRUE(near(GetParam().compute(), GetParam().want));
}
// A TEST_P body runs only through an instantiation such as this one, once per table row. A row
// added to the array is picked up without further changes.
INSTANTIATE_TEST_SUITE_P(Math, AxisTable, ::testing::ValuesIn(kAxisCases), caseName<AxisCase>);

struct AngleCase {
    const char* name;
    float (*compute)();
    // In degrees, and compared without wrapping: heading straight back has to read 180, so a
    // result of -180 would fail although it is the same direction.
    float want;
};
std::ostream& operator<<(std::ostream& os, const AngleCase& c) {
    return os << c.name;
}

// clang-format off
const AngleCase kAngleCases[] = {
    {"HeadingRight", [] { return heading({1, 0, 0}); }, 90},
    {"HeadingForward", [] { return heading({0, 0, 1}); }, 0},
    {"HeadingLeft", [] { return heading({-1, 0, 0}); }, -90},
    {"HeadingBack", [] { return heading({0, 0, -1}); }, 180},
    {"SignedAngleClockwiseFromAbove", [] { return signedAngle({0, 0, 1}, {1, 0, 0}, kUp); }, 90},
    {"SignedAngleAnticlockwise", [] { return signedAngle({0, 0, 1}, {-1, 0, 0}, kUp); }, -90},
    {"SignedAngleProjectsOntoPlane", [] { return signedAngle({0, 5, 1}, {1, -3, 0}, kUp); }, 90},
    {"SignedAngleZeroAxisIsUnsigned", [] { return signedAngle({0, 0, 1}, {0, 1, 0}, vec3(0)); }, 90},
    {"AngleUnsigned", [] { return angle(vec3(0, 0, 2), vec3(0, 3, 3)); }, 45},
    {"AngleNearZeroVector", [] { return angle(vec3(1e-9f, 0, 0), vec3(0, 1e-9f, 0)); }, 0},
    {"QuatAngle", [] { return angle(identityRot(), fromEuler({0, 30, 0})); }, 30},
    {"QuatAngleShorterWay", [] { return angle(fromEuler({0, 10, 0}), fromEuler({0, 350, 0})); }, 20},
};
// clang-format on

class AngleTable : public ::testing::TestWithParam<AngleCase> {};
TEST_P(AngleTable, Matches) {
    // SignedAngleProjectsOntoPlane shows the flattening: removing the part along kUp from (0, 5,
    // 1) and (1, -3, 0) leaves +Z and +X, which are 90 apart. QuatAngleShorterWay goes from yaw 10
    // to 350 through zero, so it expects 20 and not 340.
    EXPECT_NEAR(GetParam().compute(), GetParam().want, kDegTol);
}
INSTANTIATE_TEST_SUITE_P(Math, AngleTable, ::testing::ValuesIn(kAngleCases), caseName<AngleCase>);

// --- 2. decomposition table -----------------------------------------------------------------------

struct EulerCase {
    const char* name;
    // Pitch, yaw and roll in degrees as passed to fromEuler; they may lie outside one turn, such
    // as the yaw of 725 that reads back as 5.
    vec3 written;
    vec3 read;  ///< the expected reading, each angle in [0, 360)
};
std::ostream& operator<<(std::ostream& os, const EulerCase& c) {
    return os << c.name;
}

// clang-format off
const EulerCase kEulerCases[] = {
    {"Identity", {0, 0, 0}, {0, 0, 0}},
    {"General", {10, 20, 30}, {10, 20, 30}},
    {"SlightUpwardPitch", {-10, 0, 0}, {350, 0, 0}},
    {"PitchPast90", {100, 0, 0}, {80, 180, 180}},
    {"PitchPastMinus90", {-100, 45, 0}, {280, 225, 180}},
    {"NegativeAngles", {-5, -30, -45}, {355, 330, 315}},
    {"LargeYaw", {20, 725, 0}, {20, 5, 0}},
    {"GimbalDown", {90, 30, 40}, {90, 350, 0}},
    {"GimbalUp", {-90, 30, 40}, {270, 70, 0}},
    {"GimbalNoRoll", {-90, 200, 0}, {270, 200, 0}},
};
// clang-format on

class EulerTable : public ::testing::TestWithParam<EulerCase> {};

// Many triples describe one rotation, so this pins which one toEuler picks. Pitch 100 comes back
// as 180 - 100 = 80 with yaw and roll each moved by 180. With pitch at 90 only yaw minus roll
// matters, so (90, 30, 40) reads as yaw 30 - 40 = -10, that is 350, with roll 0. At -90 it is the
// sum, 30 + 40 = 70.
TEST_P(EulerTable, ReadsExpectedTripleInRange) {
    const vec3 got = toEuler(fromEuler(GetParam().written));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("component " + std::to_string(i));
        EXPECT_GE(got[i], 0.f);
        EXPECT_LT(got[i], 360.f);
        // The difference is taken around the circle, so a reading of 359.9999 still matches an
        // expected 0; the two range checks above have already ruled out 360 itself.
        EXPECT_NEAR(deltaAngle(got[i], GetParam().read[i]), 0.f, kDegTol) << "read " << got[i];
    }
    // Limiting pitch to a quarter turn either side of level is what rules out the second
    // equivalent triple, for example 100 in place of 80.
    EXPECT_TRUE(got.x <= 90.f || got.x >= 270.f) << "pitch reads " << got.x;
}

// Compares rotations and not angles, so it holds even for rows whose triple changes on the way
// through, such as the gimbal ones.
TEST_P(EulerTable, ReadingRebuildsTheRotation) {
    const quat q = fromEuler(GetParam().written);
    EXPECT_TRUE(sameRotation(fromEuler(toEuler(q)), q));
}

// Checks the table itself without calling toEuler: if this fails, the fault lies in the row or in
// fromEuler, not in the decomposition.
TEST_P(EulerTable, ExpectedReadingIsEquivalent) {
    EXPECT_TRUE(sameRotation(fromEuler(GetParam().read), fromEuler(GetParam().written)));
}

INSTANTIATE_TEST_SUITE_P(Math, EulerTable, ::testing::ValuesIn(kEulerCases), caseName<EulerCase>);

// Compared exactly, since at a pitch of ±90 the roll has to be set to zero and folded into yaw; a
// tiny leftover would pass the table's tolerance but not this test.
TEST(Euler, GimbalReadsZeroRoll) {
    EXPECT_EQ(toEuler(fromEuler({90, 30, 40})).z, 0.f);
    EXPECT_EQ(toEuler(fromEuler({-90, 30, 40})).z, 0.f);
}

// Adding 360 to -1e-6 rounds to 360 in float, because neighbouring floats there are about 3e-5
// apart. A plain wrap would therefore return the excluded upper bound.
TEST(Euler, TinyNegativeAngleStaysBelow360) {
    const vec3 e = toEuler(fromEuler({0, -1e-6f, 0}));
    EXPECT_LT(e.y, 360.f);
    EXPECT_GE(e.y, 0.f);
}

// --- 3. scalar table ------------------------------------------------------------------------------

struct ScalarCase {
    const char* name;
    float (*compute)();
    // Matched exactly, so a row's inputs need to give a result that float arithmetic reaches
    // without rounding error.
    float want;
};
std::ostream& operator<<(std::ostream& os, const ScalarCase& c) {
    return os << c.name;
}

// clang-format off
const ScalarCase kScalarCases[] = {
    {"DeltaAngle10To190", [] { return deltaAngle(10, 190); }, 180},
    {"DeltaAngle190To10", [] { return deltaAngle(190, 10); }, 180},
    {"DeltaAngle0ToMinus190", [] { return deltaAngle(0, -190); }, 170},
    {"DeltaAngleWraps", [] { return deltaAngle(350, 10); }, 20},
    {"DeltaAngleNegative", [] { return deltaAngle(10, 350); }, -20},
    {"RepeatMinus1", [] { return repeat(-1, 360); }, 359},
    {"RepeatWhole", [] { return repeat(720, 360); }, 0},
    {"RepeatTinyNegative", [] { return repeat(-1e-7f, 360); }, 0},
    {"PingPongRising", [] { return pingPong(1.5f, 2); }, 1.5f},
    {"PingPongFalling", [] { return pingPong(3, 2); }, 1},
    {"InverseLerpEqualBounds", [] { return inverseLerp(3, 3, 5); }, 0},
    {"InverseLerpClamped", [] { return inverseLerp(0.5f, 1, 2); }, 1},
    {"InverseLerpMiddle", [] { return inverseLerp(0.5f, 1, 0.75f); }, 0.5f},
    {"RoundHalfEvenPlusHalf", [] { return roundHalfEven(0.5f); }, 0},
    {"RoundHalfEvenMinusHalf", [] { return roundHalfEven(-0.5f); }, 0},
    {"RoundHalfEven1p5", [] { return roundHalfEven(1.5f); }, 2},
    {"RoundHalfEven2p5", [] { return roundHalfEven(2.5f); }, 2},
    {"RoundHalfEvenMinus2p5", [] { return roundHalfEven(-2.5f); }, -2},
    {"RoundHalfEvenMinus1p5", [] { return roundHalfEven(-1.5f); }, -2},
    {"RoundHalfEvenNotHalf", [] { return roundHalfEven(2.6f); }, 3},
    {"TruncationTowardZero", [] { return static_cast<float>(static_cast<int>(-2.7f)); }, -2},
    {"SignOfZero", [] { return sign(0); }, 1},
    {"SignOfNegative", [] { return sign(-0.1f); }, -1},
    {"LerpClamped", [] { return lerp(2, 4, 1.5f); }, 4},
    {"LerpUnclamped", [] { return lerpUnclamped(2, 4, 1.5f); }, 5},
    {"Clamp01", [] { return clamp01(-3); }, 0},
    {"MoveTowardsCapped", [] { return moveTowards(1, 10, 2); }, 3},
    {"MoveTowardsNoOvershoot", [] { return moveTowards(1, 2, 5); }, 2},
    {"MoveTowardsAngleAcrossZero", [] { return moveTowardsAngle(350, 20, 15); }, 365},
    {"MoveTowardsAngleArrives", [] { return moveTowardsAngle(350, 10, 30); }, 10},
    {"LerpAngleShortWay", [] { return lerpAngle(350, 10, 0.5f); }, 360},
    {"SmoothStepMiddle", [] { return smoothStep(2, 4, 0.5f); }, 3},
};
// clang-format on

class ScalarTable : public ::testing::TestWithParam<ScalarCase> {};
// Some rows fix a choice between equal answers. Half a turn is +180 in both directions, 10 to 190
// and 190 to 10. moveTowardsAngle(350, 20, 15) gives 350 + 15 = 365 without wrapping to 5, but on
// arrival it returns the target as given, 10 and not 370. roundHalfEven sends 1.5 and 2.5 both to
// 2.
TEST_P(ScalarTable, Matches) {
    EXPECT_EQ(GetParam().compute(), GetParam().want);
}
INSTANTIATE_TEST_SUITE_P(Math, ScalarTable, ::testing::ValuesIn(kScalarCases), caseName<ScalarCase>);

// The table can't show this, because -0.0 == 0.0 and EXPECT_EQ accepts either; only the sign bit
// tells them apart.
TEST(Scalar, RoundHalfEvenKeepsNegativeZero) {
    EXPECT_TRUE(std::signbit(roundHalfEven(-0.5f)));
    EXPECT_FALSE(std::signbit(roundHalfEven(0.5f)));
}

TEST(Scalar, Approx) {
    // Floats just above 1 are about 1.2e-7 apart, so this sum lands two steps away from 1 and must
    // still count as equal.
    EXPECT_TRUE(approx(1.f, 1.f + 2e-7f));
    EXPECT_FALSE(approx(1.f, 1.001f));
    // Guards the case where a tolerance scaled by the inputs shrinks to nothing: equal zeros still
    // have to match.
    EXPECT_TRUE(approx(0.f, 0.f));
}

// --- 4. rotateTowards -----------------------------------------------------------------------------

struct TowardsCase {
    const char* name;
    vec3 cur;
    vec3 target;
    // The largest turn in degrees for one call; 0 forbids turning but still allows the length to
    // change.
    float maxDeg;
    // The largest change in length for one call, in the vectors' own units, applied separately
    // from the turn.
    float maxLen;
};
std::ostream& operator<<(std::ostream& os, const TowardsCase& c) {
    return os << c.name;
}

// clang-format off
const TowardsCase kTowardsCases[] = {
    {"AngleCapped", {0, 0, 1}, {1, 0, 0}, 10, 1},
    {"WithinReach", {0, 0, 1}, {0.1f, 0, 1}, 10, 1},
    {"JustBeyondReach", {0, 0, 1}, {0.2126f, 0, 1}, 10, 1},  // 12 degrees apart
    {"LengthCappedGrowing", {0, 0, 1}, {0, 0, 5}, 10, 0.5f},
    {"LengthCappedShrinking", {0, 0, 4}, {0, 2, 0}, 30, 0.25f},
    {"BothCapped", {2, 0, 0}, {0, 7, 1}, 15, 1},
    {"Opposite", {0, 0, 1}, {0, 0, -1}, 30, 0},
    {"OppositeAlongX", {3, 0, 0}, {-1, 0, 0}, 45, 0.5f},
    {"NoTurnAllowed", {0, 1, 0}, {1, 0, 0}, 0, 0.1f},
    {"ZeroCurrent", {0, 0, 0}, {0, 3, 4}, 10, 2},
    {"ZeroTarget", {0, 3, 4}, {0, 0, 0}, 10, 2},
    {"LargeStepArrives", {1, 1, 0}, {-1, 2, 3}, 180, 100},
};
// clang-format on

class TowardsTable : public ::testing::TestWithParam<TowardsCase> {};

// Checks one call against independent measurements of length and direction. For BothCapped the
// length goes from 2 towards √50 by 1, giving 3, while the direction turns 15 of the 90 degrees.
TEST_P(TowardsTable, CapsAngleAndLengthWithoutOvershoot) {
    const TowardsCase& c = GetParam();
    const vec3 got = rotateTowards(c.cur, c.target, c.maxDeg, c.maxLen);
    const float curLen = length(c.cur);
    const float tgtLen = length(c.target);
    const float gotLen = length(got);

    // Length moves toward the target's by at most maxLen and stops there.
    EXPECT_NEAR(gotLen, moveTowards(curLen, tgtLen, c.maxLen), kVecTol);
    EXPECT_LE(std::abs(gotLen - curLen), c.maxLen + kVecTol);
    // The result's length has to lie between the two input lengths, whichever is larger, so
    // growing and shrinking rows share the same pair of checks.
    EXPECT_LE(std::min(curLen, tgtLen) - kVecTol, gotLen);
    EXPECT_LE(gotLen, std::max(curLen, tgtLen) + kVecTol);

    // A zero vector has no direction to turn from or to, so the expected result is a straight
    // move: from zero towards (0, 3, 4) with a step of 2 gives (0, 1.2, 1.6). The angle checks
    // below would mean nothing here, hence the early return.
    if (curLen == 0.f || tgtLen == 0.f) {
        EXPECT_TRUE(near(got, moveTowards(c.cur, c.target, c.maxLen)));
        return;
    }
    // Direction turns by at most maxDeg, in the common plane, never past the target.
    const float total = preciseAngle(c.cur, c.target);
    const float turned = preciseAngle(c.cur, got);
    const float left = preciseAngle(got, c.target);
    // AngleCapped turns 10 of 90 degrees, while WithinReach, about 5.7 degrees apart, turns the
    // whole way.
    EXPECT_NEAR(turned, std::min(c.maxDeg, total), kDegTol);
    // The two parts add up to the total only when the result lies on the shortest arc between the
    // inputs; overshooting or leaving the arc makes the sum larger.
    EXPECT_NEAR(turned + left, total, kDegTol);
    const vec3 n = cross(c.cur, c.target);
    // Parallel or opposite inputs have a zero cross product and so no single common plane. For
    // opposite ones any turning plane is accepted.
    if (length(n) > 1e-6f) {
        EXPECT_NEAR(dot(safeNormal(n), safeNormal(got)), 0.f, kVecTol);
    }
    if (total <= c.maxDeg) {
        EXPECT_TRUE(near(safeNormal(got), safeNormal(c.target)));
    }
}

// Feeds each result back in, to show that capped steps converge on the target, never move away
// from it and stay put once there.
TEST_P(TowardsTable, RepeatedStepsArriveWithoutOvershoot) {
    const TowardsCase& c = GetParam();
    const bool mustTurn =
        preciseAngle(c.cur, c.target) > 0.f && length(c.cur) > 0.f && length(c.target) > 0.f;
    const bool mustStretch = length(c.cur) != length(c.target);
    // A zero limit blocks arrival only when that kind of change is needed. Opposite has maxLen 0
    // but equal lengths, so it still arrives; NoTurnAllowed has maxDeg 0 and 90 degrees to cover,
    // so it can't.
    const bool canArrive = !(mustTurn && c.maxDeg <= 0.f) && !(mustStretch && c.maxLen <= 0.f);
    vec3 v = c.cur;
    float lastAngle = preciseAngle(v, c.target);
    float lastGap = std::abs(length(v) - length(c.target));
    // The slowest row, AngleCapped, needs about 90 / 10 = 9 steps, so the remaining iterations
    // check that an arrived vector doesn't drift or swing past.
    for (int i = 0; i < 50; ++i) {
        const vec3 prev = v;
        v = rotateTowards(v, c.target, c.maxDeg, c.maxLen);
        // ZeroCurrent starts at zero and ZeroTarget ends there; a step from or to a zero vector
        // has no turn to measure.
        if (length(prev) > 0.f && length(v) > 0.f) {
            EXPECT_LE(preciseAngle(prev, v), c.maxDeg + kDegTol) << "step " << i;
        }
        EXPECT_LE(std::abs(length(v) - length(prev)), c.maxLen + kVecTol) << "step " << i;
        const float a = preciseAngle(v, c.target);
        const float gap = std::abs(length(v) - length(c.target));
        // Compared with the previous step and not the start, so swinging back and forth around the
        // target would be caught.
        EXPECT_LE(a, lastAngle + kDegTol) << "step " << i;
        EXPECT_LE(gap, lastGap + kVecTol) << "step " << i;
        lastAngle = a;
        lastGap = gap;
    }
    if (canArrive) {
        EXPECT_TRUE(near(v, c.target));
    } else {
        // Only NoTurnAllowed gets here. Its vectors are both of length 1, so the angle must still
        // be the starting 90 degrees after every step.
        EXPECT_NEAR(preciseAngle(v, c.target), preciseAngle(c.cur, c.target), kDegTol)
            << "turned with no turn";
    }
}

INSTANTIATE_TEST_SUITE_P(Math, TowardsTable, ::testing::ValuesIn(kTowardsCases), caseName<TowardsCase>);

struct QuatTowardsCase {
    const char* name;
    // Both ends are Euler angles in degrees, turned into quaternions by fromEuler inside the test.
    vec3 from;
    vec3 to;
    float maxDeg;
};
std::ostream& operator<<(std::ostream& os, const QuatTowardsCase& c) {
    return os << c.name;
}

// clang-format off
const QuatTowardsCase kQuatTowardsCases[] = {
    {"Capped", {0, 0, 0}, {0, 90, 0}, 10},
    {"WithinReach", {0, 0, 0}, {0, 5, 0}, 10},
    {"ShorterWay", {0, 10, 0}, {0, 300, 0}, 20},
    {"Compound", {10, 20, 30}, {-40, 100, 5}, 7},
};
// clang-format on

class QuatTowardsTable : public ::testing::TestWithParam<QuatTowardsCase> {};
TEST_P(QuatTowardsTable, CapsAngleWithoutOvershoot) {
    const QuatTowardsCase& c = GetParam();
    const quat from = fromEuler(c.from);
    const quat to = fromEuler(c.to);
    const quat got = rotateTowards(from, to, c.maxDeg);
    const float total = angle(from, to);
    // ShorterWay goes from yaw 10 to 300, which is 70 degrees through zero and not 290. A cap of
    // 20 therefore leaves 50 for the next check, and the two together place the result on the
    // shorter arc.
    EXPECT_NEAR(angle(from, got), std::min(c.maxDeg, total), kDegTol);
    EXPECT_NEAR(angle(got, to), total - std::min(c.maxDeg, total), kDegTol);
}
INSTANTIATE_TEST_SUITE_P(Math, QuatTowardsTable, ::testing::ValuesIn(kQuatTowardsCases),
                         caseName<QuatTowardsCase>);

// --- helpers' edge cases --------------------------------------------------------------------------

TEST(Rotation, DegenerateInputsGiveIdentity) {
    // A zero axis or direction defines no rotation, so each helper has to fall back to the
    // identity; dividing by the zero length would fill the quaternion with NaN.
    EXPECT_TRUE(sameRotation(angleAxis(45, vec3(0)), identityRot()));
    EXPECT_TRUE(sameRotation(lookRotation(vec3(0)), identityRot()));
    EXPECT_TRUE(sameRotation(fromTo(vec3(0), kUp), identityRot()));
}

TEST(Rotation, LookRotationAlongUpUsesFromTo) {
    // Looking along the up axis makes cross(up, forward) zero, so there is no right vector to
    // build from and the shortest arc from kForward is expected instead. The doubled -kUp below
    // shows that the length of the direction doesn't matter.
    EXPECT_TRUE(sameRotation(lookRotation(kUp), fromTo(kForward, kUp)));
    EXPECT_TRUE(sameRotation(lookRotation(-kUp * 2.f), fromTo(kForward, -kUp)));
    EXPECT_TRUE(near(fwdOf(lookRotation(kUp)), kUp));
}

TEST(Rotation, FromToOppositeTurns180AboutXOrY) {
    // Opposite vectors can be joined by a half turn about any perpendicular axis. These lines fix
    // the choice: X normally, and Y when the vector itself lies along X.
    EXPECT_TRUE(sameRotation(fromTo(kForward, -kForward), angleAxis(180, kRight)));
    EXPECT_TRUE(sameRotation(fromTo(kUp, -kUp), angleAxis(180, kRight)));
    EXPECT_TRUE(sameRotation(fromTo(kRight, -kRight), angleAxis(180, kUp)));
    // For a diagonal vector no particular axis is required, only that the turn really ends on the
    // opposite side.
    const vec3 a = safeNormal({1, 1, 1});
    EXPECT_TRUE(near(rotate(fromTo(a, -a), a), -a));
}

TEST(Rotation, FromToShortestArc) {
    const vec3 a{0, 0, 2};
    const vec3 b{3, 0, 3};
    const quat q = fromTo(a, b);
    // The inputs have lengths 2 and √18, so this also shows that only their directions count: +Z
    // to the diagonal between +Z and +X is 45 degrees.
    EXPECT_NEAR(angle(identityRot(), q), 45.f, kDegTol);
    EXPECT_TRUE(near(rotate(q, safeNormal(a)), safeNormal(b)));
}

TEST(Rotation, SlerpAndNlerp) {
    const quat a = identityRot();
    const quat b = fromEuler({0, 90, 0});
    EXPECT_TRUE(sameRotation(slerp(a, b, 0.5f), fromEuler({0, 45, 0})));
    // slerp clamps t to 1 and stops at b, while slerpUnclamped carries on along the same arc to
    // twice the 90 degrees.
    EXPECT_TRUE(sameRotation(slerp(a, b, 2.f), b));
    EXPECT_TRUE(sameRotation(slerpUnclamped(a, b, 2.f), fromEuler({0, 180, 0})));
    EXPECT_TRUE(sameRotation(nlerp(a, b, 0.5f), fromEuler({0, 45, 0})));
    // -b is the same rotation as b, so the halfway point must not change. Blending without first
    // matching signs would go the long way round and give a yaw of -135.
    EXPECT_TRUE(sameRotation(nlerp(a, -b, 0.5f), fromEuler({0, 45, 0})));
    EXPECT_TRUE(sameRotation(lerp(a, b, 1.f), b));
}

TEST(Rotation, InverseUndoes) {
    const quat q = fromEuler({10, 20, 30});
    EXPECT_TRUE(near(rotate(inverse(q), rotate(q, {1, 2, 3})), {1, 2, 3}));
}

TEST(Vector, ProjectAndSafeNormal) {
    // The axis has length 2, so the result is right only if its squared length is divided out: dot
    // 4 over 4 leaves (0, 2, 0).
    EXPECT_TRUE(near(project({1, 2, 3}, {0, 2, 0}), {0, 2, 0}));
    EXPECT_TRUE(near(project({1, 2, 3}, vec3(0)), vec3(0)));
    EXPECT_TRUE(near(projectOnPlane({1, 2, 3}, {0, 2, 0}), {1, 0, 3}));
    EXPECT_TRUE(near(reflect({1, -1, 0}, kUp), {1, 1, 0}));
    // A length of 1e-6 counts as zero here: the default threshold returns the zero vector, where
    // scaling up would turn rounding noise into a unit direction.
    EXPECT_TRUE(near(safeNormal(vec3(1e-6f, 0, 0)), vec3(0)));
    EXPECT_TRUE(near(safeNormal(vec3(0, 0, 3)), kForward));
    EXPECT_TRUE(near(clampLength({0, 0, 10}, 2), {0, 0, 2}));
    EXPECT_TRUE(near(moveTowards(vec3(0), {0, 0, 10}, 2), {0, 0, 2}));
    EXPECT_TRUE(near(moveTowards(vec3(0), {0, 0, 1}, 2), {0, 0, 1}));
}

TEST(Matrix, TrsTransformsPointsAndDirections) {
    const mat4 m = trs({1, 2, 3}, fromEuler({0, 90, 0}), {2, 3, 4});
    // Scale comes first, then rotation, then translation: (0, 0, 1) becomes (0, 0, 4), the yaw
    // turns it to (4, 0, 0), and adding (1, 2, 3) gives (5, 2, 3).
    EXPECT_TRUE(near(transformPoint(m, {0, 0, 1}), {1 + 4, 2, 3}));
    EXPECT_TRUE(near(transformPoint(m, {0, 1, 0}), {1, 2 + 3, 3}));
    // Directions skip the translation but keep the scale: (1, 0, 0) grows to (2, 0, 0) and the yaw
    // turns it to (0, 0, -2).
    EXPECT_TRUE(near(transformDir(m, {1, 0, 0}), {0, 0, -2}));
}

}  // namespace
}  // namespace eng
