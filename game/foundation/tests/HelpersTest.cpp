// Buttons, input and display helpers.
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/input/Input.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshDraw.h"
#include "engine/render/Overlay.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Shading.h"
#include "engine/render/Texture.h"
#include "engine/render/View.h"
#include "game/foundation/FPS.h"
#include "game/foundation/InputBehaviorCheck.h"
#include "game/foundation/MyAnimaQue.h"
#include "game/foundation/MyBlurEffect.h"
#include "game/foundation/MyButton.h"
#include "game/foundation/SmallPhoneHideObj.h"
#include "game/foundation/UtilAssetsInfo.h"
#include "game/foundation/tests/FoundationFixture.h"

namespace city::test {
namespace {

using Helpers = FoundationTest;

// The shown figure is an average over about half a second: 13 frames of 0.04 s make 0.52 s and
// give 1 / 0.04 = 25. The text is yellow at 25, green at 60 and red at 2.
TEST_F(Helpers, FrameCounterShowsTheAverageInItsColour) {
    eng::Node* n = engine->world().create("Fps");
    auto* text = n->add<eng::ScreenText>();
    auto* fps = n->add<FPS>();
    fps->onStart();
    for (int i = 0; i < 13; ++i) fps->count(0.04f, 1.f);
    EXPECT_EQ(text->text, "25.00");
    EXPECT_EQ(text->colour, eng::Colour(1.f, 235.f / 255.f, 4.f / 255.f, 1.f));
    // Stops at the first change of text. Half a second takes about 30 frames at this rate, so 40
    // leave room to spare.
    for (int i = 0; i < 40 && text->text == "25.00"; ++i) fps->count(1.f / 60.f, 1.f);
    EXPECT_EQ(text->text, "60.00");
    EXPECT_EQ(text->colour, eng::Colour(0.f, 1.f, 0.f, 1.f));
    // Frozen frames add nothing, so a pause shows no nonsense.
    fps->accum = 0.f;
    // The sums and the countdown are set by hand to begin a fresh half second, whatever the loop
    // above left over.
    fps->frames = 0;
    fps->timeleft = 0.5f;
    for (int i = 0; i < 10; ++i) fps->count(0.f, 0.f);
    // This one frame uses up the whole interval and gives 1 / 0.5 = 2. Had the ten frozen frames
    // been counted, the average would be lower.
    fps->count(0.5f, 1.f);
    EXPECT_EQ(text->text, "2.00");
    EXPECT_EQ(text->colour, eng::Colour(1.f, 0.f, 0.f, 1.f));

    auto* bare = engine->world().create("NoText")->add<FPS>();
    // Without a text to write to, the counter switches itself off at the start.
    bare->onStart();
    EXPECT_FALSE(bare->enabled());
}

TEST_F(Helpers, SmallPhonesDrawWithTheLowerShaderLevel) {
    struct Case {
        int w, h, mem;
        int level;
        int litLevel;
    };
    // A small screen or little memory is enough by itself for the lower limit: 480 x 320 with 4096
    // MB and 800 x 480 with 400 MB both get 201. The lit shading then takes a level within the
    // limit, 200 under 201 and 300 under 301.
    for (const Case& c : {Case{480, 320, 4096, 201, 200}, Case{800, 480, 400, 201, 200},
                          Case{800, 480, 4096, 301, 300}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " " << c.mem << " MB");
        // initFrom ignores repeated calls, so without this reset the later cases would keep the
        // first one's limit.
        GlobalDefine::resetForTest();
        GlobalDefine::initFrom(c.w, c.h, c.mem);
        EXPECT_EQ(eng::Shading::maxLevel(), c.level);
        EXPECT_EQ(eng::Shading::make(eng::ShadingKind::Lit)->level(), c.litLevel);
    }
    // Only the first call counts, even for a different screen.
    GlobalDefine::initFrom(480, 320, 400);
    EXPECT_EQ(eng::Shading::maxLevel(), 301);
}

TEST_F(Helpers, SmallPhoneHidesTheObjectWhenEnabled) {
    GlobalDefine::initFrom(480, 320, 400);
    eng::Node* n = engine->world().create("Street");
    eng::Node* child = engine->world().create("Lamp", n);
    // The hiding happens as the component is added, with no frame run. The child's own flag is
    // cleared too, so it is not merely hidden through its parent.
    n->add<SmallPhoneHideObj>();
    EXPECT_FALSE(n->isActive());
    EXPECT_FALSE(child->ownActive());
    GlobalDefine::resetForTest();
    GlobalDefine::initFrom(800, 480, 4096);
    eng::Node* m = engine->world().create("Street2");
    m->add<SmallPhoneHideObj>();
    EXPECT_TRUE(m->isActive());
}

// Sets up one button in the middle of an 800 x 480 screen. Its node at (0.5, 0.5) stands at pixel
// (400, 240), and the inset of -50, -20, 100, 40 makes it cover 350 to 450 across and 220 to 260
// up. Each test then sends it touches or mouse events and reads its state, its rectangle and the
// click count.
class ButtonTest : public Helpers {
  protected:
    MyButton* button = nullptr;
    eng::ScreenQuad* q = nullptr;
    int clicks = 0;
    void SetUp() override {
        Helpers::SetUp();
        GlobalDefine::initFrom(800, 480, 4096);
        eng::Node* n = engine->world().create("Btn");
        n->setLocalPos({0.5f, 0.5f, 0.f});
        q = n->add<eng::ScreenQuad>();
        q->inset = {-50.f, -20.f, 100.f, 40.f};
        button = n->add<MyButton>();
        button->offset = -3.f;
        button->OnBtnClick = [this] { ++clicks; };
        // init takes the resting rectangle from the quad and works out the pressed one from
        // offset, so both must be set before it.
        button->init();
    }
    static eng::Touch touch(eng::TouchPhase ph, float x, float y) {
        eng::Touch t;
        t.phase = ph;
        t.pos = {x, y};
        // Any id other than -1 will do, since -1 is what the button holds when no finger is on it.
        t.fingerId = 4;
        return t;
    }
};

TEST_F(ButtonTest, InsetAndHitTest) {
    EXPECT_EQ(button->normalPixelInset, eng::vec4(-50, -20, 100, 40));
    // The pressed rectangle is the resting one moved by the offset of -3: -20 becomes -23, and the
    // size stays the same.
    EXPECT_EQ(button->activatedPixelInset, eng::vec4(-50, -23, 100, 40));
    EXPECT_TRUE(button->isPosIn(eng::vec2(400, 240), nullptr));
    EXPECT_TRUE(button->isPosIn(eng::vec2(350, 220), nullptr));  // edges count
    EXPECT_TRUE(button->isPosIn(eng::vec2(450, 260), nullptr));
    EXPECT_FALSE(button->isPosIn(eng::vec2(451, 240), nullptr));
}

// Once a finger has pressed the button it stays pressed wherever that finger goes, and lifting it
// clicks even at (700, 100). The release also gives up the finger and puts the resting rectangle
// back.
TEST_F(ButtonTest, TouchReleasedOffTheButtonStillClicks) {
    button->touchBehaviour(touch(eng::TouchPhase::Began, 400, 240));
    EXPECT_EQ(button->state, ButtonState::Actived);
    EXPECT_EQ(button->fingerId, 4);
    EXPECT_EQ(q->inset, button->activatedPixelInset);
    button->touchBehaviour(touch(eng::TouchPhase::Moved, 700, 100));
    EXPECT_EQ(button->state, ButtonState::Actived);
    button->touchBehaviour(touch(eng::TouchPhase::Ended, 700, 100));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->state, ButtonState::Normal);
    EXPECT_EQ(button->fingerId, -1);
    EXPECT_EQ(q->inset, button->normalPixelInset);
    // A press that began elsewhere clicks nothing.
    button->touchBehaviour(touch(eng::TouchPhase::Began, 10, 10));
    button->touchBehaviour(touch(eng::TouchPhase::Ended, 400, 240));
    EXPECT_EQ(clicks, 1);
}

// The mouse follows another rule than touch: leaving the button while held cancels the press, so
// the later release clicks nothing.
TEST_F(ButtonTest, MouseReleasedOffTheButtonDoesNotClick) {
    auto* in = engine->addModule(std::make_unique<eng::Input>());
    using K = eng::InputEvent::Kind;
    // The frame has to run between the push and the button's update, because that is when the
    // input module takes in the queued event.
    auto step = [&](K kind, float x, float y) {
        in->push(eng::InputEvent{kind, 0, {x, y}});
        engine->runFrame(1.0 / 60);
        button->updateWindowsInput();
    };
    step(K::MouseDown, 400, 240);
    EXPECT_EQ(button->state, ButtonState::Actived);
    step(K::MouseMove, 700, 100);
    EXPECT_EQ(button->state, ButtonState::Normal);  // held off the button
    step(K::MouseUp, 700, 100);
    EXPECT_EQ(clicks, 0);
    step(K::MouseDown, 400, 240);
    // A small slip of 5 pixels stays inside the rectangle, so this release still counts.
    step(K::MouseUp, 405, 245);
    EXPECT_EQ(clicks, 1);
}

// A button with no ScreenQuad logs the name of its object and stays uninitialised, and setting its
// state afterwards has to cope with the missing quad.
TEST_F(ButtonTest, ButtonWithoutItsRectangleReportsIt) {
    auto* lone = engine->world().create("Lone")->add<MyButton>();
    lone->init();
    EXPECT_TRUE(eng::Log::contains("you should add a GUITexture component to this object:Lone"));
    EXPECT_FALSE(lone->isInit);
    lone->setState(ButtonState::Actived);  // nothing to change, nothing breaks
}

// A tap is a press released within clickTime. The times are passed in, so no real waiting is
// needed: 1.0 to 1.2 is 0.2 s and counts, while 2.0 to 2.5 is 0.5 s and does not.
TEST_F(Helpers, TapDetector) {
    auto* c = engine->world().create("Tap")->add<InputBehaviorCheck>();
    c->clickTime = 0.3f;
    int taps = 0;
    c->OnTouchClick = [&] { ++taps; };
    eng::Touch t;
    t.pos = {12, 34};
    t.phase = eng::TouchPhase::Began;
    c->check(t, 1.0f);
    t.phase = eng::TouchPhase::Ended;
    c->check(t, 1.2f);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(c->clickPos, eng::vec2(12, 34));
    t.phase = eng::TouchPhase::Began;
    c->check(t, 2.0f);
    t.phase = eng::TouchPhase::Ended;
    c->check(t, 2.5f);
    EXPECT_EQ(taps, 1);
    // A press held too long also clears the position left by the earlier tap.
    EXPECT_EQ(c->clickPos, eng::vec2(0, 0));
}

TEST_F(Helpers, TextureOverlayListsTheLiveTexturesLargestFirst) {
    auto big = eng::Texture::make("util_big", 64, 64, std::vector<uint8_t>(64 * 64 * 4, 255));
    auto small = eng::Texture::make("util_small", 8, 8, std::vector<uint8_t>(8 * 8 * 4, 255));
    eng::Node* root = engine->world().create("Overlay");
    auto* info = root->add<UtilAssetsInfo>();
    info->refresh();
    std::vector<std::string> mine;
    float kb = 0.f;
    for (size_t i = 0; i < info->textures.size(); ++i) {
        // The list covers all live textures, including ones this test did not make, so it keeps
        // those whose name begins with util_ and leaves their order as listed.
        if (info->textures[i].name.rfind("util_", 0) != 0) continue;
        mine.push_back(info->texutureInfoStrList[i]);
        kb += info->texturesMemoryList[i];
    }
    // 64 x 64 x 4 bytes with six mip levels below it.
    EXPECT_EQ(mine, (std::vector<std::string>{"util_big (64*64)\n21.33KB(RGBA8)",
                                              "util_small (8*8)\n0.33KB(RGBA8)"}));
    EXPECT_NEAR(kb, (21844.f + 340.f) / 1024.f, 1e-3f);
    EXPECT_EQ(info->countLine(),
              "texures asset count:" + std::to_string(info->textures.size()) + " || " + info->totoalMemoryStr);

    // The list shows only once toggled on.
    eng::Renderer renderer;
    eng::Overlay hidden(renderer, 800, 480, {0.f, 0.f}, false);
    info->onOverlay(hidden);
    info->isShow = true;
    eng::Overlay shown(renderer, 800, 480, {0.f, 0.f}, false);
    info->onOverlay(shown);
    // The same list is drawn into two like overlays, so the extra batches can only come from
    // isShow.
    EXPECT_GT(shown.batches().size(), hidden.batches().size());
}

TEST_F(Helpers, TextureOverlayActivatesItsRootAndCountsTheMeshVertices) {
    eng::Node* root = engine->world().create("Props");
    eng::Node* child = engine->world().create("Crate", root);
    child->add<eng::MeshDraw>()->mesh = "box";
    engine->world().create("Ball", child)->add<eng::MeshDraw>()->mesh = "sphere";
    // Everything below the root starts switched off, so the active child seen later is the work of
    // caculate.
    root->setActiveTree(false);
    auto* info = engine->world().create("Overlay")->add<UtilAssetsInfo>();
    info->root = root;
    int count = 0;
    // Walks down the whole tree and adds to the count passed in; the sphere is two levels down and
    // must be included. A null root leaves the count as it was.
    info->caculate(count, root);
    EXPECT_TRUE(child->isActive());
    // Expected from the mesh library itself, so the test holds however finely the box and the
    // sphere are divided.
    const size_t verts = eng::MeshLib::get("box")->verts.size() + eng::MeshLib::get("sphere")->verts.size();
    EXPECT_EQ(count, static_cast<int>(verts));
    int none = 0;
    info->caculate(none, nullptr);
    EXPECT_EQ(none, 0);
}

TEST(UtilAssets, MemoryFiguresAndOrder) {
    EXPECT_EQ(UtilAssetsInfo::getMemoryShow(512.f), "512.00KB");
    // The input is in kilobytes: 512 stays as it is, and 2048 / 1024 is shown as 2.00M.
    EXPECT_EQ(UtilAssetsInfo::getMemoryShow(2048.f), "2.00M");
    TextureFacts t;
    t.width = t.height = 256;
    t.mipCount = 9;
    t.format = TextureFormat::RGBA32;
    // Nine levels from 256 x 256 down to 1 x 1 at 4 bytes a pixel: 262144 + 65536 + 16384 and so
    // on down to 4 add up to 349524.
    EXPECT_EQ(UtilAssetsInfo::getTextureMemory(t), 349524);
    t.width = t.height = 16384;
    t.mipCount = 1;
    // The result, 1073741824 bytes, would fit in 32 bits, but the same size counted in bits is
    // 8589934592 and would not. Working it out from bits per pixel therefore needs 64-bit
    // arithmetic.
    EXPECT_EQ(UtilAssetsInfo::getTextureMemory(t), int64_t{16384} * 16384 * 4);  // past 32 bits, exact
    t.cube = true;
    t.width = t.height = 64;
    // A cube texture has six faces, so a single level of 16384 bytes becomes 98304.
    EXPECT_EQ(UtilAssetsInfo::getTextureMemory(t), 64 * 64 * 4 * 6);
    EXPECT_EQ(UtilAssetsInfo::GetBitsPerPixel(TextureFormat::PVRTC_RGB2), 2);
    EXPECT_EQ(UtilAssetsInfo::GetBitsPerPixel(TextureFormat::Other), 0);
    EXPECT_EQ(UtilAssetsInfo::getSizeShow(t), " (64*64)");

    std::vector<TextureFacts> tex(4);
    std::vector<float> mem = {1.f, 5.f, 3.f, 5.f};
    std::vector<std::string> info = {"a", "b", "c", "d"};
    // The three lists describe the same textures by position and have to be reordered together. b
    // and d tie at 5 and keep their order.
    UtilAssetsInfo::sortByMemory(tex, mem, info);
    EXPECT_EQ(mem, (std::vector<float>{5.f, 5.f, 3.f, 1.f}));
    EXPECT_EQ(info, (std::vector<std::string>{"b", "d", "c", "a"}));  // the first of equals first
}

TEST(BlurEffect, TapOffsets) {
    MyBlurEffect b;
    EXPECT_EQ(b.coneTaps(0)[0], eng::vec2(-0.5f, -0.5f));
    // The samples move outwards with each iteration: 0.5 pixels from the centre at iteration 0 and
    // 1.7 at iteration 2. Entries 0 and 2 lie in opposite corners.
    EXPECT_EQ(b.coneTaps(2)[2], eng::vec2(1.7f, 1.7f));
    // The temporaries are a quarter of the image on each side, with the remainder dropped: 1281 /
    // 4 = 320 and 722 / 4 = 180.
    EXPECT_EQ(MyBlurEffect::tempSize({1281, 722}), eng::ivec2(320, 180));
}

TEST(BlurEffect, PassPlanDownSamplesThenAlternatesTheTemporariesAndCopiesTheLast) {
    using P = MyBlurEffect;
    MyBlurEffect b;
    auto taps = [](const std::array<eng::vec2, 4>& a) { return std::vector<eng::vec2>(a.begin(), a.end()); };
    const auto plan = b.passPlan();
    // One pass to shrink the image, three cone passes for the default iterations, and one copy to
    // the destination.
    ASSERT_EQ(plan.size(), 5u);
    // A pass cannot read the image it is writing, so the two temporaries swap roles each time.
    // After three swaps the result is in temporary 1, which is what the copy reads.
    const int route[5][2] = {{P::kSource, 0}, {0, 1}, {1, 0}, {0, 1}, {1, P::kDest}};
    for (size_t i = 0; i < plan.size(); ++i) {
        EXPECT_EQ(plan[i].from, route[i][0]) << i;
        EXPECT_EQ(plan[i].to, route[i][1]) << i;
    }
    EXPECT_EQ(plan[0].taps, taps(MyBlurEffect::downSampleTaps()));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(plan[static_cast<size_t>(i) + 1].taps, taps(b.coneTaps(i)));
    EXPECT_TRUE(plan[4].taps.empty());  // a plain copy

    b.iterations = 0;
    const auto bare = b.passPlan();
    ASSERT_EQ(bare.size(), 2u);
    // With no cone pass the shrunk image is still in temporary 0, so the copy has to read from
    // there instead of 1.
    EXPECT_EQ(bare[1].from, 0);
    EXPECT_EQ(bare[1].to, P::kDest);
}

TEST_F(Helpers, BlurTurnsItselfOffWithoutImagePassesAndDropsTheSharedShading) {
    engine->addModule(std::make_unique<eng::Renderer>());  // the null backend has no image passes
    auto* b = engine->world().create("Cam")->add<MyBlurEffect>();
    ASSERT_NE(MyBlurEffect::material(), nullptr);
    EXPECT_EQ(MyBlurEffect::material()->name, "BlurConeTap");
    // The effect finds out that it cannot run during a frame. It then disables itself and lets go
    // of the shared shading, which was present just before.
    engine->runFrame(0.02);
    EXPECT_FALSE(b->enabled());
    EXPECT_FALSE(MyBlurEffect::hasMaterial());
}

TEST_F(Helpers, ClipQueueCrossFadesPastTheMiddle) {
    engine->addModule(std::make_unique<eng::Animation>());
    eng::Node* n = engine->world().create("Player");
    auto* player = n->add<eng::ClipPlayer>();
    auto* q = n->add<MyAnimaQue>();
    q->anima = player;
    std::vector<std::shared_ptr<eng::Clip>> clips;
    for (const char* name : {"punch1", "punch2", "punch3"}) {
        auto c = std::make_shared<eng::Clip>();
        c->name = name;
        c->length = 1.f;
        player->addClip(c);
        clips.push_back(c);
    }
    for (auto& c : clips) q->AddAnima(c);
    // The first clip starts as soon as it is added and stays at the front of the queue while it
    // plays, so the size is 3 and not 2.
    EXPECT_TRUE(player->isPlaying("punch1"));
    EXPECT_FALSE(player->isPlaying("punch2"));
    EXPECT_EQ(q->queue.size(), 3u);
    engine->runFrames(30);  // 0.5 s: not yet past 0.55
    EXPECT_EQ(q->queue.size(), 3u);
    // 36 frames make 0.6 s, past the 0.55 mark of a one-second clip, so punch1 leaves the queue
    // and punch2 takes over before punch1 has ended.
    engine->runFrames(6);
    EXPECT_EQ(q->queue.size(), 2u);
    EXPECT_TRUE(player->isPlaying("punch2"));
    // Another 0.67 s carries punch2 past its own mark. punch3 is the last and stays in the queue
    // as the one playing.
    engine->runFrames(40);
    EXPECT_EQ(q->queue.size(), 1u);
    EXPECT_TRUE(player->isPlaying("punch3"));
}

}  // namespace
}  // namespace city::test

