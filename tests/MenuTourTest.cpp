// A scripted tour of the menu by the real game program: the store, one of its tabs, back, the settings
// page and its close, the quit dialog and its Cancel, each step reaching its page and the tour ending on the
// main page with nothing left on the history.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "engine/store/KvStore.h"
#include "tests/GameProgram.h"

namespace {

namespace fs = std::filesystem;

std::string runGame(const std::string& args) {
    return city::test::runGame(args).out;
}

// Taps at pixels of the 800 x 480 screen (from its bottom left) and the back key, by frame.
const char* kTour = R"(# store, the vehicles tab, back, settings, its close, the quit dialog and Cancel
60 touch 0 down 75 70
62 touch 0 up 75 70
200 touch 0 down 550 40
202 touch 0 up 550 40
300 touch 0 down 56 440
302 touch 0 up 56 440
420 touch 0 down 595 70
422 touch 0 up 595 70
500 touch 0 down 672 412
502 touch 0 up 672 412
600 key Back down
602 key Back up
700 touch 0 down 570 190
702 touch 0 up 570 190
)";

struct Stop {
    int frames;
    const char* page;
};

// Runs the tour on a fresh data folder past the first launch, up to each stop in turn, and reads the page
// each run ends on.
void tourTo(std::initializer_list<Stop> stops) {
    const fs::path dir = fs::temp_directory_path() / ("city-tour-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    {
        auto store = eng::openSqliteKv((dir / "data" / "prefs.db").string());
        ASSERT_TRUE(store);
        store->setInt("firstOpenGameFlag", 1);
    }
    const std::string script = (dir / "tour.txt").string();
    std::ofstream(script) << kTour;
    for (const Stop s : stops) {
        SCOPED_TRACE(s.frames);
        const std::string out = runGame("--headless --screen 800x480 --frames " + std::to_string(s.frames) +
                                        " --data-dir " + (dir / "data").string() + " --script " + script);
        EXPECT_NE(out.find("scene MenuSence"), std::string::npos) << out;
        EXPECT_NE(out.find(std::string("game: ") + s.page + "\n"), std::string::npos) << out;
        EXPECT_EQ(out.find("[error]"), std::string::npos) << out;
    }
    fs::remove_all(dir);
}

TEST(MenuTour, TheStoreItsTabAndBack) {
    tourTo({{150, "menu page HANDGUNPAGE, history 1"},
            {260, "menu page VECHICLESPAGE, history 1"},
            {400, "menu page MAINPAGE, history 0"}});
}

TEST(MenuTour, SettingsTheQuitDialogAndTheEndOnTheMainPage) {
    tourTo({{460, "menu page SETTINGPAGE, history 1"},
            {650, "menu page EXITPAGE, history 1"},
            {900, "menu page MAINPAGE, history 0"}});
}

}  // namespace
