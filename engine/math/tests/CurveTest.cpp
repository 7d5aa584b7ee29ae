/*
 * Checks curve evaluation on a linear and an eased curve, with times outside the keys, an empty
 * curve and a single key.
 */
#include <gtest/gtest.h>

#include "engine/math/Curve.h"

namespace eng {
namespace {

TEST(Curve, EvaluatesKeysTangentsAndWrapModes) {
    Curve line = Curve::linear(0, 0, 2, 4);
    Curve loop = line;
    loop.post = CurveWrap::Loop;
    Curve pp = line;
    pp.post = CurveWrap::PingPong;
    Curve ease = Curve::easeInOut(0, 0, 1, 1);
    struct Case {
        const Curve* c;
        float t, expected;
    };
    // At 2.5 the ping-pong line, 2 long, folds back to 1.5 and reads 3. The ease at 0.25 gives 3t²
    // − 2t³ = 0.15625.
    const Case cases[] = {
        {&line, 1.f, 2.f},  {&line, -1.f, 0.f}, {&line, 3.f, 4.f},  {&loop, 3.f, 2.f},
        {&pp, 3.f, 2.f},    {&pp, 2.5f, 3.f},   {&ease, 0.5f, 0.5f}, {&ease, 0.25f, 0.15625f},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.c->evaluate(c.t), c.expected, 1e-5f) << c.t;
    EXPECT_EQ(Curve().evaluate(1.f), 0.f);
    EXPECT_EQ(Curve({{0.5f, 7.f, 0.f, 0.f}}).evaluate(3.f), 7.f);
    EXPECT_FLOAT_EQ(line.duration(), 2.f);
}

}  // namespace
}  // namespace eng
