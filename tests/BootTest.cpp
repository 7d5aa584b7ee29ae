// Boots the real game program headless on a data folder and reads which scene it ended in.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/store/KvStore.h"
#include "tests/GameProgram.h"

namespace {

namespace fs = std::filesystem;
using city::test::GameRun;
using city::test::runGame;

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
    const eng::Image img = city::test::readShot(png);
    if (img.empty()) return -1;
    // The bar is what stands out of the picture behind it: the bottom rows against the row just above.
    int lit = 0;
    for (int y = img.h - 8; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const glm::ivec4 p(city::test::pixelFromTop(img, x, y)),
                q(city::test::pixelFromTop(img, x, img.h - 12));
            lit += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60;
        }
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
        GameRun early = runGame("--screenshot " + png + " --frames " + std::to_string(frames) +
                                " --data-dir " + dir.string());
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

// Starts the game with its output in a file; returns the process id, or -1.
pid_t startGame(const std::vector<std::string>& args, const std::string& outFile) {
    std::vector<std::string> all{CITY_GAME_BIN};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

// Waits for pred, checking every few milliseconds; false after the limit.
template <class P>
bool waitFor(P pred, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// SIGINT and SIGTERM end a run as the window's close does: the last frame's destroy steps run, the stores
// are closed (a killed process leaves their write-ahead logs behind), the summary is printed and the exit
// code is 0. A run with no frame limit and a screenshot run of very many frames both stop.
TEST_F(BootFixture, AStopSignalQuitsTheRunInOrder) {
    struct Case {
        int sig;
        std::vector<std::string> args;
    };
    const std::string png = (dir / "shot.png").string();
    const Case cases[] = {
        {SIGTERM, {"--headless"}},
        {SIGINT, {"--headless", "--frames", "100000000"}},
        {SIGTERM, {"--screenshot", png, "--frames", "100000000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + strsignal(c.sig));
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--data-dir", (dir / "data").string()});
        const std::string outFile = (dir / "out.txt").string();
        const pid_t pid = startGame(args, outFile);
        ASSERT_GT(pid, 0);
        // The store opens after the handlers are in place and before the first frame.
        EXPECT_TRUE(waitFor([&] { return fs::exists(dir / "data" / "host.db"); }, std::chrono::seconds(60)));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::kill(pid, c.sig);
        int status = 0;
        const bool ended =
            waitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, std::chrono::seconds(30));
        if (!ended) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
        std::stringstream text;
        text << std::ifstream(outFile).rdbuf();
        const std::string out = text.str();
        ASSERT_TRUE(ended) << "the run went on after the signal\n" << out;
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << out;
        EXPECT_EQ(WEXITSTATUS(status), 0) << out;
        EXPECT_NE(out.find("frames, scene "), std::string::npos) << out;
        for (const char* side : {"prefs.db-wal", "host.db-wal"})
            EXPECT_FALSE(fs::exists(dir / "data" / side)) << side;
        auto host = eng::openSqliteKv((dir / "data" / "host.db").string());
        ASSERT_TRUE(host);
        EXPECT_TRUE(host->has("offerState"));  // what the run stored is there
        if (c.args[0] == "--screenshot") {
            EXPECT_TRUE(fs::exists(png));
        }
    }
}

// The store through the real program: the menu's store button, the hand-gun page's cash button for the
// second copy of the equipped gun, then its upgrade; a later start reads it all back.
TEST_F(BootFixture, StorePurchaseAndUpgradeAreKeptAcrossARestart) {
    fs::create_directories(dir);
    {
        auto prefs = eng::openSqliteKv((dir / "prefs.db").string());
        ASSERT_TRUE(prefs);
        prefs->setInt("firstOpenGameFlag", 1);
        prefs->setInt("handGunNum_0", 1);
        prefs->setInt("handgunIndex", 0);
    }
    ASSERT_EQ(runGame("--headless --frames 60 --data-dir " + dir.string()).code, 0);
    {
        auto host = eng::openSqliteKv((dir / "host.db").string());
        ASSERT_TRUE(host);
        host->setInt("cash", 1000);
    }
    // 800 x 480: one reference unit per pixel from the bottom-left corner; the menu's origin is the centre.
    const fs::path script = dir / "store.script";
    std::ofstream(script) << "400 touch 0 down 75 70\n403 touch 0 up 75 70\n"      // store, on the hand guns
                          << "520 touch 0 down 570 130\n523 touch 0 up 570 130\n"  // the second copy for cash
                          << "600 touch 0 down 696 195\n603 touch 0 up 696 195\n";  // upgrade
    const GameRun run =
        runGame("--headless --frames 680 --script " + script.string() + " --data-dir " + dir.string());
    ASSERT_EQ(run.code, 0) << run.out;
    ASSERT_EQ(runGame("--headless --frames 60 --data-dir " + dir.string()).code, 0);
    auto prefs = eng::openSqliteKv((dir / "prefs.db").string());
    auto host = eng::openSqliteKv((dir / "host.db").string());
    ASSERT_TRUE(prefs && host);
    EXPECT_EQ(prefs->getInt("handGunNum_0", -1), 1) << run.out;
    EXPECT_EQ(prefs->getInt("handGunLevel_0", -1), 1);
    EXPECT_EQ(prefs->getInt("TotalCashSpent", -1), 600);
    EXPECT_EQ(host->getInt("cash", -1), 400);
}

// The colour at (x, y from the top) of a PNG, or all -1 when it cannot be read.
std::array<int, 3> pixelAt(const std::string& png, int x, int y) {
    const eng::Image img = city::test::readShot(png);
    if (img.empty() || x < 0 || y < 0 || x >= img.w || y >= img.h) return {-1, -1, -1};
    const glm::u8vec4 p = city::test::pixelFromTop(img, x, y);
    return {p.r, p.g, p.b};
}

bool orange(const std::array<int, 3>& c) {
    return c[0] > 180 && c[1] > 70 && c[1] < 200 && c[2] < 120;
}

struct ScreenCase {
    int w, h;
    int arrowTaps;     // to the locked gun at index 2
    int goldX, goldY;  // the gold button's centre, from the top
};

// The hand-gun page shot offscreen on an owned and on a locked gun at two screen sizes, into
// build/test/screens/store/; the gold button sits at 0.37 (owned) or 0.27 (locked) of the width from the
// centre, 110 units below it.
TEST_F(BootFixture, HandGunPageScreens) {
    const fs::path out = fs::path(CITY_SCREENS_DIR) / "store";
    fs::create_directories(out);
    // Each run is a full start of the program under the sanitizers: the two screen sizes are split over
    // the owned and the locked gun to keep the test within its time.
    for (ScreenCase c : {ScreenCase{1280, 720, 2, 986, 525}, ScreenCase{800, 480, 0, 696, 350}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " taps " +
                     std::to_string(c.arrowTaps));
        fs::remove_all(dir);
        fs::create_directories(dir);
        {
            auto prefs = eng::openSqliteKv((dir / "prefs.db").string());
            ASSERT_TRUE(prefs);
            prefs->setInt("firstOpenGameFlag", 1);
            prefs->setInt("handGunNum_0", 1);
            prefs->setInt("handgunIndex", 0);
        }
        const float k = static_cast<float>(c.h) / 480.f;
        auto px = [&](float ux, float uy) {
            return std::to_string(static_cast<int>(c.w / 2 + ux * k)) + " " +
                   std::to_string(static_cast<int>(c.h / 2 + uy * k));
        };
        const fs::path script = dir / "screens.script";
        {
            std::ofstream s(script);
            s << "400 touch 0 down " << px(-325, -170) << "\n403 touch 0 up " << px(-325, -170) << "\n";
            for (int t = 0; t < c.arrowTaps; ++t)
                s << 520 + 80 * t << " touch 0 down " << px(50, 20) << "\n"
                  << 523 + 80 * t << " touch 0 up " << px(50, 20) << "\n";
        }
        const fs::path png = out / ("handgun-" + std::string(c.arrowTaps ? "locked-" : "owned-") +
                                    std::to_string(c.w) + "x" + std::to_string(c.h) + ".png");
        const GameRun run = runGame("--frames 760 --screen " + std::to_string(c.w) + "x" +
                                    std::to_string(c.h) + " --script " + script.string() + " --screenshot " +
                                    png.string() + " --data-dir " + dir.string());
        ASSERT_EQ(run.code, 0) << run.out;
        const auto centre = pixelAt(png.string(), c.goldX, c.goldY);
        EXPECT_TRUE(orange(centre)) << centre[0] << "," << centre[1] << "," << centre[2];
    }
}

}  // namespace
