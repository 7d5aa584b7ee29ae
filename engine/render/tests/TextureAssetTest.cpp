// Procedural textures by resource path: the file's picture (base, checks, bands), one shared texture per
// path, and a bad file named with its reason.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureAsset.h"
#include "engine/scene/Resources.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// Gives each test a fresh folder as the only resource root and an empty cache. The roots and the
// cache belong to the process, so TearDown resets both before the folder is deleted.
struct TextureFiles : ::testing::Test {
    fs::path root = fs::temp_directory_path() / ("texture_asset_test-" + std::to_string(::getpid()));
    std::vector<std::string> oldRoots;
    void SetUp() override {
        Log::setEcho(false);
        oldRoots = res().roots();
        fs::remove_all(root);
        fs::create_directories(root / "Tex");
        // The picture is 8 by 4: red, with blue checks of 2 pixels and a green band from 0.75 to 1
        // of the height, which is row 3 alone.
        std::ofstream(root / "Tex/shirt.tex.json")
            << R"({"size": [8, 4], "colour": [1, 0, 0, 1], "checks": {"colour": [0, 0, 1, 1], "cell": 2},
                  "bands": [{"from": 0.75, "to": 1, "colour": [0, 1, 0, 1]}]})";
        res().setRoots({root.string()});
        // Otherwise a texture cached under the same path by an earlier test could be returned
        // without reading this file.
        res().clearCache();
    }
    void TearDown() override {
        res().setRoots(oldRoots);
        res().clearCache();
        fs::remove_all(root);
    }
    // Rows follow one another with four bytes per pixel. In an 8 wide texture, (1, 3) starts at
    // byte (3 * 8 + 1) * 4 = 100. The caller must keep x and y inside the picture.
    static glm::u8vec4 px(const Texture& t, int x, int y) {
        const auto& p = t.pixels();
        const size_t i =
            (static_cast<size_t>(y) * static_cast<size_t>(t.width()) + static_cast<size_t>(x)) * 4;
        return {p[i], p[i + 1], p[i + 2], p[i + 3]};
    }
};

TEST_F(TextureFiles, APathGivesItsPictureOnceShared) {
    auto* a = dynamic_cast<Texture*>(res().loadByKey("asset", "Tex/shirt", typeid(Texture)));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->width(), 8);
    EXPECT_EQ(a->height(), 4);
    EXPECT_EQ(px(*a, 0, 0), glm::u8vec4(255, 0, 0, 255)) << "base";
    // Pixel (2, 0) is one cell to the right of the corner and (0, 2) one cell along the other
    // axis. Either single step switches from the base to the check colour.
    EXPECT_EQ(px(*a, 2, 0), glm::u8vec4(0, 0, 255, 255)) << "the second cell of the first row";
    EXPECT_EQ(px(*a, 0, 2), glm::u8vec4(0, 0, 255, 255)) << "the first cell of the second row";
    // This pixel lies in a blue cell as well, so green here also shows that bands are laid over
    // the checks.
    EXPECT_EQ(px(*a, 1, 3), glm::u8vec4(0, 255, 0, 255)) << "the band over the bottom quarter";
    EXPECT_EQ(res().loadByKey("asset", "Tex/shirt", typeid(Texture)), a) << "one texture per path";
    EXPECT_EQ(res().pathOf(a), "Tex/shirt");
}

TEST_F(TextureFiles, ABadFileIsRefusedWithItsReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // Each text breaks one rule: the root must be an object, sizes must not be zero, a colour
    // needs more than two numbers, checks need a cell size and a band needs its end.
    for (Case c : {Case{R"([1, 2])", "not a JSON object"}, Case{R"({"size": [0, 4]})", "\"size\""},
                   Case{R"({"colour": [1, 0]})", "\"colour\""},
                   Case{R"({"checks": {"colour": [1, 1, 1, 1]}})", "\"checks\""},
                   Case{R"({"bands": [{"from": 0, "colour": [1, 1, 1, 1]}]})", "\"bands\""}}) {
        std::string err;
        EXPECT_FALSE(TextureAsset::parse(c.text, "Tex/bad", err)) << c.text;
        EXPECT_NE(err.find(c.reason), std::string::npos) << c.text << " -> " << err;
    }
    // The same kind of mistake through the full loading path, where the failure shows as a null
    // result and a higher error count instead of a returned reason.
    std::ofstream(root / "Tex/bad.tex.json") << R"({"size": [2]})";
    const int before = Log::errorCount();
    EXPECT_EQ(res().loadByKey("asset", "Tex/bad", typeid(Texture)), nullptr);
    EXPECT_GT(Log::errorCount(), before);
}

}  // namespace
}  // namespace eng
