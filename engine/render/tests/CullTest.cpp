/*
 * Runs whole engine frames against a backend that records instead of drawing, then checks which
 * objects were culled, how they were batched and in what order. A test builds nodes through the
 * fixture, calls runFrame, and reads the view packets, the canvas's last frame or a component's
 * own visibility. Camera, line and rig results come through the packets, while screen quads and
 * the overlay are read from the canvas. The last two tests need no engine and exercise the canvas
 * textures and the mesh library directly.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Rnd.h"
#include "engine/render/Emitter.h"
#include "engine/render/LineDraw.h"
#include "engine/render/MeshDraw.h"
#include "engine/render/Overlay.h"
#include "engine/render/Renderer.h"
#include "engine/render/RigDraw.h"
#include "engine/render/Screen.h"
#include "engine/render/View.h"

namespace eng {
namespace {

// Keeps what the renderer hands over, so tests can read batches and their order.
class RecordingBackend : public Backend {
public:
    // Borrowed from the fixture, which reads the same vector after each frame, so it must stay
    // alive while frames run.
    std::vector<ViewPacket>* views;
    explicit RecordingBackend(std::vector<ViewPacket>* v) : views(v) {}
    bool isNull() const override { return true; }
    // Clearing here means the vector describes the latest frame alone. References into an earlier
    // frame's packets dangle once the next frame begins.
    void beginFrame(int, int) override { views->clear(); }
    void drawView(const ViewPacket& v, RenderStats& s) override {
        views->push_back(v);
        // One batch counts as one draw call however many models it holds, which is what lets the
        // batching test expect 2 for 50 boxes.
        s.drawCalls += static_cast<int>(v.batches.size());
    }
    // Nothing is recorded here because the tests read screen batches from the canvas's
    // lastFrame().
    void drawScreen(const std::vector<ScreenBatch>&, const Canvas2D&, RenderStats&) override {}
    void endFrame() override {}
    Image capture() override { return {}; }
};

// Owns the engine and the recorded packets. The renderer is handed to the engine as a unique_ptr,
// so r is a plain pointer for the tests to use and must not be deleted. Packets are filled by
// runFrame, not by creating nodes.
struct CullFixture : ::testing::Test {
    Engine e;
    Renderer* r = nullptr;
    std::vector<ViewPacket> packets;
    void SetUp() override { r = e.addModule(std::make_unique<Renderer>(std::make_unique<RecordingBackend>(&packets))); }
    View* camera(vec3 pos = {0, 0, 0}) {
        Node* n = e.world().create("Cam");
        n->setPos(pos);
        return n->add<View>();
    }
    MeshDraw* box(vec3 pos, std::shared_ptr<Shading> s = nullptr) {
        Node* n = e.world().create("Box");
        n->setPos(pos);
        auto* d = n->add<MeshDraw>();
        // Without a shading the box keeps whatever a new MeshDraw starts with; passing the same
        // pointer to several boxes is what lets them share a batch.
        if (s) d->setShared(std::move(s));
        return d;
    }
};

// An unrotated camera at the origin looks along +z, so z 10 is in front and z -10 behind.
// Visibility is a result of culling: moving a node or disabling the view shows up after another
// runFrame.
TEST_F(CullFixture, VisibilityFollowsTheLastCulledFrame) {
    View* v = camera();
    MeshDraw* front = box({0, 0, 10});
    MeshDraw* behind = box({0, 0, -10});
    MeshDraw* aside = box({100, 0, 10});
    MeshDraw* masked = box({0, 1, 10});
    masked->node()->setLayer(5);
    v->mask.remove(5);
    EXPECT_FALSE(front->isVisible());  // nothing culled yet
    e.runFrame(1.0 / 60);
    EXPECT_TRUE(front->isVisible());
    EXPECT_FALSE(behind->isVisible());
    EXPECT_FALSE(aside->isVisible());
    EXPECT_FALSE(masked->isVisible());

    // A box straddling the edge of the frustum counts as seen.
    MeshDraw* edge = box({10 * 800.f / 480.f * 0.577f + 0.4f, 0, 10});
    // Now directly behind the front box as the camera sees it. It still counts as visible, since
    // culling tests the frustum and the layer mask, not whether something nearer hides the object.
    behind->node()->setPos({0, 0, 20});
    e.runFrame(1.0 / 60);
    EXPECT_TRUE(behind->isVisible());
    // At z 10 the half-width of the view is 10 * 800 / 480 * 0.577, about 9.62. The box's centre
    // lies outside at about 10.02, but its left side at 9.52 reaches back in, so a test on the
    // centre alone would lose it.
    EXPECT_TRUE(edge->isVisible());

    v->setEnabled(false);
    e.runFrame(1.0 / 60);
    EXPECT_FALSE(front->isVisible());
    front->setEnabled(false);
    EXPECT_FALSE(front->isVisible());
}

TEST_F(CullFixture, OpaqueInstancesShareOneBatchPerShadingAndMesh) {
    camera();
    auto red = Shading::make(ShadingKind::Lit, {1, 0, 0, 1});
    auto blue = Shading::make(ShadingKind::Unlit, {0, 0, 1, 1});
    // Lays out five rows of ten: i = 37 gives x 2, z 23 and, being odd, red. Each shading gets 25
    // boxes, interleaved in creation order so that batching has to gather them.
    for (int i = 0; i < 50; ++i) box({static_cast<float>(i % 10) - 5, 0, 20.f + static_cast<float>(i / 10)}, i % 2 ? red : blue);
    e.runFrame(1.0 / 60);
    ASSERT_EQ(packets.size(), 1u);
    ASSERT_EQ(packets[0].batches.size(), 2u);
    // The sum is checked because the order of the two opaque batches is not part of the rule.
    EXPECT_EQ(packets[0].batches[0].models.size() + packets[0].batches[1].models.size(), 50u);
    EXPECT_EQ(r->stats().drawCalls, 2);
}

// The fade boxes are created at depths 5, 30 and 15, so neither creation order nor its reverse
// gives the expected 30, 15, 5. The opaque box is farthest of all and must still come first.
TEST_F(CullFixture, TransparentWorkDrawsAfterOpaqueBackToFront) {
    camera();
    auto fade = Shading::make(ShadingKind::Fade, {1, 1, 1, 0.5f});
    MeshDraw* nearBox = box({0, 0, 5}, fade);
    MeshDraw* farBox = box({0, 0, 30}, fade);
    box({0, 0, 50}, Shading::make(ShadingKind::Lit));
    MeshDraw* midBox = box({0, 0, 15}, fade);
    e.runFrame(1.0 / 60);
    const auto& b = packets.at(0).batches;
    // Neighbours sharing mesh and shading merge; instances keep the back-to-front order.
    ASSERT_EQ(b.size(), 2u);
    EXPECT_FALSE(b[0].shading->transparent());
    ASSERT_EQ(b[1].models.size(), 3u);
    // Column 3 of a model matrix is its translation, which identifies the box an instance came
    // from.
    EXPECT_EQ(vec3(b[1].models[0][3]), farBox->node()->pos());
    EXPECT_EQ(vec3(b[1].models[1][3]), midBox->node()->pos());
    EXPECT_EQ(vec3(b[1].models[2][3]), nearBox->node()->pos());
    // Another shading in between splits the run.
    box({0, 0, 20}, Shading::make(ShadingKind::Additive));
    // The additive box at 20 falls between the fade boxes at 30 and 15, giving opaque, fade 30,
    // additive 20, then fade 15 with 5: four batches. This frame refills the vector, so b must not
    // be used after it.
    e.runFrame(1.0 / 60);
    EXPECT_EQ(packets.at(0).batches.size(), 4u);
}

// The view created first has the higher depth and must come second. Its rect is in fractions of
// the 800 x 480 screen: 0.5 * 800 = 400 and 0.5 * 480 = 240.
TEST_F(CullFixture, ViewsDrawByDepthWithTheirViewports) {
    View* top = camera();
    top->depth = 5;
    top->rect = {0.5f, 0.5f, 0.5f, 0.5f};
    View* base = camera();
    base->depth = -1;
    e.runFrame(1.0 / 60);
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0].vw, 800);
    EXPECT_EQ(packets[1].vx, 400);
    EXPECT_EQ(packets[1].vy, 240);
    EXPECT_EQ(packets[1].vw, 400);
}

TEST_F(CullFixture, BillboardsFaceTheView) {
    camera();
    MeshDraw* q = box({3, 0, 10});
    q->mesh = "quad";
    q->billboard = Billboard::FaceView;
    // A yaw of 70 degrees would leave m[2][2] at cos 70, about 0.34, so the value 1 below shows
    // that the billboard replaces the node's own rotation while keeping its position.
    q->node()->setEuler({0, 70, 0});
    e.runFrame(1.0 / 60);
    const mat4& m = packets.at(0).batches.at(0).models.at(0);
    EXPECT_NEAR(m[2][2], 1.f, 1e-5f);  // local z along the view's forward: the quad's face looks back at it
    EXPECT_EQ(vec3(m[3]), vec3(3, 0, 10));
}

TEST_F(CullFixture, EmittersUseTheirOwnStreamAndFinishAfterStop) {
    camera();
    Node* n = e.world().create("Sparks");
    n->setPos({0, 0, 10});
    auto* em = n->add<Emitter>();
    em->rate = 100.f;
    em->duration = 5.f;
    em->lifetime = 0.3f;
    em->seed = 7;
    rnd().seed(42);
    // A separate generator with the same seed yields the number the shared one should give next,
    // without advancing the shared one.
    const uint32_t expected = [] {
        Rnd probe;
        probe.seed(42);
        return probe.next();
    }();
    e.time().setScale(0.f);
    e.runFrame(1.0 / 60);
    EXPECT_EQ(em->liveCount(), 0);  // scale 0: nothing advances on its own
    em->advance(0.5f);
    // At 100 per second with a life of 0.3 s, about 30 particles remain after 0.5 s. The bounds
    // leave room for how births and deaths fall at the edges.
    EXPECT_GT(em->liveCount(), 20);
    EXPECT_LE(em->liveCount(), 31);
    EXPECT_EQ(rnd().next(), expected);  // the game's stream was not touched
    // Stopping ends emission but leaves live particles to age. Advancing by 0.35 s outlasts the
    // 0.3 s lifetime, so even the youngest is gone.
    em->stop();
    EXPECT_FALSE(em->isPlaying());
    EXPECT_GT(em->liveCount(), 0);
    em->advance(0.35f);
    EXPECT_EQ(em->liveCount(), 0);
    e.time().setScale(1.f);
    em->play();
    for (int i = 0; i < 10; ++i) e.runFrame(1.0 / 60);
    EXPECT_GT(em->liveCount(), 0);
    EXPECT_TRUE(em->isVisible());
}

TEST_F(CullFixture, LinesCullByTheirPointsAndMask) {
    View* v = camera();
    Node* n = e.world().create("Route");
    n->setLayer(3);
    auto* line = n->add<LineDraw>();
    line->setCount(3);
    line->setPoint(0, {-1, 0, 10});
    line->setPoint(1, {0, 0, 12});
    line->setPoint(2, {1, 0, 14});
    line->setPoint(7, {0, 0, 0});  // ignored
    e.runFrame(1.0 / 60);
    EXPECT_TRUE(line->isVisible());
    ASSERT_EQ(packets.at(0).batches.size(), 1u);
    // Three points make two segments of two triangles each. A count of 4 also shows that the write
    // to index 7 did not grow the line.
    EXPECT_EQ(packets[0].batches[0].mesh->triangleCount(), 4u);
    v->mask = LayerMask::none();
    e.runFrame(1.0 / 60);
    EXPECT_FALSE(line->isVisible());
}

// No camera is created, so screen items do not depend on a view. A is made first but has z 2, so B
// at z 1 must be drawn before it.
TEST_F(CullFixture, ScreenItemsAreDataOnTheNullBackendAndDrawByZ) {
    Node* a = e.world().create("A");
    a->setLocalPos({0.5f, 0.25f, 2});
    auto* qa = a->add<ScreenQuad>();
    qa->inset = {-10, -20, 20, 40};
    Node* b = e.world().create("B");
    b->setLocalPos({0, 0, 1});
    auto* qb = b->add<ScreenQuad>();
    qb->colour = {1, 0, 0, 1};
    // The local position is a fraction of the screen and the inset adds a pixel offset and a size:
    // 0.5 * 800 - 10 = 390, 0.25 * 480 - 20 = 100. It is right before any frame has run.
    EXPECT_EQ(qa->screenRect(), (PixelRect{390, 100, 20, 40}));
    int painted = 0;
    r->canvas().addPainter(0, [&](Canvas2D& c) {
        ++painted;
        ScreenBatch sb;
        sb.quad({0, 0, 8, 8}, {0, 0, 1, 1}, Colour(1.f));
        c.submit(sb);
    });
    e.runFrame(1.0 / 60);
    const auto& last = r->canvas().lastFrame();
    ASSERT_EQ(last.size(), 3u);
    EXPECT_EQ(last[0].verts[0].colour, Colour(1, 0, 0, 1));  // z 1 before z 2
    EXPECT_EQ(last[1].verts[0].pos, vec2(390, 100));
    EXPECT_EQ(painted, 1);
    e.runFrame(1.0 / 60);
    EXPECT_EQ(r->canvas().lastFrame().size(), 3u);  // submitted batches last one frame, painters repaint
}

// Counts overlay passes and clicks. Widgets stack in call order, so adding one above the button
// moves it away from the pointer position the test uses.
struct MemoryPanel : Comp, OverlayClient {
    int clicks = 0, calls = 0;
    void onOverlay(Overlay& o) override {
        ++calls;
        o.label("Textures");
        o.space();
        if (o.button("Sort")) ++clicks;
        o.beginScroll(true);
        o.image(nullptr, 40, 40);
        o.endScroll();
    }
};

TEST_F(CullFixture, OverlayRunsOnlyWhileOnAndButtonsClick) {
    auto* panel = e.world().create("Panel")->add<MemoryPanel>();
    e.runFrame(1.0 / 60);
    EXPECT_EQ(panel->calls, 0);
    r->setOverlay(true);
    // The pointer's y counts up from the bottom: 480 - 52 = 428, which is 52 pixels below the top
    // edge.
    r->setOverlayPointer({20, 480 - 10 - 22 - 10 - 10}, true);  // on the button, below the label and the gap
    e.runFrame(1.0 / 60);
    EXPECT_EQ(panel->calls, 1);
    EXPECT_EQ(panel->clicks, 1);
    r->setOverlayPointer({700, 20}, true);
    e.runFrame(1.0 / 60);
    EXPECT_EQ(panel->clicks, 1);
    size_t drawn = r->canvas().lastFrame().size();
    EXPECT_GE(drawn, 4u);  // label, button face and text, image, scroll bar
    r->setOverlay(false);
    e.runFrame(1.0 / 60);
    // The count stays at the two frames run while the overlay was on.
    EXPECT_EQ(panel->calls, 2);
}

// Segments with different meshes cannot share a batch, so the two live ones give two batches even
// under one shading.
TEST_F(CullFixture, RigSegmentsFollowTheirBonesUnderOneShading) {
    camera();
    Node* model = e.world().create("Model");
    model->setPos({0, 0, 10});
    Node* hips = e.world().create("Hips", model);
    hips->setLocalPos({0, 0.95f, 0});
    Node* head = e.world().create("Head", hips);
    head->setLocalPos({0, 0.7f, 0});
    auto* rig = model->add<RigDraw>();
    rig->addSegment(hips, "box", {0, 0, 0}, {0.4f, 0.3f, 0.2f});
    rig->addSegment(head, "sphere", {0, 0.1f, 0}, vec3(0.25f));
    rig->addSegment(nullptr, "box");  // a lost bone is skipped
    auto fade = Shading::make(ShadingKind::Fade, {1, 1, 1, 0.5f});
    rig->setShared(fade);
    e.runFrame(1.0 / 60);
    EXPECT_TRUE(rig->isVisible());
    const auto& b = packets.at(0).batches;
    ASSERT_EQ(b.size(), 2u);
    for (const auto& batch : b) EXPECT_EQ(batch.shading, fade.get());
    head->setLocalPos({0, 0.7f, 100});  // the head swings far behind the body: the bounds grow with it
    Bounds bounds;
    // Asked for without running a frame, so the bounds come from the bones' current positions. The
    // head is now at z 10 + 100 = 110, past the 100 checked below.
    ASSERT_TRUE(rig->worldBounds(bounds));
    EXPECT_GT(bounds.max.z, 100.f);
    // own() gives the rig a shading of its own, so fading it out leaves the shared one, and
    // whatever else uses it, at 0.5.
    rig->own()->setAlpha(0.f);
    EXPECT_EQ(fade->alpha(), 0.5f);
}

TEST(Canvas, TexturesUploadUpdateAndRejectBadData) {
    Canvas2D c;
    std::vector<uint8_t> px(4 * 4 * 4, 255);
    TextureId id = c.uploadTexture(4, 4, px.data());
    EXPECT_NE(id, 0u);
    EXPECT_EQ(c.textureSize(id), ivec2(4, 4));
    // An update may change the size under the same id. Pixels take 4 bytes, so 2 x 2 reads 16 of
    // the 64 in the buffer.
    EXPECT_TRUE(c.updateTexture(id, 2, 2, px.data()));
    EXPECT_EQ(c.textureSize(id), ivec2(2, 2));
    // Id 0 means failure, here for an empty size and then for missing pixels.
    EXPECT_EQ(c.uploadTexture(0, 4, px.data()), 0u);
    EXPECT_EQ(c.uploadTexture(4, 4, nullptr), 0u);
    c.releaseTexture(id);
    EXPECT_EQ(c.textureSize(id), ivec2(0, 0));
    EXPECT_FALSE(c.updateTexture(id, 2, 2, px.data()));
}

TEST(Meshes, PrimitivesAreClosedAndFaceOutward) {
    const char* names[] = {"box", "sphere", "cylinder", "cone", "capsule"};
    for (const char* n : names) {
        auto m = MeshLib::get(n);
        ASSERT_TRUE(m) << n;
        EXPECT_GT(m->triangleCount(), 0u) << n;
        // Measuring from the centre of the bounds works because these shapes are convex; a concave
        // mesh could fail the check with correct winding. Triangles with almost no area are passed
        // over below, as their cross product gives no usable direction.
        vec3 c = m->bounds().centre();
        int inward = 0;
        for (size_t t = 0; t < m->indices.size(); t += 3) {
            vec3 a = m->verts[m->indices[t]].pos, b = m->verts[m->indices[t + 1]].pos, d = m->verts[m->indices[t + 2]].pos;
            vec3 f = glm::cross(b - a, d - a);
            // front faces wind so that cross(ab, ad) points inward in our left-handed frame
            if (glm::length(f) > 1e-9f && glm::dot(f, (a + b + d) / 3.f - c) > 0.f) ++inward;
        }
        EXPECT_EQ(inward, 0) << n;
    }
    auto box = MeshLib::get("box");
    EXPECT_EQ(box->bounds().min, vec3(-0.5f));
    // Parts are appended in list order, so vertex 0 belongs to the red box. Two boxes of 12
    // triangles make 24, and the shift by 10 moves the largest x from 0.5 to 10.5.
    auto merged = Mesh::merge({{box.get(), glm::translate(mat4(1.f), vec3(10, 0, 0)), Colour(1, 0, 0, 1)},
                               {box.get(), mat4(1.f), Colour(1.f)}});
    EXPECT_EQ(merged->triangleCount(), 24u);
    EXPECT_EQ(merged->bounds().max, vec3(10.5f, 0.5f, 0.5f));
    EXPECT_EQ(merged->verts[0].colour, Colour(1, 0, 0, 1));
    // An unknown name gives null rather than a substitute mesh, so callers have to check.
    EXPECT_EQ(MeshLib::get("no-such-mesh"), nullptr);
}

}  // namespace
}  // namespace eng
