#include <gtest/gtest.h>

#include <filesystem>

#include "programs/AppFlags.h"
#include "programs/GameMain.h"

namespace city {
namespace {

TEST(AppFlags, ParsesValuesAndRejectsBadOnes) {
    struct Case {
        std::vector<const char*> argv;
        bool ok;
    };
    const Case cases[] = {
        {{"game", "--headless", "--frames", "120"}, true},
        {{"game", "--screen", "1280x720"}, true},
        {{"game", "--screen", "1280"}, false},
        {{"game", "--frames", "-3"}, false},
        {{"game", "--frames"}, false},
        {{"game", "--bogus"}, false},
        {{"game", "--seed", "12x"}, false},
    };
    for (const auto& c : cases) {
        std::string err;
        auto o = parseFlags(static_cast<int>(c.argv.size()), c.argv.data(), err);
        EXPECT_EQ(o.has_value(), c.ok) << c.argv.back() << " " << err;
    }
    std::string err;
    const char* small[] = {"game", "--small-phone"};
    auto o = parseFlags(2, small, err);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->screenW, 480);
    EXPECT_EQ(o->screenH, 320);
    EXPECT_EQ(o->memoryMB, 400);
    EXPECT_FLOAT_EQ(o->dpi, 160.f);
}

TEST(AppFlags, HelpListsEveryFlag) {
    std::string h = helpText("game");
    for (const auto& f : flagTable()) EXPECT_NE(h.find(f.name), std::string::npos) << f.name;
}

TEST(GameProgram, HeadlessRunWithADataDirExitsZero) {
    auto dir = std::filesystem::temp_directory_path() / ("city-app-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::string d = dir.string();
    const char* argv[] = {"game", "--headless", "--frames", "120", "--data-dir", d.c_str()};
    EXPECT_EQ(gameMain(6, argv), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "prefs.db"));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace city
