// Clips driving a screen quad's colour, as the black screen between scenes fades on real time.
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/Animation.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"

namespace eng {
namespace {

// Keeps the colour of the last screen quad drawn.
class ScreenRecorder : public Backend {
public:
    // Borrowed from the fixture, which reads it after each frame; the recorder never frees it.
    Colour* last;
    explicit ScreenRecorder(Colour* out) : last(out) {}
    bool isNull() const override { return true; }
    void beginFrame(int, int) override {}
    void drawView(const ViewPacket&, RenderStats&) override {}
    void drawScreen(const std::vector<ScreenBatch>& batches, const Canvas2D&, RenderStats&) override {
        // The last batch is the one taken, and its first vertex stands for the whole quad. A frame
        // without vertices leaves the earlier colour in place.
        if (!batches.empty() && !batches.back().verts.empty()) *last = batches.back().verts.front().colour;
    }
    void endFrame() override {}
    Image capture() override { return {}; }
};

struct ScreenClip : ::testing::Test {
    Engine e;
    // Starts negative so that the checks on the drawn colour cannot pass unless a frame really
    // reached the recorder.
    Colour drawn{-1.f};
    ClipPlayer* player = nullptr;
    ScreenQuad* quad = nullptr;
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        e.addModule(std::make_unique<Renderer>(std::make_unique<ScreenRecorder>(&drawn)));
        e.addModule(std::make_unique<Animation>());
        Node* ui = e.world().create("Fade");
        player = ui->add<ClipPlayer>();
        // The quad hangs under the player's node, so a curve reaches it by the relative path
        // "Black", while an empty path means the player's own node.
        quad = e.world().create("Black", ui)->add<ScreenQuad>();
        quad->colour = Colour(0.f, 0.f, 0.f, 0.f);
    }
    void play(std::shared_ptr<Clip> c) {
        player->addClip(std::move(c));
        player->play("fade");
    }
    static std::shared_ptr<Clip> clip() {
        auto c = std::make_shared<Clip>();
        c->name = "fade";
        c->length = 1.f;
        c->wrap = ClipWrap::Clamp;
        return c;
    }
};

TEST_F(ScreenClip, RealTimeClipFadesTheQuadWhilePaused) {
    auto c = clip();
    c->addCurve("Black", "colour.a", Curve::linear(0.f, 0.f, 1.f, 1.f));
    c->addCurve("Black", "colour.r", Curve::constant(0.2f));
    player->realTime = true;
    play(c);
    // Scaled time stands still from here, so only a real-time player advances. 25 frames of 0.02 s
    // make 0.5 s, halfway up a curve from 0 to 1 over one second, hence alpha 0.5.
    e.time().setScale(0.f);
    for (int i = 0; i < 25; ++i) e.runFrame(0.02);
    EXPECT_NEAR(quad->colour.a, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(quad->colour.r, 0.2f);
    EXPECT_EQ(quad->colour.g, 0.f) << "channels no clip drives are left alone";
    EXPECT_NEAR(drawn.a, 0.5f, 1e-4f) << "the drawn quad carries the clip's colour";
    EXPECT_FLOAT_EQ(drawn.r, 0.2f);
}

TEST_F(ScreenClip, NodeWithoutAQuadIsSkippedAndAGoneQuadStopsBeingDriven) {
    auto c = clip();
    // The empty path leads to the "Fade" node, which has no ScreenQuad. That curve is logged and
    // passed over while the other one in the same clip still works.
    c->addCurve("", "colour.b", Curve::constant(1.f));
    c->addCurve("Black", "alpha", Curve::constant(0.75f));
    play(c);
    e.runFrame(0.02);
    EXPECT_TRUE(Log::contains("\"colour.b\" cannot be animated"));
    EXPECT_FLOAT_EQ(quad->colour.a, 0.75f);
    // The quad pointer must not be used after this. The clip has run 0.04 s of its 1 s by the end,
    // so it should still count as playing without its target.
    e.world().removeNow(quad);
    e.runFrame(0.02);
    EXPECT_TRUE(player->isPlaying("fade"));
}

}  // namespace
}  // namespace eng
