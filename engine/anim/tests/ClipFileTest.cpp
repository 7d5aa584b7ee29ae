/*
 * Checks the clip text format by round trip, by its defaults and by exact error strings, then the
 * sampling of rotation keys. Clip::parse gives back a null pointer on failure and fills the string
 * passed to it, so the tests print or compare that string.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/anim/Clip.h"
#include "engine/math/Math.h"

namespace eng::test {
namespace {

TEST(ClipFile, WritesAndReadsBackTheSameClip) {
    Clip c;
    c.name = "walk";
    c.length = 1.f;
    c.wrap = ClipWrap::PingPong;
    // JSON numbers cannot express the infinite out tangent of the first key, so it shows that
    // writer and reader agree on a form for it.
    Curve step({{0.f, 0.1f, 0.f, std::numeric_limits<float>::infinity()}, {0.5f, -0.3f, 0.f, 0.f}});
    step.post = CurveWrap::Loop;
    c.addCurve("Hips", "localPos.y", step);
    c.addRot("Hips/ThighL", {{0.f, angleAxis(20.f, kRight)}, {1.f, angleAxis(-20.f, kRight)}});

    const std::string text = c.toJson();
    std::string err;
    auto back = Clip::parse(text, "walk.clip.json", &err);
    ASSERT_TRUE(back) << err;
    EXPECT_EQ(back->name, "walk");
    EXPECT_EQ(back->length, 1.f);
    EXPECT_EQ(back->wrap, ClipWrap::PingPong);
    // Channels keep the order in which they were added: the curve is 0, the rotation track 1.
    ASSERT_EQ(back->channels.size(), 2u);
    EXPECT_EQ(back->channels[0].curve, c.channels[0].curve);
    EXPECT_TRUE(std::isinf(back->channels[0].curve.keys[0].outTangent));
    ASSERT_EQ(back->channels[1].rot.keys.size(), 2u);
    EXPECT_EQ(back->channels[1].rot.keys[1].value, c.channels[1].rot.keys[1].value);
    EXPECT_EQ(back->toJson(), text) << "an unchanged clip writes the same bytes";
}

TEST(ClipFile, LengthDefaultsToTheLastKey) {
    std::string err;
    auto c = Clip::parse(R"({"name":"a","channels":[{"path":"","property":"alpha",
        "curve":{"keys":[[0,0,0,0],[0.75,1,0,0]]}}]})", "a.clip.json", &err);
    ASSERT_TRUE(c) << err;
    // The text gives no length, so it comes from the last key time, 0.75; the missing wrap reads
    // as Loop.
    EXPECT_EQ(c->length, 0.75f);
    EXPECT_EQ(c->wrap, ClipWrap::Loop);
}

TEST(ClipFile, BadFilesNameTheFileAndThePlace) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"{\n\"name\": \"a\",\n\"length\": ,\n}", "bad.clip.json:3: malformed JSON"},
        {R"({"channels":[{"property":"localPos.x","curve":{"keys":[[0,1,0,0],[1,2]]}}]})",
         "bad.clip.json: channels[0].curve.keys[1]: expected [t, v, in, out]"},
        {R"({"wrap":"Sometimes"})", "bad.clip.json: wrap: expected Loop, Once, Clamp or PingPong"},
        {R"({"channels":[{"property":"localRot","keys":[[0,0,0,0,0]]}]})",
         "bad.clip.json: channels[0].keys[0]: zero quaternion"},
        {R"({"channels":[{"property":"alpha","curve":{"keys":[[1,0,0,0],[0,1,0,0]]}}]})",
         "bad.clip.json: channels[0].curve.keys[1]: key times must be finite and in order"},
        {R"([1,2])", "bad.clip.json: (top): expected an object"},
    };
    for (const Case& c : cases) {
        std::string err;
        EXPECT_EQ(Clip::parse(c.text, "bad.clip.json", &err), nullptr) << c.text;
        EXPECT_EQ(err, c.message);
    }
    std::string err;
    EXPECT_EQ(Clip::load("/nonexistent/x.clip.json", &err), nullptr);
    EXPECT_EQ(err, "/nonexistent/x.clip.json: cannot open the clip file");
}

TEST(ClipFile, RotationKeysSlerpAndHoldAtTheEnds) {
    RotTrack r;
    r.keys = {{0.f, identityRot()}, {1.f, angleAxis(90.f, kUp)}};
    // Halfway between 0 and 90 degrees about the up axis is 45. Times outside the keys take the
    // nearest key, so -1 gives 0 and 2 gives 90.
    EXPECT_NEAR(toEuler(r.evaluate(0.5f)).y, 45.f, 1e-3f);
    EXPECT_NEAR(toEuler(r.evaluate(-1.f)).y, 0.f, 1e-3f);
    EXPECT_NEAR(toEuler(r.evaluate(2.f)).y, 90.f, 1e-3f);
}

}  // namespace
}  // namespace eng::test
