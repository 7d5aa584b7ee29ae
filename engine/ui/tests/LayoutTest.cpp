/*
 * Exercises screen anchors, size stretching and scroll lists on an 800 x 480 screen, where one
 * unit is one pixel. Anchors and stretches are run directly, or through a frame after the screen
 * size changes. The scroll tests feed touches one step per frame, then let idle frames pass until
 * the list has settled before they compare resting positions.
 */
#include "engine/ui/CentreOnChild.h"
#include "engine/ui/ClipPanel.h"
#include "engine/ui/ScreenAnchor.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/SizeStretch.h"
#include "engine/ui/tests/UiFixture.h"

namespace eng::test {
namespace {

using Layout = UiFixture;

TEST_F(Layout, AnchorsFollowTheScreenSize) {
    // The shifted parent proves that the anchor aims at a point of the root and not of its parent:
    // to end at (360, 210) the node needs the local position (460, 160).
    Node* parent = w.create("shifted", root->node());
    parent->setLocalPos(vec3(-100.f, 50.f, 0.f));
    Node* n = w.create("pause", parent);
    n->setLocalPos(vec3(0.f, 0.f, 3.f));
    auto* a = n->add<ScreenAnchor>();  // enabled at once: centre of the screen
    EXPECT_EQ(n->pos(), vec3(0.f, 0.f, 3.f));
    a->side = Pivot::TopRight;
    a->pixelOffset = vec2(-40.f, -30.f);
    a->run();
    // The top right corner is (400, 240), and the offset of (-40, -30) gives (360, 210). The z of
    // 3 is left alone.
    EXPECT_EQ(n->pos(), vec3(360.f, 210.f, 3.f));

    e.setScreen(1280, 720);
    frame();  // the next UI dispatch sees the change
    // The width is now 480 * 1280 / 720 = 853.33 units. The offset still counts as 40 units
    // although a unit covers 1.5 pixels, and y stays at 210 because the height is always 480.
    EXPECT_NEAR(n->pos().x, 853.3333f / 2 - 40.f, 1e-3f);
    EXPECT_NEAR(n->pos().y, 210.f, 1e-4f);
    // A second run lands on the same spot, so offsets do not add up.
    a->run();
    EXPECT_NEAR(n->pos().x, 853.3333f / 2 - 40.f, 1e-3f);
}

TEST_F(Layout, AnchorToAWidgetUsesItsRectangleAndRelativeOffset) {
    Node* box = w.create("box", root->node());
    box->setLocalPos(vec3(100.f, 50.f, 0.f));
    auto* bw = box->add<SpriteWidget>();
    bw->setSize(200, 100);
    Node* n = w.create("tag", root->node());
    auto* a = n->add<ScreenAnchor>();
    a->container = bw;
    a->side = Pivot::Left;
    a->relativeOffset = vec2(0.1f, 0.5f);
    a->run();
    // The box spans 0..200 by 0..100. Its left side's middle is (0, 50), and the relative offset
    // adds 0.1 * 200 and 0.5 * 100, giving (20, 100).
    EXPECT_NEAR(n->pos().x, 20.f, 1e-4f);
    EXPECT_NEAR(n->pos().y, 100.f, 1e-4f);
}

TEST_F(Layout, StretchTruncatesAndRerunsOnScreenChange) {
    Node* n = w.create("bar", root->node());
    auto* s = n->add<SpriteWidget>();
    auto* st = n->add<SizeStretch>();
    EXPECT_EQ(ivec2(s->width(), s->height()), ivec2(800, 480)) << "runs when enabled";
    st->relativeSize = vec2(0.5f, 1.f);
    st->style = StretchStyle::Horizontal;
    // Enabling the stretch had set the height to 480. A new value shows that the horizontal style
    // leaves it alone.
    s->setHeight(30);
    st->run();
    EXPECT_EQ(s->width(), 400);
    EXPECT_EQ(s->height(), 30);
    e.setScreen(1280, 720);
    frame();
    EXPECT_EQ(s->width(), 426);  // 853.33 / 2, cut
}

// Five entries, each 80 wide and 100 apart, lie in a row at 0 to 400, wider than the 300 wide
// clip, so there is something to scroll.
struct Scroll : UiFixture {
    Node* panel = nullptr;
    Node* content = nullptr;
    ScrollList* list = nullptr;
    std::vector<Node*> entries;
    void build(bool centring) {
        panel = w.create("list", root->node());
        panel->add<ClipPanel>()->setClipRect(vec2(0.f), vec2(300.f, 100.f));
        list = panel->add<ScrollList>();
        if (centring) panel->add<CentreOnChild>();
        content = w.create("content", panel);
        for (int i = 0; i < 5; ++i)
            entries.push_back(
                control("entry" + std::to_string(i), content, {100.f * static_cast<float>(i), 0.f}, 80, 80));
    }
    /// Presses at an entry, moves by dx in steps of step pixels, and lets go.
    void drag(vec2 start, float dx, float step) {
        input.add(0, TouchPhase::Began, start);
        frame();
        vec2 p = start;
        // The direction comes from step and only the distance from dx: -230 in steps of -10 makes
        // 23 moves. A step of zero would never end.
        for (float done = 0.f; std::fabs(done) < std::fabs(dx); done += step) {
            p.x += step;
            input.add(0, TouchPhase::Moved, p, vec2(step, 0.f));
            frame();
        }
        input.add(0, TouchPhase::Ended, p);
        frame();
    }
};

TEST_F(Scroll, CentreOnChildPicksTheNearestEntryAfterADrag) {
    build(true);
    std::vector<Node*> centred;
    panel->find<CentreOnChild>()->onCentre.add([&](Node* n) { centred.push_back(n); });
    int clicks = 0;
    TapListener::of(entries[0])->onClick.add([&](Node*) { ++clicks; });
    // By the finger's travel alone entry 2 goes from 200 to -30 and entry 3 from 300 to 70, which
    // leaves entry 2 nearest the clip's centre.
    drag(px(entries[0]), -230.f, -10.f);
    EXPECT_EQ(clicks, 0) << "a drag is no click";
    ASSERT_EQ(centred, (std::vector<Node*>{entries[2]}));
    for (int i = 0; i < 90; ++i) frame();
    EXPECT_NEAR(entries[2]->pos().x, 0.f, 0.5f);
    EXPECT_EQ(panel->find<CentreOnChild>()->centred(), entries[2]);

    // Centring on the entry it already rests on begins no new move.
    list->centreOn(entries[2]);
    EXPECT_EQ(centred.size(), 1u);
    list->centreOn(entries[4]);
    EXPECT_EQ(centred.back(), entries[4]);
    // The root node is not an entry of the list, so the call is refused and entry 4 stays the
    // target.
    EXPECT_FALSE(list->centreOn(root->node()));
    for (int i = 0; i < 90; ++i) frame();

    // A tap on a neighbour clicks it and leaves the list where it is.
    int neighbourClicks = 0;
    TapListener::of(entries[3])->onClick.add([&](Node*) { ++neighbourClicks; });
    // Read after the idle frames, so leftover motion cannot blur the comparison.
    const float before = list->offset();
    // With entry 4 centred, entry 3 spans -140..-60, inside the clip's left edge at -150, so the
    // tap can reach it.
    tap(0, px(entries[3]));
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(neighbourClicks, 1);
    EXPECT_EQ(centred.back(), entries[4]);
    EXPECT_FLOAT_EQ(list->offset(), before);
}

TEST_F(Scroll, FlickCoastsThenSpringsBackIntoBounds) {
    build(false);
    // Content spans -40..440 in a 300 wide clip: at rest its left edge meets the clip's (offset -110).
    for (int i = 0; i < 90; ++i) frame();
    EXPECT_NEAR(list->offset(), -110.f, 0.5f);
    drag(px(entries[2]), -100.f, -20.f);
    // Taken right at the release, so what the next two frames add comes from momentum and not from
    // the finger.
    const float released = list->offset();
    frame();
    frame();
    EXPECT_LT(list->offset(), released - 10.f) << "momentum carries on after the release";
    for (int i = 0; i < 180; ++i) frame();
    // The content's right edge at 440 meets the clip's at 150 when the offset is 150 - 440 = -290.
    EXPECT_NEAR(list->offset(), -290.f, 0.5f) << "the right edge meets the clip's";
}

}  // namespace
}  // namespace eng::test
