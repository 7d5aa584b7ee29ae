// Clips driving widget colours and alphas, and panels' alphas where a node has no widget.
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/Animation.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/ui/ClipPanel.h"
#include "engine/ui/GlyphFont.h"
#include "engine/ui/TextWidget.h"
#include "engine/ui/tests/UiFixture.h"
#ifdef CITY_UI_TEST_RENDER
#include "engine/render/Screen.h"
#endif

namespace eng::test {
namespace {

// The player sits on the root node, and the channel paths in these tests name nodes created
// directly below it.
struct ClipChannels : UiFixture {
    ClipPlayer* player = nullptr;
    void SetUp() override {
        UiFixture::SetUp();
        e.addModule(std::make_unique<Animation>());
        player = root->node()->add<ClipPlayer>();
    }
    /// A clip of linear ramps, one per (path, property), from a to b over one second, held at its end.
    std::shared_ptr<Clip> ramps(std::initializer_list<std::pair<const char*, const char*>> channels, float a,
                                float b) {
        auto c = std::make_shared<Clip>();
        c->name = "c";
        c->length = 1.f;
        c->wrap = ClipWrap::Clamp;
        // Each channel gets the same ramp, so one time gives one expected value for all of them:
        // from 1 to 0, time 0.75 gives 0.25.
        for (auto [path, prop] : channels) c->addCurve(path, prop, Curve::linear(0.f, a, 1.f, b));
        return c;
    }
    /// Plays the clip held at time t: scaled time stands still, as under a pause.
    void playAt(std::shared_ptr<Clip> c, float t) {
        e.time().setScale(0.f);
        player->addClip(std::move(c));
        player->play("c");
        // The time must be set before the frame runs, since that frame applies the curves. With a
        // time scale of 0 the frame adds nothing to it.
        player->state("c")->setTime(t);
        frame();
    }
};

TEST_F(ClipChannels, AlphaClipAtTimeScaleZeroFadesALabelAndFillsABar) {
    auto* label = w.create("label", root->node())->add<TextWidget>();
    label->setText("GO");
    auto* bar = w.create("bar", root->node())->add<SpriteWidget>();
    bar->setSprite("white");
    bar->setKind(SpriteKind::Filled);
    // One channel uses the short name "alpha", the other reaches a reflected field through
    // "field:" with the component and field names.
    auto clip = ramps({{"label", "alpha"}, {"bar", "field:SpriteWidget.fill"}}, 1.f, 0.f);

    // The game is paused; code sets the clip's time and that frame shows it.
    playAt(clip, 0.75f);
    EXPECT_NEAR(label->alpha(), 0.25f, 1e-5f);
    EXPECT_NEAR(bar->fill(), 0.25f, 1e-5f);
    const UiDrawList& dl = ui->buildDrawList();
    ASSERT_FALSE(dl.quads.empty());
    // The list may also hold the bar's quad, so letters are picked out by asking the font whether
    // it owns the texture.
    int glyphs = 0;
    for (const UiQuad& q : dl.quads)
        if (ui->font()->owns(q.tex)) {
            EXPECT_NEAR(q.colour.a, 0.25f, 1e-5f);
            ++glyphs;
        }
    EXPECT_EQ(glyphs, 2) << "both letters are drawn faded";
    // Compared exactly, because even a tiny advance during the frame would be an error.
    EXPECT_EQ(player->state("c")->time(), 0.75f) << "scaled time stands still";

    // Going back to the start must restore full alpha, so the value follows the clip's time and is
    // not multiplied down from the last one.
    player->state("c")->setTime(0.f);
    frame();
    EXPECT_NEAR(label->alpha(), 1.f, 1e-5f);
}

TEST_F(ClipChannels, ColourChannelsDriveEachComponent) {
    auto* s = w.create("s", root->node())->add<SpriteWidget>();
    // Four different starting values, none of them 0.5, so a channel that writes to the wrong
    // component shows up.
    s->setColour(Colour(0.1f, 0.2f, 0.3f, 0.4f));
    const char* props[] = {"colour.r", "colour.g", "colour.b", "colour.a"};
    for (int i = 0; i < 4; ++i) {
        // Each pass adds a clip under the same name "c", so the previous one is taken out first.
        player->removeClip("c");
        // Read before the new clip plays: the three components it does not drive must keep what
        // they held at this point, including anything an earlier pass left there.
        const Colour before = s->colour();
        playAt(ramps({{"s", props[i]}}, 0.f, 1.f), 0.5f);
        for (int k = 0; k < 4; ++k)
            EXPECT_FLOAT_EQ(s->colour()[k], k == i ? 0.5f : before[k]) << props[i] << k;
    }
}

TEST_F(ClipChannels, AlphaFallsBackToThePanelAndColourDoesNot) {
    // The page starts with a panel and no widget, so an alpha channel aimed at it has only the
    // panel to drive.
    Node* page = w.create("page", root->node());
    auto* panel = page->add<ClipPanel>();
    auto* inside = w.create("inside", page)->add<SpriteWidget>();
    inside->setSprite("white");
    playAt(ramps({{"page", "colour.a"}, {"page", "colour.r"}}, 1.f, 0.f), 0.5f);
    EXPECT_FLOAT_EQ(panel->alpha(), 0.5f);
    // The sprite's own alpha is 1, so its cascaded alpha is the panel's 0.5.
    EXPECT_FLOAT_EQ(inside->cascadedAlpha(), 0.5f) << "the panel's fade reaches what it holds";
    EXPECT_TRUE(Log::contains("\"colour.r\" cannot be animated")) << "a panel has no colour to drive";

    // A node with both drives the widget only, as the alpha tween does.
    auto* own = page->add<Widget>();
    // The channels were bound while the page had no widget; rebinding makes the player look for
    // targets again and find the new one.
    player->rebind();
    player->state("c")->setTime(0.75f);
    frame();
    EXPECT_FLOAT_EQ(own->alpha(), 0.25f);
    // The panel keeps the 0.5 from the earlier frame. Had it still been driven, it would read 0.25
    // like the widget.
    EXPECT_FLOAT_EQ(panel->alpha(), 0.5f);
}

TEST_F(ClipChannels, RemovedWidgetIsSkipped) {
    auto* s = w.create("s", root->node())->add<SpriteWidget>();
    playAt(ramps({{"s", "alpha"}}, 1.f, 0.f), 0.5f);
    EXPECT_FLOAT_EQ(s->alpha(), 0.5f);
    // The widget goes away while a playing clip is bound to it, so the frames below run with a
    // channel that has lost its target.
    w.removeNow(s);
    player->state("c")->setTime(0.25f);
    frame();
    frame();
    // Losing a target does not stop the clip.
    EXPECT_TRUE(player->isPlaying("c"));
}

#ifdef CITY_UI_TEST_RENDER
// One clip drives both component types by the same property name, "colour.a", although the widget
// is read through alpha() and the quad through its public colour member.
TEST_F(ClipChannels, WidgetsAndScreenQuadsShareTheColourNames) {
    auto* s = w.create("s", root->node())->add<SpriteWidget>();
    auto* quad = w.create("quad", root->node())->add<ScreenQuad>();
    playAt(ramps({{"s", "colour.a"}, {"quad", "colour.a"}}, 1.f, 0.f), 0.5f);
    EXPECT_FLOAT_EQ(s->alpha(), 0.5f);
    EXPECT_FLOAT_EQ(quad->colour.a, 0.5f);
}
#endif

}  // namespace
}  // namespace eng::test
