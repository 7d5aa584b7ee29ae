// Offscreen OpenGL tests (SDL's offscreen driver over Mesa's EGL). They fail, never skip, when no context
// can be made: a machine that cannot draw must not pass the rendering tests.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/MeshDraw.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"
#include "engine/render/View.h"

namespace eng {
namespace {

struct GlFixture : ::testing::Test {
    Engine e;
    Renderer* r = nullptr;
    void SetUp() override {
        std::string err;
        auto made = Renderer::create({RenderConfig::Kind::Offscreen, 800, 480, "test"}, err);
        ASSERT_TRUE(made) << "no offscreen OpenGL context: " << err;
        r = e.addModule(std::move(made));
        ASSERT_FALSE(r->isNull());
    }
    View* camera(Colour clear, vec4 rect = {0, 0, 1, 1}, float depth = 0) {
        Node* n = e.world().create("Cam");
        auto* v = n->add<View>();
        v->background = clear;
        v->rect = rect;
        v->depth = depth;
        return v;
    }
    MeshDraw* box(vec3 pos, Colour c, ShadingKind k = ShadingKind::Unlit) {
        Node* n = e.world().create("Box");
        n->setPos(pos);
        auto* d = n->add<MeshDraw>();
        d->setShared(Shading::make(k, c));
        return d;
    }
    static bool near(glm::u8vec4 p, Colour c, int tol = 8) {
        for (int i = 0; i < 3; ++i)
            if (std::abs(int(p[i]) - int(c[i] * 255.f + 0.5f)) > tol) return false;
        return true;
    }
};

TEST_F(GlFixture, RedBoxInFrontOfTheCameraFillsTheCentre) {
    camera({0, 0, 1, 1});
    MeshDraw* b = box({0, 0, 5}, {1, 0, 0, 1});
    e.runFrame(1.0 / 60);
    Image img = r->capture();
    ASSERT_EQ(img.w, 800);
    ASSERT_EQ(img.h, 480);
    EXPECT_TRUE(near(img.at(400, 240), {1, 0, 0, 1}));
    for (auto [x, y] : {std::pair{2, 2}, {797, 2}, {2, 477}, {797, 477}})
        EXPECT_TRUE(near(img.at(x, y), {0, 0, 1, 1})) << x << "," << y;
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(r->stats().drawCalls, 1);
    EXPECT_EQ(r->stats().triangles, 12);
    // The box's projected rect matches the view's own mapping: just inside red, just outside blue.
    vec3 edge = e.world().findNode("Cam")->find<View>()->worldToPixel({0.5f, 0, 4.5f});
    EXPECT_TRUE(near(img.at(int(edge.x) - 3, 240), {1, 0, 0, 1}));
    EXPECT_TRUE(near(img.at(int(edge.x) + 3, 240), {0, 0, 1, 1}));
}

TEST_F(GlFixture, LitFacesAreShadedByTheLight) {
    camera({0, 0, 0, 1});
    Node* cam = e.world().findNode("Cam");
    cam->setPos({0, 3, -3});
    cam->face({0, 0, 0});
    box({0, 0, 0}, {1, 1, 1, 1}, ShadingKind::Lit);
    e.runFrame(1.0 / 60);
    Image img = r->capture();
    vec3 top = cam->find<View>()->worldToPixel({0, 0.5f, 0.1f});
    vec3 front = cam->find<View>()->worldToPixel({0, -0.2f, -0.5f});
    // The default light comes from above: the top is brighter than the front.
    EXPECT_GT(img.at(int(top.x), int(top.y)).g, img.at(int(front.x), int(front.y)).g + 10);
}

TEST_F(GlFixture, ViewportsAndDepthCompositeTwoCameras) {
    camera({0, 0, 1, 1}, {0, 0, 1, 1}, -1);                           // full screen, drawn first
    View* inset = camera({0, 1, 0, 1}, {0.5f, 0.5f, 0.5f, 0.5f}, 1);  // top right quarter, drawn over it
    box({0, 0, 5}, {1, 0, 0, 1});
    e.runFrame(1.0 / 60);
    Image img = r->capture();
    EXPECT_TRUE(near(img.at(20, 20), {0, 0, 1, 1}));
    EXPECT_TRUE(near(img.at(780, 460), {0, 1, 0, 1}));
    EXPECT_TRUE(near(img.at(380, 220), {1, 0, 0, 1}));  // the main view's box
    EXPECT_TRUE(near(img.at(600, 360), {1, 0, 0, 1}));  // the inset's own box, at its centre
    // Swap the depths: the full-screen view now covers the inset.
    inset->depth = -2;
    e.runFrame(1.0 / 60);
    img = r->capture();
    EXPECT_TRUE(near(img.at(780, 460), {0, 0, 1, 1}));
}

TEST_F(GlFixture, ARoundInsetDrawsOnlyInsideItsCircle) {
    camera({0, 0, 1, 1}, {0, 0, 1, 1}, -1)->node()->setEuler({0, 180, 0});  // looks away from the wall
    // A 200 x 200 inset at (500, 200) clearing depth only; a wall fills it.
    View* inset = camera({0, 0, 0, 1}, {500.f / 800, 200.f / 480, 200.f / 800, 200.f / 480}, 1);
    inset->clear = ClearMode::Depth;
    inset->round = true;
    MeshDraw* wall = box({0, 0, 5}, {1, 0, 0, 1});
    wall->node()->setLocalScale({40, 40, 1});
    e.runFrame(1.0 / 60);
    Image img = r->capture();
    EXPECT_TRUE(near(img.at(600, 300), {1, 0, 0, 1}));
    for (auto [x, y] :
         {std::pair{503, 203}, {696, 396}, {515, 385}})  // corners of the rect: the view under it
        EXPECT_TRUE(near(img.at(x, y), {0, 0, 1, 1})) << x << "," << y;
    for (auto [x, y] : {std::pair{503, 300}, {600, 396}, {668, 368}})  // just inside the circle
        EXPECT_TRUE(near(img.at(x, y), {1, 0, 0, 1})) << x << "," << y;
    // Square again without the flag.
    inset->round = false;
    e.runFrame(1.0 / 60);
    EXPECT_TRUE(near(r->capture().at(503, 203), {1, 0, 0, 1}));
}

TEST_F(GlFixture, ScreenLayerDrawsOverTheViews) {
    camera({0, 0, 0, 1});
    Node* n = e.world().create("Quad");
    n->setLocalPos({0.25f, 0.5f, 0});
    auto* q = n->add<ScreenQuad>();
    q->colour = {1, 1, 0, 1};
    q->inset = {0, 0, 40, 30};
    std::vector<uint8_t> px = {255, 0, 255, 255, 0, 255, 0, 255};  // magenta | green, 2 x 1
    TextureId tex = r->uploadTexture(2, 1, px.data(), false);
    r->canvas().addPainter(0, [tex](Canvas2D& c) {
        ScreenBatch b;
        b.texture = tex;
        b.scissor = true;
        b.clip = {600, 0, 50, 480};
        b.quad({580, 100, 100, 50}, {0, 0, 1, 1}, Colour(1.f));
        c.submit(std::move(b));
    });
    e.runFrame(1.0 / 60);
    Image img = r->capture();
    EXPECT_TRUE(near(img.at(210, 250), {1, 1, 0, 1}));
    EXPECT_TRUE(near(img.at(195, 250), {0, 0, 0, 1}));
    EXPECT_TRUE(near(img.at(590, 120), {0, 0, 0, 1}));  // clipped away
    EXPECT_TRUE(near(img.at(610, 120), {1, 0, 1, 1}));  // left texel
    EXPECT_TRUE(near(img.at(640, 120), {0, 1, 0, 1}));  // right texel
    EXPECT_TRUE(near(img.at(660, 120), {0, 0, 0, 1}));  // clipped away
}

TEST_F(GlFixture, ScreenTextAndBlobShadowsDraw) {
    View* v = camera({0, 0, 0, 1});
    v->node()->setPos({0, 5, 0});
    v->node()->setEuler({90, 0, 0});  // looking straight down
    Node* ground = e.world().create("Ground");
    ground->add<MeshDraw>()->mesh = "plane";
    ground->find<MeshDraw>()->setShared(Shading::make(ShadingKind::Unlit, {1, 1, 1, 1}));
    Node* car = e.world().create("Car");
    MeshDraw* shadow = addBlobShadow(car, 2.f, 0.8f);
    ASSERT_TRUE(shadow);
    Node* label = e.world().create("Label");
    label->setLocalPos({0.05f, 0.95f, 0});
    auto* t = label->add<ScreenText>();
    t->text = "FPS 60";
    t->size = 24;
    t->colour = {1, 0, 0, 1};
    e.runFrame(1.0 / 60);
    Image img = r->capture();
    // The shadow darkens the ground at its centre and fades out toward its rim.
    EXPECT_LT(img.at(400, 240).r, 100);
    EXPECT_GT(img.at(700, 240).r, 240);
    EXPECT_TRUE(shadow->isVisible());
    PixelRect tr = t->screenRect();
    EXPECT_NEAR(tr.x, 40, 1);
    EXPECT_NEAR(tr.y + tr.h, 456, 1);
    int red = 0;
    for (int y = int(tr.y); y < int(tr.y + tr.h); ++y)
        for (int x = int(tr.x); x < int(tr.x + tr.w); ++x)
            red += img.at(x, y).r > 128 && img.at(x, y).g < 100;
    EXPECT_GT(red, 40);
}

TEST_F(GlFixture, TexturesShowUprightWithOffsetAndScale) {
    camera({0, 0, 0, 1});
    Node* n = e.world().create("Sign");
    n->setPos({0, 0, 2});
    n->setLocalScale({2, 2, 1});
    auto* d = n->add<MeshDraw>();
    d->mesh = "quad";
    // Four rows, first row on top: red over green.
    auto tex = Texture::make("sign", 1, 4, {255, 0, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255});
    auto s = Shading::make(ShadingKind::Unlit);
    s->setTexture(tex);
    d->setShared(s);
    e.runFrame(1.0 / 60);
    Image img = r->capture();
    vec3 top = e.world().findNode("Cam")->find<View>()->worldToPixel({0, 0.5f, 2});
    vec3 bottom = e.world().findNode("Cam")->find<View>()->worldToPixel({0, -0.5f, 2});
    EXPECT_TRUE(near(img.at(int(top.x), int(top.y)), {1, 0, 0, 1}));
    EXPECT_TRUE(near(img.at(int(bottom.x), int(bottom.y)), {0, 1, 0, 1}));
    // Half the texture, shifted up by half: the green row fills the quad.
    s->setTexScale({1, 0.5f});
    e.runFrame(1.0 / 60);
    img = r->capture();
    EXPECT_TRUE(near(img.at(int(top.x), int(top.y)), {0, 1, 0, 1}));
    s->setTexOffset({0, 0.5f});
    e.runFrame(1.0 / 60);
    img = r->capture();
    EXPECT_TRUE(near(img.at(int(bottom.x), int(bottom.y)), {1, 0, 0, 1}));
}

struct Blur : Comp, ImageEffect {
    std::shared_ptr<Shading> shading = Shading::make(ShadingKind::Unlit);
    void onViewImage(RenderTarget* src, RenderTarget* dst) override {
        RenderTarget* a = RenderTarget::borrow(src->width() / 4, src->height() / 4);
        RenderTarget* b = RenderTarget::borrow(src->width() / 4, src->height() / 4);
        ASSERT_TRUE(a && b);
        RenderTarget::filter(src, a, nullptr);
        RenderTarget::filter(a, b, shading.get(), 0);
        RenderTarget::filter(b, a, shading.get(), 1);
        RenderTarget::filter(a, dst, nullptr);
        RenderTarget::giveBack(a);
        RenderTarget::giveBack(b);
    }
};

TEST_F(GlFixture, BlurPassSoftensEdgesOnly) {
    View* v = camera({0, 0, 1, 1});
    Node* n = e.world().create("Wall");
    n->setPos({-5, 0, 5});
    n->setLocalScale({10, 20, 1});
    n->add<MeshDraw>()->setShared(Shading::make(ShadingKind::Unlit, {1, 0, 0, 1}));  // the left half red
    e.runFrame(1.0 / 60);
    Image sharp = r->capture();
    v->node()->add<Blur>();
    e.runFrame(1.0 / 60);
    Image soft = r->capture();
    EXPECT_TRUE(near(soft.at(100, 240), {1, 0, 0, 1}));
    EXPECT_TRUE(near(soft.at(700, 240), {0, 0, 1, 1}));
    int changed = 0;
    for (int x = 390; x < 410; ++x)
        changed += !near(soft.at(x, 240), Colour(vec4(sharp.at(x, 240)) / 255.f), 20);
    EXPECT_GT(changed, 4);
}

}  // namespace
}  // namespace eng
