/*
 * Checks the root's unit conversions on several screen shapes, then the draw list built from small
 * trees of sprites, panels and roots. The conversion test creates its own engine for each screen,
 * while the drawing tests share a fixture. Sprites are told apart by the pixel of their left edge,
 * so draw order can be compared as a plain list of numbers.
 */
#include "engine/ui/ClipPanel.h"
#include "engine/ui/UiFill.h"
#include "engine/ui/tests/UiFixture.h"

namespace eng::test {
namespace {

TEST(UiRootSpace, UnitsFollowTheScreenAspect) {
    struct Case {
        int w, h;
        float width;
    };
    // The expected width is 480 * w / h, for example 480 * 960 / 640 = 720.
    for (const Case& c : {Case{800, 480, 800.f}, Case{1280, 720, 853.3333f}, Case{960, 640, 720.f}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Engine e(screen(c.w, c.h));
        auto* r = e.world().create("UI")->add<UiRoot>();
        EXPECT_NEAR(r->screenRatioWidth(), c.width, 1e-3f);
        const vec2 centre = r->pixelToUi(vec2(c.w * 0.5f, c.h * 0.5f));
        EXPECT_NEAR(centre.x, 0.f, 1e-4f);
        EXPECT_NEAR(centre.y, 0.f, 1e-4f);
        const vec2 bl = r->pixelToUi(vec2(0.f));
        EXPECT_NEAR(bl.x, -c.width / 2, 1e-3f);
        EXPECT_NEAR(bl.y, -240.f, 1e-4f);
        const vec2 tr = r->pixelToUi(vec2(static_cast<float>(c.w), static_cast<float>(c.h)));
        EXPECT_NEAR(tr.x, c.width / 2, 1e-3f);
        EXPECT_NEAR(tr.y, 240.f, 1e-4f);
        // A round trip through pixels must return the starting point, which holds only if the two
        // conversions use the same scale and origin.
        const vec2 back = r->uiToPixel(vec2(100.f, -50.f));
        EXPECT_NEAR(r->pixelToUi(back).x, 100.f, 1e-3f);
    }
}

struct DrawFixture : UiFixture {
    // A null parent hangs the sprite directly under the root. Each sprite is 10 x 10 around its
    // position, so its left edge is 5 units to the left.
    SpriteWidget* sprite(const std::string& name, Node* parent, int depth, vec2 pos = vec2(0.f)) {
        Node* n = w.create(name, parent ? parent : root->node());
        n->setLocalPos(vec3(pos, 0.f));
        auto* s = n->add<SpriteWidget>();
        s->setSprite("white");
        s->setSize(10, 10);
        s->setDepth(depth);
        return s;
    }
    /// The x pixel of each drawn quad's left edge, in draw order.
    std::vector<int> drawnX() {
        std::vector<int> xs;
        // Corner 0 is the bottom left. Rounding removes small matrix errors before the integer
        // comparison.
        for (const UiQuad& q : ui->buildDrawList().quads)
            xs.push_back(static_cast<int>(std::lround(q.pos[0].x)));
        return xs;
    }
};

TEST_F(DrawFixture, AlphaCascadesThroughWidgetsAndPanels) {
    SpriteWidget* outer = sprite("outer", nullptr, 0);
    outer->setAlpha(0.5f);
    Node* mid = w.create("mid", outer->node());
    mid->add<ClipPanel>()->setAlpha(0.5f);
    SpriteWidget* inner = sprite("inner", mid, 1);
    inner->setAlpha(0.8f);
    // 0.8 of its own, times 0.5 from the panel and 0.5 from the outer widget, makes 0.2.
    EXPECT_FLOAT_EQ(inner->cascadedAlpha(), 0.2f);
    const UiDrawList& dl = ui->buildDrawList();
    // The node between them has only a panel, which adds no quad of its own.
    ASSERT_EQ(dl.quads.size(), 2u);
    EXPECT_FLOAT_EQ(dl.quads[0].colour.a, 0.5f);
    EXPECT_FLOAT_EQ(dl.quads[1].colour.a, 0.2f);
    // A disabled widget draws nothing, yet its alpha still fades what lies below it.
    outer->setEnabled(false);
    ASSERT_EQ(ui->buildDrawList().quads.size(), 1u);
    // drawList() returns the list built on the line above without building it again.
    EXPECT_FLOAT_EQ(ui->drawList().quads[0].colour.a, 0.2f);
}

TEST_F(DrawFixture, DrawOrderIsPanelDepthThenWidgetDepthThenTreeOrder) {
    // Left edges tell the quads apart: x = 400 + pos - 5 on an 800 x 480 screen.
    sprite("a", nullptr, 3, {0.f, 0.f});
    sprite("b", nullptr, 1, {20.f, 0.f});
    sprite("c", nullptr, 1, {40.f, 0.f});
    Node* low = w.create("lowPanel", root->node());
    low->add<ClipPanel>()->setDepth(-1);
    sprite("d", low, 99, {60.f, 0.f});
    Node* high = w.create("highPanel", root->node());
    high->add<ClipPanel>()->setDepth(5);
    sprite("e", high, -7, {80.f, 0.f});
    // The panel at -1 comes first, so d leads despite its widget depth of 99. Then come the
    // sprites outside both panels: b and c share depth 1 and keep tree order, and a follows with
    // 3. The panel at 5 puts e last despite its -7.
    EXPECT_EQ(drawnX(), (std::vector<int>{455, 415, 435, 395, 475}));
}

TEST_F(DrawFixture, RootsDrawByViewDepthAndInactiveTreesDrawNothing) {
    sprite("onFirst", nullptr, 50, {0.f, 0.f});
    auto* top = w.create("HUD")->add<UiRoot>();
    top->setDepth(2);
    Node* n = w.create("onTop", top->node());
    n->setLocalPos(vec3(20.f, 0.f, 0.f));
    n->add<SpriteWidget>()->setSprite("white");
    n->find<SpriteWidget>()->setSize(10, 10);
    root->setDepth(5);
    // The root at depth 5 draws after the HUD at 2, so the sprite at 20 (edge 415) comes before
    // the one at 0 (edge 395).
    EXPECT_EQ(drawnX(), (std::vector<int>{415, 395}));
    top->node()->setOwnActive(false);
    EXPECT_EQ(drawnX(), (std::vector<int>{395}));
}

TEST_F(DrawFixture, ClipPanelScissorsInPixels) {
    Node* p = w.create("clip", root->node());
    p->setLocalPos(vec3(100.f, 0.f, 0.f));
    p->add<ClipPanel>()->setClipRect(vec2(0.f), vec2(200.f, 100.f));
    sprite("inside", p, 0);
    // On 1280 x 720 one unit is 1.5 pixels: the clip spans 300 x 150 pixels around the point (790, 360).
    e.setScreen(1280, 720);
    // No frame runs after the resize, so the build itself must pick up the new screen size.
    const UiDrawList& dl = ui->buildDrawList();
    ASSERT_EQ(dl.quads.size(), 1u);
    // The centre's x is 640 + 100 * 1.5 = 790. Taking off half of 300 x 150 gives the corner (640,
    // 285), measured from the bottom left.
    EXPECT_EQ(dl.quads[0].scissor, (UiScissor{640, 285, 300, 150}));
    EXPECT_EQ(dl.screenW, 1280);
}

}  // namespace
}  // namespace eng::test
