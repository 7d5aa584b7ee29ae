// The real game program on the baked city with a returning player's save: the back key opens the pause
// page, the next press resumes, and the run ends normally. The presses come after the city's opening reveal
// (about half a second after the loading scene hands over), while which the back key is ignored.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/store/KvStore.h"
#include "tests/GameProgram.h"

namespace {

namespace fs = std::filesystem;
using city::test::GameRun;
using city::test::runGame;

// The pixel at (x, y) from the top left of a PNG, as r + g + b; -1 when it cannot be read.
int brightness(const std::string& png, int x, int y) {
    const eng::Image img = city::test::readShot(png);
    if (img.empty()) return -1;
    const glm::u8vec4 p = city::test::pixelFromTop(img, x, y);
    return p.r + p.g + p.b;
}

struct HudRun : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("city-hud-run-" + std::to_string(::getpid()));
    std::string script = (dir / "back.txt").string();
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
        {
            // A player past the first launch.
            auto store = eng::openSqliteKv((dir / "prefs.db").string());
            ASSERT_TRUE(store);
            store->setInt("firstOpenGameFlag", 1);
        }
        std::ofstream(script) << "88 key Back down\n90 key Back up\n148 key Back down\n150 key Back up\n";
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string args(int frames) const {
        return "--frames " + std::to_string(frames) + " --scene Trivanes --script " + script +
               " --data-dir " + dir.string();
    }
};

TEST_F(HudRun, TheBackKeyPausesAndResumesTheCity) {
    const GameRun run = runGame("--headless " + args(200));
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("game: 200 frames, scene Trivanes"), std::string::npos) << run.out;

    // Drawn offscreen: the pause panel covers the middle of the screen between the two presses.
    const std::string paused = (dir / "paused.png").string(), resumed = (dir / "resumed.png").string();
    ASSERT_EQ(runGame("--screenshot " + paused + " " + args(120)).code, 0);
    ASSERT_EQ(runGame("--screenshot " + resumed + " " + args(180)).code, 0);
    // The pause button's white bars at (370, 210) of the HUD: hidden under the page, back after resuming.
    const int bx = 400 + 370 - 8, by = 240 - 210;
    EXPECT_LT(brightness(paused, bx, by), 400) << "the HUD's controls are hidden under the pause page";
    EXPECT_GT(brightness(resumed, bx, by), 600) << "the HUD is back";
}

}  // namespace
