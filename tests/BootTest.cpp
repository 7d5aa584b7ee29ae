// Boots the real game program headless on a data folder and reads which scene it ended in.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/store/KvStore.h"

namespace {

namespace fs = std::filesystem;

struct GameRun {
    int code = -1;
    std::string out;
};

GameRun runGame(const std::string& args) {
    std::string cmd = std::string(CITY_GAME_BIN) + " " + args + " 2>/dev/null";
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

    {
        auto store = eng::openSqliteKv((dir / "prefs.db").string());
        ASSERT_TRUE(store);
        store->setInt("firstOpenGameFlag", 1);
    }
    GameRun later = runGame("--headless --frames 300 --data-dir " + dir.string());
    EXPECT_EQ(later.code, 0);
    EXPECT_NE(later.out.find("scene MenuSence"), std::string::npos) << later.out;
}

TEST_F(BootFixture, NoHostRunsTheSameBoot) {
    GameRun r = runGame("--headless --no-host --frames 300 --data-dir " + dir.string());
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("scene Trivanes"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(dir / "host.db"));
}

}  // namespace
