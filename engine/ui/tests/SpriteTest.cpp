/*
 * Checks sprites all the way from the packed picture to the drawn quads. The first tests look
 * inside atlases built in memory; the file tests write a small atlas to a scratch folder, read it
 * back whole or damaged, and let the Ui service find it through the asset roots. The last group
 * shows one SpriteWidget per test and measures the quads from buildDrawList, in screen pixels with
 * y growing upwards. Messages are part of the results, so several tests clear the log before the
 * step they check.
 */
#include <unistd.h>

#include <filesystem>

#include "engine/render/Image.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/Resources.h"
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
    // Lookup must tell "Car0" from "car0": both spellings are in use as separate names.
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
    // These sizes matter beyond the atlas: a widget's native size comes from them, as the jinbi1
    // check further down shows with 108 by 60.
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
        // The top row comes from uv.max.y, not uv.min.y: the sprite's upper edge has the larger y
        // on screen but the smaller row in the texture. A sprite starting at row 10 of a 256 row
        // texture has uv.max.y = 10/256.
        const int y0 = static_cast<int>(info->uv.max.y * static_cast<float>(t.h));
        // Counts pixels whose alpha, the fourth of the four bytes per pixel, is above 128.
        int opaque = 0;
        for (int y = y0; y < y0 + info->h; ++y)
            for (int x = x0; x < x0 + info->w; ++x)
                opaque += t.rgba[(static_cast<size_t>(y) * t.w + x) * 4 + 3] > 128;
        // At least a twentieth must be covered: for the 62 by 62 doctor that is 3844 / 20, so more
        // than 192 pixels.
        EXPECT_GT(opaque, info->w * info->h / 20) << n;
    }
}

TEST(SpriteAtlasBuild, RefusesWhatCannotBePacked) {
    Log::setEcho(false);
    Log::clear();
    // 4 by 4 pixels at four bytes each need 64 bytes; the buffer has 3.
    SpriteSource bad{"broken", 4, 4, std::vector<uint8_t>(3), 0, 0, 0, 0};
    EXPECT_EQ(SpriteAtlas::build("Bad", {bad}), nullptr);
    EXPECT_TRUE(Log::contains("atlas \"Bad\": sprite \"broken\" has a malformed pixel buffer"));
    // The buffer has the right length here, so it is the 3000 pixel width that gets refused.
    SpriteSource huge{"huge", 3000, 2, std::vector<uint8_t>(3000 * 2 * 4), 0, 0, 0, 0};
    EXPECT_EQ(SpriteAtlas::build("Huge", {huge}), nullptr);
}

// Joins the log into one text, both for searching across lines and for printing when a check
// fails.
std::string logText() {
    std::string all;
    for (const std::string& l : Log::lines()) all += l + "\n";
    return all;
}

// A scratch folder of this process, emptied before and after.
struct AtlasFiles : ::testing::Test {
    // The process id keeps test runs going on at the same time out of each other's folder.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("city-atlas-" + std::to_string(::getpid()));
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        // A run that was killed may have left files under the same id; removing a folder that
        // doesn't exist is no error.
        std::filesystem::remove_all(dir);
    }
    void TearDown() override {
        // The roots are shared state that outlives the test, and one test points them into the
        // folder deleted next.
        res().setRoots({});
        std::filesystem::remove_all(dir);
    }
    // Two sprites that differ in size, pixels and borders, so that mixing them up shows. The
    // border patterns 1, 0, 1, 0 and 0, 2, 0, 2 also reveal a swap between the two directions.
    std::shared_ptr<SpriteAtlas> small() {
        SpriteSource a{"a", 3, 2, std::vector<uint8_t>(3 * 2 * 4, 200), 1, 0, 1, 0};
        SpriteSource b{"b", 5, 7, std::vector<uint8_t>(5 * 7 * 4), 0, 2, 0, 2};
        // The cast wraps at 256: byte 36 is 252, byte 37 is 3. As 7 and 256 share no factor, all
        // 140 bytes differ, and a shifted or swapped pixel can't go unnoticed.
        for (size_t i = 0; i < b.rgba.size(); ++i) b.rgba[i] = static_cast<uint8_t>(i * 7);
        return SpriteAtlas::build("Small", {a, b});
    }
    // The files are named after the atlas, with Small.png lying next to this table.
    std::string table() const { return (dir / "Small.json").string(); }
    // Replaces the first match only. A failed ASSERT leaves this helper, not the test that called
    // it.
    void rewrite(const std::string& from, const std::string& to) {
        std::string text;
        ASSERT_TRUE(readTextFile(table(), text));
        const size_t at = text.find(from);
        // Stops here if the written format no longer contains the text; otherwise a case would
        // pass or fail on an undamaged table.
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        ASSERT_TRUE(writeTextFile(table(), text));
    }
};

