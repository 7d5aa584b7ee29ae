/*
 * Checks what depends on the frame clock: fixed steps, delayed method calls, the time scale and
 * coroutine routines, and also the random source. Most tests feed runFrame() chosen frame lengths
 * and compare counters or the probe journal afterwards, so nothing depends on real time. Fixed
 * steps, timers and scaled waits all follow scaled time, which is why scale 0 is tried on each of
 * them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Rnd.h"
#include "engine/core/tests/Probe.h"

namespace eng::test {
namespace {

struct StepCounter : Comp {
    ENG_COMP(StepCounter, Comp)
public:
    int steps = 0;
    int frames = 0;
    // Starts at -1 so that a frame callback that never ran cannot pass for one that saw a dt of 0.
    float lastDt = -1.f;
    void onStep() override { ++steps; }
    void onFrame() override {
        ++frames;
        lastDt = time().dt();
    }
};

TEST(FrameLoop, StepsPerFrameFollowTheAccumulator) {
    struct Case {
        double frame;
        float scale;
        int frames;
        int expectedSteps;
    };
    // A step takes 0.02 s of scaled time. At scale 0.5 a 0.02 s frame adds 0.01, so four frames
    // make 0.04 and two steps. Sixty frames of 1/60 s make one second and fifty steps.
    const Case cases[] = {
        {0.05, 1.f, 1, 2},   // two steps, 0.01 carried
        {0.05, 1.f, 2, 5},   // the carried 0.01 makes a fifth step
        {0.02, 1.f, 10, 10},
        {0.5, 1.f, 1, 5},    // capped at 0.1 s
        {0.05, 0.f, 10, 0},  // none at scale 0
        {0.02, 0.5f, 4, 2},
        {1.0 / 60.0, 1.f, 60, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame << " x" << c.scale << " x" << c.frames);
        Engine e;
        auto* sc = e.world().create("n")->add<StepCounter>();
        e.time().setScale(c.scale);
        for (int i = 0; i < c.frames; ++i) e.runFrame(c.frame);
        EXPECT_EQ(sc->steps, c.expectedSteps);
        EXPECT_EQ(sc->frames, c.frames);
        // Frames still run at scale 0, as the count above shows; they just see a dt of exactly 0.
        if (c.scale == 0.f) {
            EXPECT_EQ(sc->lastDt, 0.f);
        }
    }
}

TEST(FrameLoop, LongRunAtSixtyFpsGivesFiftyStepsPerSecond) {
    Engine e;
    auto* sc = e.world().create("n")->add<StepCounter>();
    for (int i = 0; i < 6000; ++i) e.runFrame(1.0 / 60.0);
    // 6000 frames of 1/60 s are 100 s, or 5000 steps. One step of slack allows for rounding that
    // moves the last one across a frame.
    EXPECT_NEAR(sc->steps, 5000, 1);
    // Frames are numbered from 0, so the last of 6000 is 5999.
    EXPECT_EQ(e.time().frame(), 5999);
    EXPECT_NEAR(e.time().now(), 100.0, 1e-6);
}

TEST(FrameLoop, StepsOfOneFrameRunInTheDocumentedOrder) {
    Engine e;
    journal().clear();
    Node* n = e.world().create("n", nullptr, false);
    probeOn(n, "x");
    n->setOwnActive(true);
    // A first frame gets the one-time steps out of the way, and take() drops their lines.
    e.runFrame(0.02);
    take();
    std::vector<int> order;
    e.stepProbe = [&](int s) { order.push_back(s); };
    // With no delay the call falls due in the next frame, where it must land between the frame and
    // late steps.
    n->find<Probe>()->after("Ping", 0.f);
    e.runFrame(0.02);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(take(), (std::vector<std::string>{"x:step", "x:frame", "x:Ping", "x:late"}));
}

// --- timers ----------------------------------------------------------------------------------------

struct TimerFixture : ::testing::Test {
    Engine e;
    Probe* p = nullptr;
    void SetUp() override {
        Log::setEcho(false);
        journal().clear();
        Node* n = e.world().create("n", nullptr, false);
        p = probeOn(n, "t");
        n->setOwnActive(true);
        e.runFrame(0.02);
        take();
    }
    // Reads and empties the journal, so each call counts only the pings since the one before.
    int pings() {
        auto j = take();
        return static_cast<int>(std::count(j.begin(), j.end(), "t:Ping"));
    }
};

// Inactivity does not hold timers back, but scale 0 does.
TEST_F(TimerFixture, TwoPendingFireAfterDeactivationAndWaitAtScaleZero) {
    ASSERT_TRUE(p->after("Ping", 0.5f));
    ASSERT_TRUE(p->after("Ping", 0.5f));
    EXPECT_TRUE(p->hasPending("Ping"));
    p->node()->setOwnActive(false);
    e.time().setScale(0.f);
    // One second of unscaled time passes, twice the delay, and neither call may fire.
    for (int i = 0; i < 10; ++i) e.runFrame(0.1);
    EXPECT_EQ(pings(), 0);
    EXPECT_TRUE(p->hasPending("Ping"));
    e.time().setScale(1.f);
    for (int i = 0; i < 4; ++i) e.runFrame(0.1);  // 0.4 s
    EXPECT_EQ(pings(), 0);
    // The fifth frame brings scaled time to 0.5 s, and both calls fire in it; a second call to the
    // same method does not replace the first.
    e.runFrame(0.1);
    EXPECT_EQ(pings(), 2);
    EXPECT_FALSE(p->hasPending("Ping"));
}

TEST_F(TimerFixture, CancelAndDestroyDropPendingCalls) {
    p->after("Ping", 0.1f);
    p->cancelAfter("Ping");
    EXPECT_FALSE(p->hasPending("Ping"));
    e.runFrames(20);
    EXPECT_EQ(pings(), 0);

    p->after("Ping", 0.1f);
    // The node takes p with it, so p must not be used below this point.
    e.world().destroyNow(p->node());
    e.runFrames(20);
    EXPECT_EQ(pings(), 0);
    // The entry itself has to be gone, not merely skipped when it falls due.
    EXPECT_EQ(e.timerCount(), 0u);
}

TEST_F(TimerFixture, UnknownMethodSchedulesNothing) {
    EXPECT_FALSE(p->after("NoSuchMethod", 0.1f));
    EXPECT_EQ(e.timerCount(), 0u);
}

// A decimal delay that ends on a frame boundary fires on that frame; a due time later by more than the
// tolerance never fires early.
TEST_F(TimerFixture, DecimalDelaysLandingOnAFrameBoundaryFireOnThatFrame) {
    struct Case {
        double delay;
        double frameTime;
        int frames;
    };
    // At 1/60 s, six frames end on 0.1 s exactly in decimal terms but not in binary, which is what
    // the tolerance absorbs. A delay 2e-6 longer lies outside it and waits for the seventh frame.
    const Case cases[] = {
        {0.1, 1.0 / 60, 6},  {0.2, 1.0 / 60, 12}, {0.3, 1.0 / 60, 18},        {0.6, 1.0 / 60, 36},
        {0.1, 0.05, 2},      {0.3, 0.1, 3},       {0.6, 0.02, 30},            {0.1 + 2e-6, 1.0 / 60, 7},
        {0.1f, 1.0 / 60, 6},  // a float delay widened to double still lands on its frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "delay " << c.delay << " at frames of " << c.frameTime);
        // Game time runs on from one case to the next, so later delays start from a clock that is
        // no longer zero.
        ASSERT_TRUE(p->after("Ping", c.delay));
        int frames = 0;
        // The limit of 100 ends the loop if the call never fires; the frame count below then fails
        // the case.
        while (pings() == 0 && frames < 100) {
            e.runFrame(c.frameTime);
            ++frames;
        }
        EXPECT_EQ(frames, c.frames);
    }
}

TEST(TimeScale, NaNAndNegativeScalesAreRefusedWithOneLine) {
    Log::setEcho(false);
    Log::clear();
    Time t;
    t.setScale(0.5f);
    // Infinity is refused too. Each of the four values leaves 0.5 in place and logs one line,
    // while the 0 set afterwards is valid and logs none.
    for (float bad : {std::nanf(""), -1.f, -0.0001f, INFINITY}) {
        t.setScale(bad);
        EXPECT_EQ(t.scale(), 0.5f) << bad;
    }
    EXPECT_EQ(Log::lines().size(), 4u);
    t.setScale(0.f);
    EXPECT_EQ(t.scale(), 0.f);
    EXPECT_EQ(Log::lines().size(), 4u);
}

struct Rescheduler : Comp {
    ENG_COMP(Rescheduler, Comp)
public:
    int calls = 0;
    static void reflect(Reflect<Rescheduler>& r) { r.method("Again", &Rescheduler::Again); }
    void Again() {
        ++calls;
        // Schedules itself with no delay from inside its own call. If the new entry could fire in
        // the same pass, that pass would never end.
        after("Again", 0.f);
    }
};

TEST(Timers, ScheduledWhileFiringWaitsForTheNextFrame) {
    Engine e;
    auto* r = e.world().create("n")->add<Rescheduler>();
    r->after("Again", 0.f);
    e.runFrame(0.02);
    EXPECT_EQ(r->calls, 1);
    e.runFrame(0.02);
    EXPECT_EQ(r->calls, 2);
}

// --- routine ---------------------------------------------------------------------------------------

struct Walker : Comp {
    ENG_COMP(Walker, Comp)
public:
    int stage = 0;
    Routine walk() {
        stage = 1;
        co_await waitScaled(0.75);
        stage = 2;
        co_await nextFrame();
        stage = 3;
    }
};

TEST(Routines, WaitsScaledTimeFreezesAtScaleZeroAndEndsWithItsNode) {
    Engine e;
    auto* w = e.world().create("n")->add<Walker>();
    w->startRoutine(w->walk());
    EXPECT_EQ(w->stage, 1);  // ran synchronously to its first wait
    e.time().setScale(0.f);
    e.runFrames(100);
    EXPECT_EQ(w->stage, 1);
    e.time().setScale(1.f);
    // Seven frames give 0.7 s, short of the 0.75 s wait; the eighth reaches 0.8 s and resumes the
    // routine.
    for (int i = 0; i < 7; ++i) e.runFrame(0.1);
    EXPECT_EQ(w->stage, 1);
    e.runFrame(0.1);
    EXPECT_EQ(w->stage, 2);
    e.runFrame(0.1);
    EXPECT_EQ(w->stage, 3);

    auto* w2 = e.world().create("m")->add<Walker>();
    w2->startRoutine(w2->walk());
    // Going inactive ends the routine, and coming back does not restart it. The 2 s that follow
    // would be more than enough to finish the wait.
    w2->node()->setOwnActive(false);
    w2->node()->setOwnActive(true);
    for (int i = 0; i < 20; ++i) e.runFrame(0.1);
    EXPECT_EQ(w2->stage, 1);  // ended for good when its node went inactive
}

// --- random source ---------------------------------------------------------------------------------

TEST(Random, FixedSequenceAndRanges) {
    Rnd r;
    // Pinned: a change of generator or seeding shows up here.
    r.seed(1);
    const uint32_t first[5] = {4033076299u, 2971934609u, 4165137090u, 2791009685u, 1308708225u};
    for (auto v : first) EXPECT_EQ(r.next(), v);
    r.seed(1);
    // Seeded again, so this draws the first pinned value. 93 fits that value scaled to the range
    // (0.939 of 100); its remainder by 100 would be 99.
    EXPECT_EQ(r.rangeInt(0, 100), 93);
    // An empty or reversed range returns its first argument.
    EXPECT_EQ(r.rangeInt(0, 0), 0);
    EXPECT_EQ(r.rangeInt(5, 3), 5);
    for (int i = 0; i < 10000; ++i) {
        // The upper bound is exclusive for integers, while a float may equal it.
        int v = r.rangeInt(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        float f = r.rangeFloat(1.f, 2.f);
        ASSERT_GE(f, 1.f);
        ASSERT_LE(f, 2.f);
    }
}

TEST(Random, ScriptedValuesReachTheCallerAndExhaustionIsFlagged) {
    Rnd r;
    // Scripted values come back as they are, not scaled to the requested range: the 3 is returned
    // for 0 to 10 as 3.
    r.script({1.f, 3.f, 0.25f});
    EXPECT_EQ(r.value(), 1.f);
    EXPECT_EQ(r.rangeInt(0, 10), 3);
    EXPECT_EQ(r.rangeFloat(0.f, 1.f), 0.25f);
    EXPECT_FALSE(r.exhausted());
    // Asking past the end sets the flag and returns the lower bound. Using up the last value does
    // not set it yet.
    EXPECT_EQ(r.rangeInt(4, 10), 4);
    EXPECT_TRUE(r.exhausted());
}

}  // namespace
}  // namespace eng::test
