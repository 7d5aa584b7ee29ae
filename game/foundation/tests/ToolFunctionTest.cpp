// Geometry helpers, the stack and the two-slot queue, the screen fit and the small-phone rule.
#include <gtest/gtest.h>

#include "game/foundation/GameEnums.h"
#include "game/foundation/ToolFunction.h"
#include "game/foundation/tests/FoundationFixture.h"

namespace city::test {
namespace {

using T = ToolFunction;
using eng::vec3;

// The points at -4 and +4 along the right axis both give 4, so the result tells how far a point
// lies but not on which side.
TEST(ToolFunction, ProjectionsAreUnsignedDistances) {
    const vec3 src{0, 0, 0}, fwd{0, 0, 1}, right{1, 0, 0};
    EXPECT_EQ(T::InverseXZ(src, {-4, 0, 3}, fwd, right), eng::vec2(4, 3));
    EXPECT_EQ(T::InverseXZ(src, {4, 0, 3}, fwd, right), eng::vec2(4, 3));
    // The points differ by -6 along z. Normalising the axis of length 2 gives 6, where a raw dot
    // product would give 12.
    EXPECT_FLOAT_EQ(T::InverseZ({1, 0, 1}, {1, 0, -5}, {0, 0, 2}), 6.f);  // the axis need not be unit
    // A zero axis has no direction and must give 0, not the NaN that dividing by its length would
    // produce.
    EXPECT_FLOAT_EQ(T::InverseX(src, {3, 0, 0}, {0, 0, 0}), 0.f);
    EXPECT_FLOAT_EQ(T::SqrDistance({1, 2, 3}, {4, 6, 3}), 25.f);
    // A right angle has dot product 0 and does not count as forward; (1, 0, 1) gives 1 and does.
    EXPECT_FALSE(T::isForward({1, 0, 0}, {0, 0, 1}));
    EXPECT_TRUE(T::isForward({1, 0, 0}, {1, 0, 1}));
    EXPECT_FALSE(T::isForward({1, 0, 0}, {-1, 0, 0}));
    // 3725 = 1 * 3600 + 2 * 60 + 5, returned as hours, minutes and seconds in x, y and z.
    EXPECT_EQ(T::ChangeSecondToTime(3725), vec3(1, 2, 5));
    EXPECT_EQ(T::ChangeToMapPos({-800, 0, -900}, -800, -900), eng::vec2(1040, 20));
}

TEST(ToolFunction, StackAndQueue) {
    MyStack<GAMEUISTATE> s;
    // Popping an empty stack gives the zero value and must leave Count at 0, not below it.
    EXPECT_EQ(s.Pop(), GAMEUISTATE::NORMAL);
    EXPECT_EQ(s.Count, 0);
    s.Push(GAMEUISTATE::PAUSE);
    s.Push(GAMEUISTATE::MAP);
    EXPECT_EQ(s.GetAt(0), GAMEUISTATE::PAUSE);
    EXPECT_EQ(s.GetAt(5), GAMEUISTATE::NORMAL);  // outside: the zero value, no crash
    EXPECT_EQ(s.Pop(), GAMEUISTATE::MAP);
    EXPECT_EQ(s.Pop(), GAMEUISTATE::PAUSE);
    EXPECT_EQ(s.Count, 0);

    OneLengthQueue<int> q;
    EXPECT_EQ(q.Get(), 0);
    EXPECT_TRUE(q.Add(7));
    EXPECT_TRUE(q.Add(8));
    // Both slots are taken, so 9 is refused and 7 and 8 stay in place.
    EXPECT_FALSE(q.Add(9));
    EXPECT_EQ(q.Get(), 7);
    EXPECT_EQ(q.length, 1);
    // Taking 7 moves 8 down to slot 0, where the next Get finds it.
    EXPECT_EQ(q.list[0], 8);
    EXPECT_EQ(q.Get(), 8);
    EXPECT_EQ(q.length, 0);
}

using ScreenFit = FoundationTest;

TEST_F(ScreenFit, FitValuesAndSmallPhoneRule) {
    struct Case {
        int w, h, mem;
        float ratioWidth, widthFit, wordFit;
        bool small;
    };
    // The ratio width is the width scaled to a height of 480, and both fits are that over 800:
    // 1280 * 480 / 720 = 853.33, and 853.33 / 800 = 1.0667. The later rows sit near the limits of
    // the small-phone rule: width 499, height 329 or memory 499 is enough alone, while 500x330
    // with 512 is not small.
    const std::vector<Case> cases = {
        {800, 480, 4096, 800.f, 1.f, 1.f, false},
        {1280, 720, 4096, 853.3333f, 1.0666667f, 1.0666667f, false},
        {499, 1000, 4096, 239.52f, 0.2994f, 0.2994f, true},
        {500, 330, 512, 727.2727f, 0.9090909f, 0.9090909f, false},
        {800, 329, 4096, 1167.1733f, 1.4589666f, 1.4589666f, true},
        {800, 480, 499, 800.f, 1.f, 1.f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " " << c.mem);
        // initFrom takes effect once, so without this reset the later cases would still see the
        // first one's values.
        GlobalDefine::resetForTest();
        GlobalDefine::initFrom(c.w, c.h, c.mem);
        EXPECT_NEAR(GlobalDefine::screenRatioWidth, c.ratioWidth, 1e-3f);
        EXPECT_NEAR(GlobalDefine::screenWidthFit, c.widthFit, 1e-4f);
        EXPECT_NEAR(GlobalDefine::screenWordFit, c.wordFit, 1e-4f);
        EXPECT_EQ(GlobalDefine::smallPhoneFlag, c.small);
        EXPECT_EQ(GlobalDefine::maxShaderLevel, c.small ? 201 : 301);
    }
    GlobalDefine::resetForTest();
    GlobalDefine::initFrom(800, 480, 4096);
    EXPECT_EQ(GlobalDefine::screenScale, eng::vec2(1, 1));
    GlobalDefine::initFrom(480, 320, 400);  // a second call changes nothing
    EXPECT_FALSE(GlobalDefine::smallPhoneFlag);
    EXPECT_FLOAT_EQ(T::VexuFitScreenPos({400, 20, 9}).x, 400.f);
}

TEST_F(ScreenFit, InitReadsTheEngineScreen) {
    eng::EngineConfig cfg;
    cfg.screenW = 480;
    cfg.screenH = 320;
    cfg.systemMemoryMB = 400;
    makeEngine(cfg);
    GlobalDefine::init();
    EXPECT_TRUE(GlobalDefine::smallPhoneFlag);
    EXPECT_FLOAT_EQ(GlobalDefine::screenScale.x, 0.6f);
}

// Whole seconds of the game clock since the current life began.
TEST_F(ScreenFit, CurrentLifeTime) {
    GlobalInf::curStartTime = 0;
    engine->runFrames(130);  // a little over 2 s
    // Pins the clock between 2 and 3 s, which makes the whole-second results below certain: 2 from
    // start 0, 1 from start 1.
    ASSERT_GT(engine->time().now(), 2.0);
    ASSERT_LT(engine->time().now(), 3.0);
    EXPECT_EQ(GlobalInf::GetCurTime(), 2);
    GlobalInf::curStartTime = 1;
    EXPECT_EQ(GlobalInf::GetCurTime(), 1);
    GlobalInf::curStartTime = static_cast<int>(engine->time().now());
    EXPECT_EQ(GlobalInf::GetCurTime(), 0);
}

}  // namespace
}  // namespace city::test
