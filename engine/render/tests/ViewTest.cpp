/*
 * Checks the view's mappings between world, view and pixel coordinates, the choice of the primary
 * view, and the reading and writing of authored fields. View coordinates run from 0 to 1 from the
 * bottom-left corner, with the distance along the view direction as z. The expected numbers assume
 * the engine's 800 by 480 screen and the fixture's settings of a 90 degree field of view or an
 * orthographic half height of 5. The field test replaces asset loading with a small context that
 * knows one shading.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/render/MeshDraw.h"
#include "engine/render/Texture.h"
#include "engine/math/Math.h"
#include "engine/render/View.h"

namespace eng {
namespace {

void expectNear(vec3 a, vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct ViewFixture : ::testing::Test {
    Engine e;
    // Each call adds another camera node to the same world. None is marked main, so a test that
    // needs a primary view must set that itself.
    View* make(vec3 pos, vec3 euler, bool ortho) {
        Node* n = e.world().create("Cam");
        n->setPos(pos);
        n->setEuler(euler);
        View* v = n->add<View>();
        v->orthographic = ortho;
        v->fov = 90.f;
        v->size = 5.f;
        return v;
    }
};

TEST_F(ViewFixture, PerspectiveMapsKnownPoints) {
    View* v = make({0, 0, 0}, {0, 0, 0}, false);
    const float aspect = 800.f / 480.f;
    struct Case {
        vec3 world, view;
    };
    // At 90 degrees the half height equals the depth, so at depth 10 a y of 5 is half of the upper
    // half: 0.5 + 0.25 = 0.75. Sideways the half width is 10 * aspect, which turns an x of 5 into
    // 0.25 / aspect.
    const Case cases[] = {
        {{0, 0, 10}, {0.5f, 0.5f, 10}},
        {{0, 5, 10}, {0.5f, 0.75f, 10}},                        // tan(45) = 1
        {{5, 0, 10}, {0.5f + 0.25f / aspect, 0.5f, 10}},
        {{-10 * aspect, -10, 10}, {0.f, 0.f, 10}},              // the bottom-left corner
    };
    for (const auto& c : cases) expectNear(v->worldToView(c.world), c.view);
    // A point behind the camera is recognised by its negative z.
    EXPECT_LT(v->worldToView({0, 0, -5}).z, 0.f);
    // 0.75 of 480 rows is 360, counted from the bottom.
    expectNear(v->worldToPixel({0, 5, 10}), {400, 360, 10});
    ViewRay r = v->rayFromPixel({400, 240});
    expectNear(r.dir, {0, 0, 1});
    // Rays start on the near plane, not at the camera's position.
    EXPECT_NEAR(r.origin.z, v->nearClip, 1e-4f);
    // viewToWorld undoes worldToView.
    vec3 p(3, -2, 17);
    // The tolerance is wider because rounding errors of both directions add up.
    expectNear(v->viewToWorld(v->worldToView(p)), p, 1e-3f);
}

TEST_F(ViewFixture, TurnedAndMovedViewsLookAlongTheirForward) {
    View* v = make({0, 0, -10}, {0, 90, 0}, false);  // yaw 90: looking along +x
    expectNear(v->worldToView({10, 0, -10}), {0.5f, 0.5f, 10});
    expectNear(v->rayFromPixel({400, 240}).dir, {1, 0, 0});
    // +z is to the left when facing +x in our left-handed frame.
    EXPECT_LT(v->worldToView({10, 0, -5}).x, 0.5f);
}

TEST_F(ViewFixture, OrthographicMapsByHalfHeightAndCastsParallelRays) {
    View* v = make({0, 0, 0}, {0, 0, 0}, true);
    const float aspect = 800.f / 480.f;
    expectNear(v->worldToView({0, 0, 3}), {0.5f, 0.5f, 3});
    // Size is half the height, so y = 5 reaches the top edge at 1. The half width is 5 * aspect,
    // giving 2.5 / (10 * aspect) = 0.25 / aspect. Depth does not enter into either.
    expectNear(v->worldToView({2.5f, 5, 3}), {0.5f + 0.25f / aspect, 1.f, 3});
    expectNear(v->worldToView({0, -2.5f, 40}), {0.5f, 0.25f, 40});
    ViewRay a = v->rayFromPixel({0, 0}), b = v->rayFromPixel({800, 480});
    expectNear(a.dir, {0, 0, 1});
    expectNear(b.dir, {0, 0, 1});
    // Pixel (0, 0) is the bottom-left corner, so parallel rays differ in origin rather than
    // direction.
    expectNear(a.origin, {-5 * aspect, -5, v->nearClip});
    // A map camera looking down.
    View* top = make({0, 50, 0}, {90, 0, 0}, true);
    expectNear(top->worldToView({0, 0, 0}), {0.5f, 0.5f, 50});
    EXPECT_GT(top->worldToView({0, 0, 2}).y, 0.5f);  // north is up on the map
}

TEST_F(ViewFixture, ViewportRectShiftsPixelsAndAspect) {
    View* v = make({0, 0, 0}, {0, 0, 0}, false);
    // The view covers the right half and the lower half of the screen: 400 by 240 pixels starting
    // at x = 400. Its centre is therefore pixel (600, 120).
    v->rect = {0.5f, 0.f, 0.5f, 0.5f};
    EXPECT_FLOAT_EQ(v->aspect(), 400.f / 240.f);
    expectNear(v->worldToPixel({0, 0, 10}), {600, 120, 10});
    expectNear(v->rayFromPixel({600, 120}).dir, {0, 0, 1});
}

TEST_F(ViewFixture, PrimaryIsTheFirstLiveMainView) {
    View* a = make({0, 0, 0}, {0, 0, 0}, false);
    View* b = make({0, 0, 0}, {0, 0, 0}, false);
    EXPECT_EQ(View::primary(), nullptr);
    // b is marked first, yet a wins below: the order of creation decides, not the order in which
    // the flags were set.
    b->main = true;
    a->main = true;
    EXPECT_EQ(View::primary(), a);
    // Switching off the node is enough to pass the role on, although a keeps its main flag.
    a->node()->setOwnActive(false);
    EXPECT_EQ(View::primary(), b);
    e.world().destroyNow(b->node());
    EXPECT_EQ(View::primary(), nullptr);
}

// Files name assets by path; this context knows one shading.
struct AssetContext : FieldContext {
    // Owned here, while the functions below hand out plain pointers, so the context must outlive
    // the checks on them.
    std::shared_ptr<Shading> red = Shading::make(ShadingKind::Lit, {1, 0, 0, 1});
    std::vector<std::string> warnings;
    int idOf(const Object*) override { return -1; }
    void deferRef(int, std::function<void(Object*)>, const std::string&) override {}
    std::string assetPath(const Object* a) override { return a == red.get() ? "Mat/Red" : ""; }
    Object* loadAsset(const std::string&, const std::string& path, std::type_index) override {
        return path == "Mat/Red" ? red.get() : nullptr;
    }
    // Collects the messages, so a test can require that reading gave none.
    void warn(const std::string& path, const std::string& m) override { warnings.push_back(path + ": " + m); }
};

TEST_F(ViewFixture, AuthoredFieldsRoundTripThroughFiles) {
    AssetContext ctx;
    View* v = make({0, 0, 0}, {0, 0, 0}, true);
    v->clear = ClearMode::Depth;
    v->mask = LayerMask::none().add(3);
    v->rect = {0.5f, 0, 0.5f, 1};
    Json j = fieldsToJson(View::staticInfo(), v, ctx);
    EXPECT_EQ(j["clear"], "Depth");
    EXPECT_EQ(j["orthographic"], true);
    // Starts as a perspective view, so finding it orthographic afterwards proves that the value
    // came from the JSON.
    View* w = make({0, 0, 0}, {0, 0, 0}, false);
    fieldsFromJson(View::staticInfo(), w, j, ctx, "View");
    EXPECT_TRUE(w->orthographic);
    EXPECT_EQ(w->clear, ClearMode::Depth);
    EXPECT_EQ(w->mask, v->mask);
    EXPECT_EQ(w->rect, v->rect);

    auto* d = e.world().create("Box")->add<MeshDraw>();
    Json md = {{"mesh", "sphere"}, {"shading", {{"asset", "Mat/Red"}}}, {"billboard", "FaceView"}};
    fieldsFromJson(MeshDraw::staticInfo(), d, md, ctx, "MeshDraw");
    EXPECT_TRUE(ctx.warnings.empty());
    EXPECT_EQ(d->shared(), ctx.red.get());
    EXPECT_EQ(d->billboard, Billboard::FaceView);
    ASSERT_TRUE(d->meshData());
    EXPECT_EQ(d->meshData()->name, "sphere");
    EXPECT_EQ(fieldsToJson(MeshDraw::staticInfo(), d, ctx)["shading"]["asset"], "Mat/Red");
}

}  // namespace
}  // namespace eng