TEST_F(AtlasFiles, ReadBackGivesTheSameSpritesAndPixelsAndTheSameBytesAgain) {
    auto atlas = small();
    ASSERT_NE(atlas, nullptr);
    std::string err;
    // SetUp removed the folder, so writing has to create it.
    ASSERT_TRUE(atlas->writeFiles(dir.string(), err)) << err;
    auto back = SpriteAtlas::readFiles(table());
    ASSERT_NE(back, nullptr) << logText();
    EXPECT_EQ(back->name(), "Small");
    EXPECT_EQ(back->names(), atlas->names());
    EXPECT_EQ(back->texture().rgba, atlas->texture().rgba);
    for (const std::string& n : atlas->names()) {
        const SpriteInfo *x = atlas->find(n), *y = back->find(n);
        EXPECT_EQ(glm::ivec4(x->x, x->y, x->w, x->h), glm::ivec4(y->x, y->y, y->w, y->h)) << n;
        EXPECT_EQ(glm::ivec4(x->borderLeft, x->borderBottom, x->borderRight, x->borderTop),
                  glm::ivec4(y->borderLeft, y->borderBottom, y->borderRight, y->borderTop))
            << n;
        // Compared without tolerance: a trip through the files may not shift a texture coordinate
        // at all.
        EXPECT_EQ(x->uv.min, y->uv.min) << n;
        EXPECT_EQ(x->uv.max, y->uv.max) << n;
    }
    // A bake that changes nothing writes the same files.
    std::string png1, table1, png2, table2;
    // Both files are read before the next write, which goes to the same paths and replaces them.
    ASSERT_TRUE(readTextFile((dir / "Small.png").string(), png1) && readTextFile(table(), table1));
    ASSERT_TRUE(back->writeFiles(dir.string(), err)) << err;
    ASSERT_TRUE(readTextFile((dir / "Small.png").string(), png2) && readTextFile(table(), table2));
    EXPECT_EQ(png1, png2);
    EXPECT_EQ(table1, table2);
#ifdef CITY_UI_TEST_RENDER
    // A compressed picture saved over the baked one reads the same.
    const UiTexture& t = atlas->texture();
    const Image img{t.w, t.h, t.rgba};
    ASSERT_TRUE(img.writePng((dir / "Small.png").string(), err)) << err;
    ASSERT_TRUE(readTextFile((dir / "Small.png").string(), png2));
    // Shows that the picture on disk really is another encoding; without this, equal pixels below
    // would prove nothing.
    EXPECT_NE(png1, png2);
    auto again = SpriteAtlas::readFiles(table());
    ASSERT_NE(again, nullptr) << logText();
    EXPECT_EQ(again->texture().rgba, t.rgba);
#endif
}

TEST_F(AtlasFiles, DamagedFilesAreRefusedNamingTheFile) {
    struct Case {
        const char* what;
        const char* from;  // text of the written table replaced by to
        const char* to;
        const char* says;
    };
    // Each entry breaks one rule of the format. For "size disagrees" the table claims a width of
    // 128 while the picture stays 64 wide; for "not json" the doubled brace fails on the first
    // line, hence the ":1:" in the message.
    const Case cases[] = {
        {"sprite outside", "\"x\": 2", "\"x\": 2000", "lies outside the"},
        {"negative size", "\"w\": 3", "\"w\": -3", "lies outside the"},
        {"missing border", "\"border\"", "\"borders\"", "four borders"},
        {"picture elsewhere", "\"Small.png\"", "\"../Small.png\"", "beside the table"},
        {"missing picture", "\"Small.png\"", "\"Other.png\"", "Other.png: atlas picture cannot be read"},
        {"size disagrees", "\"w\": 64,", "\"w\": 128,", "its table"},
        {"not json", "{", "{{", "Small.json:1:"},
        {"another kind", "\"atlas\"", "\"scene\"", "not an atlas sprite table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string err;
        // Writes both files anew for each case, so damage from the one before doesn't carry over.
        ASSERT_TRUE(small()->writeFiles(dir.string(), err)) << err;
        rewrite(c.from, c.to);
        // Comes after the writing, so the messages searched below are those of the read.
        Log::clear();
        EXPECT_EQ(SpriteAtlas::readFiles(table()), nullptr);
        EXPECT_NE(logText().find(c.says), std::string::npos) << logText();
        // The dot lets either Small.json or Small.png satisfy this, as some faults concern the
        // table and others the picture.
        EXPECT_NE(logText().find("Small."), std::string::npos) << "names the file: " << logText();
    }
    std::filesystem::remove_all(dir);
    EXPECT_EQ(SpriteAtlas::readFiles(table()), nullptr);
    EXPECT_TRUE(Log::contains(table() + ": atlas sprite table cannot be read"));
}

TEST_F(AtlasFiles, TheUiServiceReadsAtlasesFromTheAssetRootsAndSaysWhenOneIsMissing) {
    std::string err;
    // The atlas goes into the atlas folder below a root, not into the root itself.
    ASSERT_TRUE(small()->writeFiles((dir / "baked" / Ui::kAtlasFolder).string(), err)) << err;
    Engine e;
    Ui* ui = e.addModule(std::make_unique<Ui>(e));
    // Set after the service was made: it has to consult the roots when an atlas is asked for, not
    // when it is constructed. The "src" folder is never created here, so a root that doesn't exist
    // must not get in the way.
    res().setRoots({(dir / "baked").string(), (dir / "src").string()});
    const SpriteAtlas* a = ui->atlas("Small");
    ASSERT_NE(a, nullptr) << logText();
    EXPECT_NE(a->find("b"), nullptr);
    // The same pointer comes back, so callers asking again share one atlas.
    EXPECT_EQ(ui->atlas("Small"), a);

    EXPECT_EQ(ui->atlas("UIAtlas"), nullptr);
    // Asked twice on purpose: the miss has to be reported once, not on each request.
    EXPECT_EQ(ui->atlas("UIAtlas"), nullptr);
    const auto lines = Log::lines();
    const auto missing = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("UI atlas \"UIAtlas\" is not in the baked tree") != std::string::npos &&
               l.find("citybake assets") != std::string::npos;
    });
    EXPECT_EQ(missing, 1) << logText();
}

