// An offscreen picture of a test page (SDL's offscreen driver over Mesa): the panel, a half-filled bar, a
// label and a button land where the layout puts them.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/View.h"
#include "engine/scene/Resources.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TextWidget.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiPainter.h"
#include "engine/ui/UiRoot.h"

namespace eng {
namespace {

bool near(glm::u8vec4 p, Colour c, int tol = 24) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(int(p[i]) - int(c[i] * 255.f + 0.5f)) > tol) return false;
    return true;
}

TEST(UiScreenshot, TestPageShowsWhereTheLayoutPutsIt) {
    Log::setEcho(false);
    Engine e;
    std::string err;
    auto made = Renderer::create({RenderConfig::Kind::Offscreen, 800, 480, "ui"}, err);
    ASSERT_TRUE(made) << "no offscreen OpenGL context: " << err;
    Renderer* r = e.addModule(std::move(made));
    Ui* ui = e.addModule(std::make_unique<Ui>(e));
    res().setRoots(defaultAssetRoots());
    UiPainter painter(*ui, r->canvas());
    const Colour sky(0.1f, 0.1f, 0.4f, 1.f);
    e.world().create("Cam")->add<View>()->background = sky;

    Node* root = e.world().create("UI");
    root->add<UiRoot>();
    auto sprite = [&](const char* name, const char* sprite, vec2 pos, int w, int h, int depth) {
        Node* n = e.world().create(name, root);
        n->setLocalPos(vec3(pos, 0.f));
        auto* s = n->add<SpriteWidget>();
        s->setSprite(sprite);
        s->setSize(w, h);
        s->setDepth(depth);
        return s;
    };
    SpriteWidget* panel = sprite("panel", "panel", {0, 0}, 400, 300, 0);
    panel->setKind(SpriteKind::Sliced);
    panel->setColour(Colour(0.9f, 0.9f, 0.9f, 1.f));
    SpriteWidget* bar = sprite("bar", "white", {0, 40}, 300, 30, 2);
    bar->setColour(Colour(0.f, 1.f, 0.f, 1.f));
    bar->setKind(SpriteKind::Filled);
    bar->setFill(0.5f);
    SpriteWidget* button = sprite("button", "play", {0, -90}, 160, 60, 2);
    button->setKind(SpriteKind::Sliced);
    Node* ln = e.world().create("label", root);
    ln->setLocalPos(vec3(0.f, 110.f, 0.f));
    auto* label = ln->add<TextWidget>();
    label->setText("HELLO");
    label->setFontSize(40);
    label->setColour(Colour(1.f, 0.9f, 0.f, 1.f));
    label->setDepth(3);

    e.runFrame(1.0 / 60);
    Image img = r->capture();
    ASSERT_EQ(img.w, 800);
    ASSERT_EQ(img.h, 480);
    std::string werr;
    EXPECT_TRUE(img.writePng("ui_screenshot.png", werr)) << werr;

    // Outside the panel: the view's background. Inside, away from the widgets: the panel's face.
    EXPECT_TRUE(near(img.at(20, 20), sky));
    EXPECT_FALSE(near(img.at(400 - 180, 240 - 120), sky));
    // The bar spans x 250..550 at y 280: green on its left half, the panel behind its right half.
    EXPECT_TRUE(near(img.at(300, 280), {0, 1, 0, 1}));
    EXPECT_TRUE(near(img.at(395, 280), {0, 1, 0, 1}));
    EXPECT_FALSE(near(img.at(405, 280), {0, 1, 0, 1}));
    EXPECT_FALSE(near(img.at(500, 280), {0, 1, 0, 1}));
    // The button's green face at its centre (400, 150).
    const glm::u8vec4 face = img.at(400, 150);
    EXPECT_GT(face.g, face.r);
    EXPECT_GT(face.g, face.b);
    // The label's yellow letters appear in its row (y about 350) and nowhere below the panel's top half.
    int yellow = 0;
    for (int y = 330; y < 370; ++y)
        for (int x = 340; x < 460; ++x) yellow += near(img.at(x, y), {1.f, 0.9f, 0.f, 1.f}, 40);
    EXPECT_GT(yellow, 100);
    int yellowLow = 0;
    for (int y = 100; y < 200; ++y)
        for (int x = 300; x < 500; ++x) yellowLow += near(img.at(x, y), {1.f, 0.9f, 0.f, 1.f}, 40);
    EXPECT_EQ(yellowLow, 0);
}

// Sharp letters: along a row through a large label's stems, the change from background to glyph colour takes
// at most two pixels per edge, at any size and screen.
TEST(UiScreenshot, LabelEdgesAreSharpAtEverySizeAndScreen) {
    Log::setEcho(false);
    struct Case {
        int w, h, fontSize;
    };
    for (const Case c : {Case{800, 480, 100}, Case{2340, 1080, 60}, Case{1280, 720, 33}, Case{1024, 768, 170}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " at " + std::to_string(c.fontSize));
        EngineConfig cfg;
        cfg.screenW = c.w;
        cfg.screenH = c.h;
        Engine e(cfg);
        std::string err;
        auto made = Renderer::create({RenderConfig::Kind::Offscreen, c.w, c.h, "ui"}, err);
        ASSERT_TRUE(made) << "no offscreen OpenGL context: " << err;
        Renderer* r = e.addModule(std::move(made));
        Ui* ui = e.addModule(std::make_unique<Ui>(e));
        UiPainter painter(*ui, r->canvas());
        e.world().create("Cam")->add<View>()->background = Colour(0.1f, 0.1f, 0.4f, 1.f);
        Node* root = e.world().create("UI");
        root->add<UiRoot>();
        auto* label = e.world().create("label", root)->add<TextWidget>();
        label->setText("HIH");
        label->setFontSize(c.fontSize);
        label->setColour(Colour(1.f));
        e.runFrame(1.0 / 60);
        const Image img = r->capture();
        ASSERT_EQ(img.w, c.w);

        // The row through the middle of the capitals (they stand on the baseline, below the label's centre).
        const int y = c.h / 2 - static_cast<int>(0.1f * static_cast<float>(c.fontSize * c.h) / 480.f);
        int edges = 0, between = 0;
        bool inside = false;
        for (int x = 0; x < c.w; ++x) {
            const float t = (static_cast<float>(img.at(x, y).g) - 25.5f) / (255.f - 25.5f);
            if (t > 0.15f && t < 0.85f) ++between;
            if ((t >= 0.5f) != inside) {
                inside = !inside;
                ++edges;
            }
        }
        EXPECT_EQ(edges, 10) << "the five stems of H, I and H";
        EXPECT_LE(between, 2 * edges) << "pixels part way between background and glyph";
    }
}

}  // namespace
}  // namespace eng
