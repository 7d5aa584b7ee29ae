/*
 * Checks the flag parser directly and the whole program by calling gameMain in this process with a
 * built argv. The program tests judge a run by its exit code, its captured output and the files it
 * leaves. They work in temporary directories named after the process id, emptied before use, so
 * each starts without an earlier run's save. Stores the tests open themselves are closed before
 * the program or the clean-up touches their files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/store/KvStore.h"
#include "engine/store/SqliteKv.h"

#include "programs/AppFlags.h"
#include "programs/GameMain.h"

namespace city {
namespace {

TEST(AppFlags, ParsesValuesAndRejectsBadOnes) {
    struct Case {
        std::vector<const char*> argv;
        bool ok;
    };
    // The refused rows are half a size, a negative count, a missing value, an unknown flag and a
    // number with trailing text: "12x" starts with digits, yet the whole word must parse.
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
    // One flag sets screen size, memory and dpi together, with no other flag given.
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
    // Walks the parser's own table, so a flag added there without help text fails here by name.
    for (const auto& f : flagTable()) EXPECT_NE(h.find(f.name), std::string::npos) << f.name;
}

// A first launch runs headless to its end in the city, with a healthy save that has not yet been marked as past
// the first launch, and the host's offer started.
TEST(GameProgram, HeadlessRunWithADataDirExitsZero) {
    auto dir = std::filesystem::temp_directory_path() / ("city-app-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::string d = dir.string();
    const std::string prefs = (dir / "prefs.db").string();
    const char* argv[] = {"game", "--headless", "--frames", "120", "--data-dir", d.c_str()};
    testing::internal::CaptureStdout();
    EXPECT_EQ(gameMain(6, argv), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("game: 120 frames, scene Trivanes\n"), std::string::npos) << out;
    EXPECT_FALSE(std::filesystem::exists(prefs + ".damaged"));
    {
        // The inner scope closes both stores before the directory is removed.
        auto store = eng::openSqliteKv(prefs);
        ASSERT_TRUE(store);
        EXPECT_FALSE(store->has("firstOpenGameFlag")) << "the first-launch tutorial has not ended";
        auto host = eng::openSqliteKv((dir / "host.db").string());
        ASSERT_TRUE(host);
        EXPECT_TRUE(host->has("offerStart")) << "the first launch starts the offer";
    }
    std::filesystem::remove_all(dir);
}

// A save this user may not open stops the start with the file named, and the save is left where it is.
TEST(GameProgram, SaveThatCannotBeOpenedStopsTheStartNamingTheFile) {
    auto dir = std::filesystem::temp_directory_path() / ("city-app-locked-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string prefs = (dir / "prefs.db").string();
    {
        auto store = eng::openSqliteKv(prefs);
        ASSERT_TRUE(store);
        // A value to recognise the save by: the last read defaults to 0, so getting 2 proves the
        // file was neither replaced nor emptied.
        store->setInt("GameLevel", 2);
    }
    std::string d = dir.string();
    const char* argv[] = {"game", "--headless", "--frames", "5", "--data-dir", d.c_str()};
    // The fault is matched by file name and held in static state, so it is cleared right after the
    // run; the test itself reopens prefs.db below.
    eng::SqliteKv::setOpenFaultsForTest({{"prefs.db", eng::SqliteKv::OpenFault::CantOpen}});
    testing::internal::CaptureStderr();
    const int code = gameMain(6, argv);
    const std::string err = testing::internal::GetCapturedStderr();
    eng::SqliteKv::setOpenFaultsForTest({});
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.find("cannot open " + prefs), std::string::npos) << err;
    EXPECT_NE(err.find("To fix it"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(prefs + ".damaged"));
    auto store = eng::openSqliteKv(prefs);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("GameLevel", 0), 2);
    store.reset();
    std::filesystem::remove_all(dir);
}

TEST(AppFlags, RenderingFlagsAreBuilt) {
    for (const auto& f : flagTable()) {
        std::string n = f.name;
        if (n == "--screenshot" || n == "--script" || n == "--screen") {
            EXPECT_TRUE(f.built) << n;
        }
    }
}

// TearDown runs even when an ASSERT ends a test early, so the directory is removed either way.
struct ProgramRun : ::testing::Test {
    std::filesystem::path dir;
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("city-app-run-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string path(const char* name) const { return (dir / name).string(); }
};

TEST_F(ProgramRun, ScreenshotWritesThePictureOfTheLastFrame) {
    std::string png = path("shot.png"), data = path("data");
    // There is no --headless here, because a picture has to be drawn. The data directory does not
    // exist yet when the program starts.
    const char* argv[] = {"game", "--screenshot", png.c_str(), "--frames", "3", "--screen", "320x200", "--data-dir", data.c_str()};
    ASSERT_EQ(gameMain(9, argv), 0);
    ASSERT_TRUE(std::filesystem::exists(png));
    std::ifstream in(png, std::ios::binary);
    char magic[8] = {};
    in.read(magic, 8);
    // A PNG file starts with one non-text byte followed by the letters PNG, hence the offset of 1.
    // A short file leaves zeros in the buffer and fails the comparison.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

TEST_F(ProgramRun, ScriptQuitsAndBadScriptsNameTheLine) {
    std::string good = path("good.txt"), bad = path("bad.txt"), data = path("data");
    // Each temporary stream is closed at the end of its statement, so the script is fully written
    // before gameMain reads it.
    std::ofstream(good) << "3 key Back down\n4 key Back up\n5 quit\n";
    std::ofstream(bad) << "3 key Back down\n4 key Banana up\n";
    const char* run[] = {"game", "--headless", "--script", good.c_str(), "--data-dir", data.c_str()};
    EXPECT_EQ(gameMain(6, run), 0);  // ends at the quit line, not after forever
    const char* fail[] = {"game", "--headless", "--script", bad.c_str(), "--data-dir", data.c_str()};
    testing::internal::CaptureStderr();
    // A bad script exits with 2, while a save that cannot be opened exits with 1.
    EXPECT_EQ(gameMain(6, fail), 2);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(bad + ":2: unknown key \"Banana\""), std::string::npos) << err;
}

}  // namespace
}  // namespace city
