/*
 * Runs tweens frame by frame and reads the result from the node or widget they act on. Most tests
 * take a disabled scale tween from scaleTween(), set its options, start it with restart(),
 * playFwd() or playBack(), and advance it with frames(). Others call sample(), which writes a
 * value without any frame being run.
 */
#include "engine/ui/ClipPanel.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenColour.h"
#include "engine/ui/TweenPos.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/tests/UiFixture.h"

namespace eng::test {
namespace {

struct Tweens : UiFixture {
    // The scale goes from 0 to 1, so the node's scale reads directly as the tween's progress. The
    // tween starts disabled so that a test can set style, delay or clock before it runs.
    TweenScale* scaleTween(float duration) {
        Node* n = w.create("label", root->node());
        n->add<SpriteWidget>();
        auto* t = n->add<TweenScale>();
        t->from = vec3(0.f);
        t->to = vec3(1.f);
        t->duration = duration;
        t->setEnabled(false);
        return t;
    }
    // Each frame is 1/60 s, so 30 frames make 0.5 s. Tests run a frame more than the exact count
    // so that rounding in the summed time can't leave a tween just short of its end.
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
};

TEST_F(Tweens, RunOnRealTimeWhileTheGameIsPaused) {
    TweenScale* t = scaleTween(0.5f);
    int finished = 0;
    t->onFinished.add([&] { ++finished; });
    // Stops game time only; frame() still passes the real 1/60 s.
    e.time().setScale(0.f);
    t->restart();
    EXPECT_EQ(t->node()->localScale(), vec3(0.f)) << "restart applies the start at once";
    frames(15);  // 0.25 s of real time
    EXPECT_NEAR(t->node()->localScale().x, 0.5f, 0.02f);
    EXPECT_TRUE(t->enabled());
    frames(16);
    EXPECT_EQ(t->node()->localScale(), vec3(1.f));
    EXPECT_FALSE(t->enabled());
    // Extra frames after the end show that onFinished fires once per run, not once per frame.
    frames(5);
    EXPECT_EQ(finished, 1);

    t->playBack();
    frames(31);
    EXPECT_EQ(t->node()->localScale(), vec3(0.f));
    EXPECT_EQ(finished, 2);
}

TEST_F(Tweens, ScaledTimeTweensWaitForTheGame) {
    TweenScale* t = scaleTween(0.5f);
    t->realTime = false;
    e.time().setScale(0.f);
    t->restart();
    frames(60);
    EXPECT_EQ(t->node()->localScale(), vec3(0.f));
    e.time().setScale(1.f);
    // The 33 frames in all give 0.55 s, three frames more than the duration needs.
    frames(2);
    frames(31);
    EXPECT_EQ(t->node()->localScale(), vec3(1.f));
}

TEST_F(Tweens, RewindRestartAndSample) {
    TweenScale* t = scaleTween(1.f);
    t->sample(0.25f);
    EXPECT_FLOAT_EQ(t->node()->localScale().y, 0.25f);
    t->playFwd();
    frames(31);  // about half way
    const float mid = t->node()->localScale().x;
    // Play goes on from the sampled 0.25: 31 frames add about 0.52 and reach about 0.77. A start
    // from zero would stay below 0.6.
    EXPECT_GT(mid, 0.6f);
    // Going back from where it stands, then rewinding to the back direction's start (the end value).
    t->playBack();
    frames(10);
    EXPECT_LT(t->node()->localScale().x, mid);
    t->rewind();
    EXPECT_EQ(t->node()->localScale(), vec3(1.f));
    t->restart();
    EXPECT_TRUE(t->forward());
    EXPECT_EQ(t->node()->localScale(), vec3(0.f));
    // from and to can change while it runs.
    t->to = vec3(3.f);
    frames(61);
    EXPECT_EQ(t->node()->localScale(), vec3(3.f));
}

TEST_F(Tweens, DelayCountsFromTheEnable) {
    TweenScale* t = scaleTween(0.2f);
    t->delay = 0.5f;
    t->restart();
    frames(29);  // 0.48 s
    EXPECT_EQ(t->node()->localScale(), vec3(0.f));
    // 49 frames make about 0.82 s, past the 0.7 s of delay and duration together.
    frames(20);
    EXPECT_EQ(t->node()->localScale(), vec3(1.f));
}

TEST_F(Tweens, LoopAndPingPongKeepRunning) {
    struct Case {
        TweenStyle style;
        float after;  // expected scale after 1.25 s of a 1 s tween
    };
    // At 1.25 s the loop has wrapped to 0.25, while the ping-pong is on its way back at 1 - 0.25 =
    // 0.75.
    for (const Case& c : {Case{TweenStyle::Loop, 0.25f}, Case{TweenStyle::PingPong, 0.75f}}) {
        TweenScale* t = scaleTween(1.f);
        t->style = c.style;
        t->restart();
        frames(75);
        EXPECT_NEAR(t->node()->localScale().x, c.after, 0.02f);
        EXPECT_TRUE(t->enabled());
        w.destroyNow(t->node());
    }
}

TEST_F(Tweens, ColourAlphaAndPositionActOnTheirTargets) {
    Node* n = w.create("n", root->node());
    auto* s = n->add<SpriteWidget>();
    auto* col = n->add<TweenColour>();
    col->from = Colour(1, 0, 0, 1);
    col->to = Colour(0, 0, 1, 0.5f);
    col->sample(1.f);
    EXPECT_EQ(s->colour(), Colour(0, 0, 1, 0.5f));
    auto* pos = n->add<TweenPos>();
    pos->from = vec3(0, 0, 0);
    pos->to = vec3(0, 200, 0);
    pos->sample(0.5f);
    EXPECT_EQ(n->localPos(), vec3(0, 100, 0));
    // Without a widget the alpha tween fades the panel.
    Node* p = w.create("p", root->node());
    auto* panel = p->add<ClipPanel>();
    auto* a = p->add<TweenAlpha>();
    a->from = 1.f;
    a->to = 0.f;
    // Three quarters of the way from 1 to 0 leaves 0.25.
    a->sample(0.75f);
    EXPECT_FLOAT_EQ(panel->alpha(), 0.25f);
}

}  // namespace
}  // namespace eng::test