struct Sprites : UiFixture {
    SpriteWidget* sprite(const char* name, int w, int h) {
        // this-> is needed because the width parameter w hides the fixture's world.
        auto* s = this->w.create(name, root->node())->add<SpriteWidget>();
        s->setSprite(name);
        s->setSize(w, h);
        return s;
    }
    UiRect drawnBounds() {
        // Starts as an inside-out box so that the first corner sets both ends. With nothing drawn
        // it stays infinite, and the range checks on it fail.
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
    // 10 by 10 differs from the native size, so the snap below has a visible effect.
    SpriteWidget* s = sprite("jinbi1", 10, 10);
    EXPECT_EQ(s->nativeSize(), ivec2(108, 60));
    s->snapToNative();
    EXPECT_EQ(ivec2(s->width(), s->height()), ivec2(108, 60));
    s->setSprite("no-such-sprite");
    EXPECT_EQ(s->nativeSize(), ivec2(0));
    EXPECT_TRUE(ui->buildDrawList().quads.empty());
    // Builds a second time, as the next frame would, to show that the unknown name is logged once
    // and not per build.
    ui->buildDrawList();
    const auto lines = Log::lines();
    EXPECT_EQ(
        std::count(lines.begin(), lines.end(), "unknown sprite \"no-such-sprite\" in atlas \"UIAtlas\""), 1);
}

TEST_F(Sprites, FilledBarsCoverTheirFill) {
    // Centred on (400, 240), the full bar spans x 300 to 500 and y 230 to 250.
    SpriteWidget* s = sprite("bar_fill", 200, 20);
    s->setKind(SpriteKind::Filled);
    s->setFill(0.5f);
    EXPECT_FLOAT_EQ(s->fill(), 0.5f);
    UiRect r = drawnBounds();
    EXPECT_NEAR(r.min.x, 300.f, 1e-3f);  // 400 - 100
    EXPECT_NEAR(r.max.x, 400.f, 1e-3f);
    // Inverted, the fill grows from the right end: 400 to 500.
    s->setInvert(true);
    r = drawnBounds();
    EXPECT_NEAR(r.min.x, 400.f, 1e-3f);
    s->setFillDirection(FillDirection::Vertical);
    // Undone before measuring, or the vertical fill would take the upper half, 240 to 250, instead
    // of the lower.
    s->setInvert(false);
    r = drawnBounds();
    EXPECT_NEAR(r.min.y, 230.f, 1e-3f);
    EXPECT_NEAR(r.max.y, 240.f, 1e-3f);
    // Values outside 0 to 1 are clamped, so 7 reads back as 1.
    s->setFill(7.f);
    EXPECT_FLOAT_EQ(s->fill(), 1.f);
    // An empty bar yields no quads at all, not quads of zero width.
    s->setFill(0.f);
    EXPECT_TRUE(ui->buildDrawList().quads.empty());
}

TEST_F(Sprites, RadialFillSweepsClockwiseFromTheTop) {
    // The full square spans x 350 to 450 and y 190 to 290, with the sweep's centre at (400, 240).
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
    // One quad per quarter that the sweep enters: 0.6 of a turn is 2.4 quarters, two whole and one
    // partial.
    EXPECT_EQ(ui->buildDrawList().quads.size(), 3u);
}

TEST_F(Sprites, SlicedKeepsBordersAndShrinksThemWhenSmall) {
    SpriteWidget* s = sprite("play", 300, 60);
    s->setKind(SpriteKind::Sliced);
    const UiDrawList& dl = ui->buildDrawList();
    // Three columns by three rows. Asserted rather than expected because the next check indexes
    // into the list.
    ASSERT_EQ(dl.quads.size(), 9u);
    // The bottom-left corner piece keeps the sprite's 20 px border.
    EXPECT_NEAR(dl.quads[0].pos[2].x - dl.quads[0].pos[0].x, 20.f, 1e-3f);
    // The 20 px left border alone would use up the whole width, so the borders have to shrink for
    // the pieces to stay within the sprite's 20 px.
    s->setSize(20, 20);
    const UiRect r = drawnBounds();
    EXPECT_NEAR(r.max.x - r.min.x, 20.f, 1e-3f);
}

}  // namespace
}  // namespace eng::test