namespace city::test {
namespace {

// Offscreen OpenGL (no display needed): the blur runs as the camera's image pass.
TEST(BlurEffectGl, SoftensTheEdgesOfTheCameraImage) {
    eng::Engine e;
    std::string err;
    auto made = eng::Renderer::create({eng::RenderConfig::Kind::Offscreen, 800, 480, "test"}, err);
    ASSERT_TRUE(made) << "no offscreen OpenGL context: " << err;
    eng::Renderer* r = e.addModule(std::move(made));
    eng::Node* cam = e.world().create("Cam");
    cam->add<eng::View>()->background = {0, 0, 1, 1};
    eng::Node* wall = e.world().create("Wall");
    // Ten units wide and centred at -5, the wall ends at x = 0, in the middle of the camera's
    // view.
    wall->setPos({-5, 0, 5});
    wall->setLocalScale({10, 20, 1});
    wall->add<eng::MeshDraw>()->setShared(eng::Shading::make(eng::ShadingKind::Unlit, {1, 0, 0, 1}));
    e.runFrame(1.0 / 60);
    // Taken before the blur is added, as the picture to compare with.
    const eng::Image sharp = r->capture();
    auto* blur = cam->add<MyBlurEffect>();
    e.runFrame(1.0 / 60);
    // Here the renderer does have image passes, so the effect must stay on; otherwise the two
    // captures would be alike.
    ASSERT_TRUE(blur->enabled());
    const eng::Image soft = r->capture();
    auto red = [](glm::u8vec4 p) { return p.r > 200 && p.b < 50; };
    // Far from the edge the colours must come through the blur unchanged, red at column 100 and
    // blue at 700.
    EXPECT_TRUE(red(soft.at(100, 240)));
    EXPECT_TRUE(soft.at(700, 240).b > 200 && soft.at(700, 240).r < 50);
    int changed = 0;
    // Compares the 40 pixels around the edge along one row. A softened edge spreads over several
    // columns, so more than 4 have to differ.
    for (int x = 380; x < 420; ++x) changed += sharp.at(x, 240) != soft.at(x, 240);
    EXPECT_GT(changed, 4);
}

}  // namespace
}  // namespace city::test
