#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/StockAtlas.h"
#include "engine/ui/tests/UiFixture.h"

namespace eng::test {
namespace {

TEST(StockAtlas, HoldsTheNamesTheScreensSetWithTheirSizes) {
    auto atlas = stockUiAtlas();
    ASSERT_NE(atlas, nullptr);
    EXPECT_LE(atlas->texture().w, SpriteAtlas::kMaxSize);
    std::vector<std::string> names = {"home",
                                      "giveup",
                                      "play",
                                      "huidu",
                                      "equip",
                                      "upgrate",
                                      "G",
                                      "$",
                                      "bad",
                                      "good",
                                      "excellent",
                                      "perfect",
                                      "jinbi1",
                                      "meiyuan2",
                                      "free-jinbi",
                                      "vedio",
                                      "pistol_boss",
                                      "rifle-MR37",
                                      "mashaladi",
                                      "doctor",
                                      "car-tool",
                                      "sq-zidan",
                                      "jq-zidan",
                                      "splash",
                                      "bar_back",
                                      "bar_fill",
                                      "panel",
                                      "panel_dark",
                                      "btn_round",
                                      "star",
                                      "star_empty",
                                      "heart",
                                      "health_fill",
                                      "stick_ring",
                                      "stick_knob",
                                      "fist",
                                      "crosshair",
                                      "reload",
                                      "arrow_l",
                                      "arrow_r",
                                      "door",
                                      "pedal_acc",
                                      "pedal_brake",
                                      "steer_l",
                                      "steer_r",
                                      "pause",
                                      "map",
                                      "marker_enemy",
                                      "marker_target",
                                      "marker_car",
                                      "arrow_player",
                                      "finger",
                                      "lock",
                                      "dot_red",
                                      "mark_new",
                                      "stamp_equipped",
                                      "police_star",
                                      "cash",
                                      "gold"};
    for (int i = 0; i <= 20; ++i) names.push_back(std::to_string(i));
    for (int i = 0; i < 5; ++i) {
        names.push_back("Car" + std::to_string(i));
        names.push_back("car" + std::to_string(i));
        names.push_back("mg" + std::to_string(i));
    }
    for (int i = 0; i < 6; ++i) names.push_back("hg" + std::to_string(i));
    for (const std::string& n : names) EXPECT_NE(atlas->find(n), nullptr) << n;

    struct Size {
        const char* name;
        int w, h;
    };
    for (const Size& s : {Size{"jinbi1", 108, 60}, Size{"meiyuan2", 108, 66}, Size{"pistol_boss", 167, 102},
                          Size{"rifle-MR37", 413, 139}, Size{"mashaladi", 234, 126}, Size{"doctor", 62, 62},
                          Size{"car-tool", 108, 66}, Size{"sq-zidan", 80, 50}, Size{"jq-zidan", 90, 50}}) {
        const SpriteInfo* info = atlas->find(s.name);
        ASSERT_NE(info, nullptr) << s.name;
        EXPECT_EQ(ivec2(info->w, info->h), ivec2(s.w, s.h)) << s.name;
    }
    // Something is drawn in every sprite.
    const UiTexture& t = atlas->texture();
    for (const std::string& n : names) {
        const SpriteInfo* info = atlas->find(n);
        const int x0 = static_cast<int>(info->uv.min.x * static_cast<float>(t.w));
        const int y0 = static_cast<int>(info->uv.max.y * static_cast<float>(t.h));
        int opaque = 0;
        for (int y = y0; y < y0 + info->h; ++y)
            for (int x = x0; x < x0 + info->w; ++x)
                opaque += t.rgba[(static_cast<size_t>(y) * t.w + x) * 4 + 3] > 128;
        EXPECT_GT(opaque, info->w * info->h / 20) << n;
    }
}

TEST(SpriteAtlasBuild, RefusesWhatCannotBePacked) {
    Log::setEcho(false);
    Log::clear();
    SpriteSource bad{"broken", 4, 4, std::vector<uint8_t>(3), 0, 0, 0, 0};
    EXPECT_EQ(SpriteAtlas::build("Bad", {bad}), nullptr);
    EXPECT_TRUE(Log::contains("atlas \"Bad\": sprite \"broken\" has a malformed pixel buffer"));
    SpriteSource huge{"huge", 3000, 2, std::vector<uint8_t>(3000 * 2 * 4), 0, 0, 0, 0};
    EXPECT_EQ(SpriteAtlas::build("Huge", {huge}), nullptr);
}

struct Sprites : UiFixture {
    SpriteWidget* sprite(const char* name, int w, int h) {
        auto* s = this->w.create(name, root->node())->add<SpriteWidget>();
        s->setSprite(name);
        s->setSize(w, h);
        return s;
    }
    UiRect drawnBounds() {
        UiRect r{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
        for (const UiQuad& q : ui->buildDrawList().quads)
            for (const vec2& p : q.pos) {
                r.min = glm::min(r.min, p);
                r.max = glm::max(r.max, p);
            }
        return r;
    }
};

TEST_F(Sprites, NativeSizeAndUnknownNames) {
    SpriteWidget* s = sprite("jinbi1", 10, 10);
    EXPECT_EQ(s->nativeSize(), ivec2(108, 60));
    s->snapToNative();
    EXPECT_EQ(ivec2(s->width(), s->height()), ivec2(108, 60));
    s->setSprite("no-such-sprite");
    EXPECT_EQ(s->nativeSize(), ivec2(0));
    EXPECT_TRUE(ui->buildDrawList().quads.empty());
    ui->buildDrawList();
    const auto lines = Log::lines();
    EXPECT_EQ(
        std::count(lines.begin(), lines.end(), "unknown sprite \"no-such-sprite\" in atlas \"UIAtlas\""), 1);
}

TEST_F(Sprites, FilledBarsCoverTheirFill) {
    SpriteWidget* s = sprite("bar_fill", 200, 20);
    s->setKind(SpriteKind::Filled);
    s->setFill(0.5f);
    EXPECT_FLOAT_EQ(s->fill(), 0.5f);
    UiRect r = drawnBounds();
    EXPECT_NEAR(r.min.x, 300.f, 1e-3f);  // 400 - 100
    EXPECT_NEAR(r.max.x, 400.f, 1e-3f);
    s->setInvert(true);
    r = drawnBounds();
    EXPECT_NEAR(r.min.x, 400.f, 1e-3f);
    s->setFillDirection(FillDirection::Vertical);
    s->setInvert(false);
    r = drawnBounds();
    EXPECT_NEAR(r.min.y, 230.f, 1e-3f);
    EXPECT_NEAR(r.max.y, 240.f, 1e-3f);
    s->setFill(7.f);
    EXPECT_FLOAT_EQ(s->fill(), 1.f);
    s->setFill(0.f);
    EXPECT_TRUE(ui->buildDrawList().quads.empty());
}

TEST_F(Sprites, RadialFillSweepsClockwiseFromTheTop) {
    SpriteWidget* s = sprite("stick_ring", 100, 100);
    s->setKind(SpriteKind::Filled);
    s->setFillDirection(FillDirection::Radial360);
    s->setFill(0.25f);
    UiRect r = drawnBounds();  // the top-right quarter
    EXPECT_NEAR(r.min.x, 400.f, 1e-3f);
    EXPECT_NEAR(r.min.y, 240.f, 1e-3f);
    EXPECT_NEAR(r.max.x, 450.f, 1e-3f);
    s->setInvert(true);
    r = drawnBounds();  // counter-clockwise: the top-left quarter
    EXPECT_NEAR(r.max.x, 400.f, 1e-3f);
    EXPECT_NEAR(r.min.x, 350.f, 1e-3f);
    s->setInvert(false);
    s->setFill(0.6f);
    EXPECT_EQ(ui->buildDrawList().quads.size(), 3u);
}

TEST_F(Sprites, SlicedKeepsBordersAndShrinksThemWhenSmall) {
    SpriteWidget* s = sprite("play", 300, 60);
    s->setKind(SpriteKind::Sliced);
    const UiDrawList& dl = ui->buildDrawList();
    ASSERT_EQ(dl.quads.size(), 9u);
    // The bottom-left corner piece keeps the sprite's 20 px border.
    EXPECT_NEAR(dl.quads[0].pos[2].x - dl.quads[0].pos[0].x, 20.f, 1e-3f);
    s->setSize(20, 20);
    const UiRect r = drawnBounds();
    EXPECT_NEAR(r.max.x - r.min.x, 20.f, 1e-3f);
}

}  // namespace
}  // namespace eng::test
