// Boots the real game program headless on a data folder and reads which scene it ended in.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include "engine/store/KvStore.h"

namespace {

namespace fs = std::filesystem;

struct GameRun {
    int code = -1;
    std::string out;
};

GameRun runGame(const std::string& args) {
    std::string cmd = std::string(CITY_GAME_BIN) + " " + args + " 2>&1";
    GameRun r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 256> buf{};
    while (std::fgets(buf.data(), buf.size(), p)) r.out += buf.data();
    int status = ::pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

struct BootFixture : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("city-boot-" + std::to_string(::getpid()));
    void SetUp() override { fs::remove_all(dir); }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(BootFixture, FirstLaunchGoesToTheCityAndALaterOneToTheMenu) {
    GameRun first = runGame("--headless --frames 300 --data-dir " + dir.string());
    EXPECT_EQ(first.code, 0);
    EXPECT_NE(first.out.find("scene Trivanes"), std::string::npos) << first.out;
    // Every class the shipped scenes name is linked into the program.
    EXPECT_EQ(first.out.find("unknown component type"), std::string::npos) << first.out;

    {
        auto store = eng::openSqliteKv((dir / "prefs.db").string());
        ASSERT_TRUE(store);
        store->setInt("firstOpenGameFlag", 1);
    }
    GameRun later = runGame("--headless --frames 300 --data-dir " + dir.string());
    EXPECT_EQ(later.code, 0);
    EXPECT_NE(later.out.find("scene MenuSence"), std::string::npos) << later.out;
}

// Pixels of the bottom eight rows (where the city's loading bar sits) that are not black.
int barPixels(const std::string& png) {
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(png.c_str(), &w, &h, &n, 3);
    if (!px) return -1;
    int lit = 0;
    for (int y = h - 8; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3;
            const unsigned char* p = px + at;
            lit += p[0] + p[1] + p[2] > 60;
        }
    stbi_image_free(px);
    return lit;
}

TEST_F(BootFixture, FirstLaunchCarriesTheLoadingBarIntoTheCityAndHandsItOver) {
    GameRun run = runGame("--headless --frames 300 --data-dir " + dir.string());
    EXPECT_EQ(run.code, 0);
    EXPECT_NE(run.out.find("scene Trivanes"), std::string::npos) << run.out;

    // The first frames of the city draw its bar across the bottom of the screen...
    const std::string png = (dir / "shot.png").string();
    bool inCity = false;
    for (int frames = 10; frames <= 100 && !inCity; frames += 10) {
        fs::remove_all(dir);
        GameRun early = runGame("--screenshot " + png + " --frames " + std::to_string(frames) + " --data-dir " +
                                dir.string());
        ASSERT_EQ(early.code, 0) << early.out;
        inCity = early.out.find("scene Trivanes") != std::string::npos;
    }
    ASSERT_TRUE(inCity);
    EXPECT_GT(barPixels(png), 50);

    // ...and once it is full it is gone.
    fs::remove_all(dir);
    GameRun late = runGame("--screenshot " + png + " --frames 300 --data-dir " + dir.string());
    ASSERT_EQ(late.code, 0);
    EXPECT_NE(late.out.find("scene Trivanes"), std::string::npos) << late.out;
    EXPECT_EQ(barPixels(png), 0);
}

TEST_F(BootFixture, NoHostRunsTheSameBoot) {
    GameRun r = runGame("--headless --no-host --frames 300 --data-dir " + dir.string());
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("scene Trivanes"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(dir / "host.db"));
}

}  // namespace
