// The desktop stand-in host behind the bridge: purchases credited once by the success callback, its own saved
// state across restarts, hearts regained while the game was closed, the server clock, videos, analytics.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>

#include "game/foundation/DesktopHost.h"
#include "game/foundation/tests/FoundationFixture.h"

namespace city::test {
namespace {

namespace fs = std::filesystem;

// Runs the game's static Platform layer against a real DesktopHost whose database and analytics
// log sit in a directory of their own. Tests start a host, move the wall field to pass time, and
// step frames so that queued callbacks arrive. startHost swaps the host but keeps the engine and
// GlobalInf, while restartProcess also replaces the engine and clears the statics. The fixture's
// in-memory store outlives both. The bridge is given a bare pointer to the host, so it is cleared
// before a new host takes over.
class DesktopHostTest : public FoundationTest {
  protected:
    fs::path dir;
    int64_t wall = 1'800'000'000;  // seconds since the epoch, moved by the tests
    std::unique_ptr<DesktopHost> host;

    void SetUp() override {
        FoundationTest::SetUp();
        // The process id and test name keep tests running side by side out of each other's files;
        // a directory left under the same name is emptied next.
        dir = fs::temp_directory_path() / ("dhost_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Purchase successes need a live Platform object in the world to arrive at, so each test
        // begins with one.
        engine->world().create("Platform")->add<Platform>();
    }
    void TearDown() override {
        // Order matters: the bridge lets go of the host first, the host goes while the engine it
        // was built on still exists, and the files are deleted once the host is gone.
        eng::HostBridge::install(nullptr);
        host.reset();
        FoundationTest::TearDown();
        fs::remove_all(dir);
    }
    // Starts (or restarts) the host from its files, as a new process would, and runs the bridge's set-up.
    void startHost(bool sandbox, bool redeliver = false) {
        // The old host is destroyed before host.db is opened again, so the new one starts from
        // what was written to disk and not from the old one's memory.
        eng::HostBridge::install(nullptr);
        host.reset();
        DesktopHost::Options o;
        o.store = eng::openSqliteKv((dir / "host.db").string());
        o.analyticsPath = (dir / "analytics.log").string();
        o.sandboxPurchases = sandbox;
        o.redeliverPurchases = redeliver;
        // The clock reads the field at each call, so a test can change wall and have a running
        // host see the new time without a restart.
        o.wallClock = [this] { return wall; };
        host = std::make_unique<DesktopHost>(*engine, std::move(o));
        eng::HostBridge::install(host.get());
        // Platform's statics are cleared so that init has to fill them from the host. GlobalInf is
        // left alone, so hearts and amounts set by a test are still there after a plain startHost.
        Platform::resetForTest();
        Platform::init();
    }
    // A new process: messages queued in the old one are gone, the game's memory starts blank.
    void restartProcess(bool sandbox, bool redeliver = false) {
        eng::HostBridge::install(nullptr);
        host.reset();
        // The context is unbound before makeEngine replaces the engine, so nothing reaches the old
        // one through it. The new engine gets the same in-memory store, which plays the part of
        // the game's own saved data.
        GameContext::bind(nullptr);
        resetStatics();
        makeEngine();
        engine->world().create("Platform")->add<Platform>();
        startHost(sandbox, redeliver);
    }
    // Edits the host's file while no host runs, as damage on disk would.
    void editHostStore(const std::function<void(eng::KvStore&)>& edit) {
        eng::HostBridge::install(nullptr);
        host.reset();
        auto kv = eng::openSqliteKv((dir / "host.db").string());
        // A failed ASSERT leaves this helper but not the calling test, which goes on with an
        // unedited file.
        ASSERT_TRUE(kv);
        edit(*kv);
    }
    // Opens the file a second time beside any running host, so it sees what the host has already
    // written. A file that fails to open and a missing key both read as an empty string.
    std::string hostString(const char* key) {
        auto kv = eng::openSqliteKv((dir / "host.db").string());
        return kv ? kv->getString(key, "") : "";
    }
    // The host ticks before the engine's frame in each round. Sixty rounds make one second of game
    // time.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            host->tick(*engine);
            engine->runFrame(1.0 / 60);
        }
    }
};

// Since startHost does not clear GlobalInf, the last two checks show that a second start does not
// put the first-run amounts back over 4321 and 77.
TEST_F(DesktopHostTest, FirstRunWalletAndAmountsKeptAcrossRestarts) {
    startHost(false);
    EXPECT_EQ(GlobalInf::cash, DesktopHost::kFirstRunCash);
    EXPECT_EQ(GlobalInf::gold, DesktopHost::kFirstRunGold);
    GlobalInf::cash = 4321;
    StoreDateController::SetCash();
    GlobalInf::gold = 77;
    StoreDateController::SetGold();
    startHost(false);
    EXPECT_EQ(GlobalInf::cash, 4321);
    EXPECT_EQ(GlobalInf::gold, 77);
}

TEST_F(DesktopHostTest, PurchaseIsCreditedOnceOnSuccessAndNeverOnDecline) {
    startHost(false);
    const int cash0 = GlobalInf::cash;
    // A true result means that the request was taken, not that it was paid for; the outcome comes
    // later through the frames.
    EXPECT_TRUE(Platform::callBilling(1));  // asked, declined by the desktop
    frames(5);
    EXPECT_EQ(GlobalInf::cash, cash0);
    EXPECT_EQ(GlobalInf::totalCashEarned, 0);

    // Same files, but this host approves purchases. Item 1 is worth 13000 cash and also turns
    // adverts off.
    startHost(true);
    EXPECT_TRUE(Platform::callBilling(1));
    EXPECT_EQ(GlobalInf::cash, cash0);  // nothing until the callback arrives
    frames(5);
    EXPECT_EQ(GlobalInf::cash, cash0 + 13000);
    EXPECT_EQ(GlobalInf::totalCashEarned, 13000);
    EXPECT_TRUE(Platform::getAdFree());
    frames(5);
    EXPECT_EQ(GlobalInf::cash, cash0 + 13000);  // exactly once
    startHost(true);
    EXPECT_EQ(GlobalInf::cash, cash0 + 13000);  // the host kept it

    // A failed start (wrong id) credits nothing either.
    EXPECT_FALSE(Platform::callBilling(12));
    frames(5);
    EXPECT_EQ(GlobalInf::cash, cash0 + 13000);
}

TEST_F(DesktopHostTest, RedeliveredSuccessIsCreditedOnceAndLogged) {
    // With redelivery on, the success of each order arrives again. The order id is what tells a
    // repeat from a second purchase of the same item.
    startHost(true, true);
    const int cash0 = GlobalInf::cash;
    const int gold0 = GlobalInf::gold;
    EXPECT_TRUE(Platform::callBilling(0));
    EXPECT_TRUE(Platform::callBilling(6));
    frames(3);
    EXPECT_EQ(GlobalInf::cash, cash0 + 5000);
    EXPECT_EQ(GlobalInf::gold, gold0 + 20);
    // Item 0 gives 5000 cash and item 6 gives 20 gold; gold does not count towards the cash total,
    // so it stays at 5000.
    EXPECT_EQ(GlobalInf::totalCashEarned, 5000);
    EXPECT_TRUE(eng::Log::contains("order desktop-1 was credited already"));
    EXPECT_TRUE(eng::Log::contains("order desktop-2 was credited already"));
    startHost(true);
    EXPECT_EQ(GlobalInf::cash, cash0 + 5000);  // the host kept the wallet it credited
    EXPECT_EQ(GlobalInf::gold, gold0 + 20);
}

TEST_F(DesktopHostTest, ApprovedOrderLostWithTheProcessIsDeliveredAtTheNextStart) {
    startHost(true);
    const int cash0 = GlobalInf::cash;
    EXPECT_TRUE(Platform::callBilling(2));  // approved, and the game dies before the callback
    // The approved order survives in the host's file while its queued callback is lost. The wallet
    // must still read cash0 here, because approval alone credits nothing.
    restartProcess(true);
    EXPECT_EQ(GlobalInf::cash, cash0);
    // Setting up billing is what sends the outstanding order again, and the frames then carry it
    // to the game.
    Platform::createBilling();
    frames(3);
    EXPECT_EQ(GlobalInf::cash, cash0 + 30000);
    EXPECT_EQ(GlobalInf::totalCashEarned, 30000);
    Platform::createBilling();  // nothing is left to deliver
    frames(3);
    EXPECT_EQ(GlobalInf::cash, cash0 + 30000);
    // The second createBilling must send nothing at all. Had it sent the order again, the cash
    // would still be right but the duplicate message would be in the log.
    EXPECT_FALSE(eng::Log::contains("credited already"));
}

TEST_F(DesktopHostTest, SuccessWithNoPlatformWaitsForIt) {
    startHost(true);
    const int cash0 = GlobalInf::cash;
    // With the receiver gone the request is still accepted, and the success has to be held back
    // rather than dropped or credited without it.
    engine->world().destroyNow(engine->world().findNode("Platform"));
    EXPECT_TRUE(Platform::callBilling(0));
    frames(5);
    EXPECT_EQ(GlobalInf::cash, cash0);
    engine->world().create("Platform")->add<Platform>();
    frames(2);
    EXPECT_EQ(GlobalInf::cash, cash0 + 5000);
}

TEST_F(DesktopHostTest, DamagedClockKeysWarnReadTheDefaultAndAreRepaired) {
    const std::string nowText = std::to_string(wall);
    // Two days ahead of the clock, 1800172800 against 1800000000, which is further than a saved
    // time is believed.
    const std::string farAhead = std::to_string(wall + 2 * 86400);
    // Subtracting the lowest 64-bit value from the current time would overflow, so it has to be
    // rejected before any arithmetic.
    const std::string lowest = std::to_string(std::numeric_limits<int64_t>::min());
    struct Case {
        const char* key;
        std::function<void(eng::KvStore&)> damage;
    };
    const std::vector<Case> cases = {
        {"lastServerTime", [](eng::KvStore& s) { s.setString("lastServerTime", "12ab"); }},
        {"lastServerTime", [&](eng::KvStore& s) { s.setString("lastServerTime", farAhead); }},
        {"lastServerTime", [](eng::KvStore& s) { s.setInt("lastServerTime", 5); }},
        {"hartTimerStart", [](eng::KvStore& s) { s.setString("hartTimerStart", "soon"); }},
        {"hartTimerStart", [&](eng::KvStore& s) { s.setString("hartTimerStart", lowest); }},
        {"hartTimerStart", [&](eng::KvStore& s) { s.setString("hartTimerStart", farAhead); }},
        {"offerStart", [&](eng::KvStore& s) { s.setString("offerStart", lowest); }},
        {"offerStart", [&](eng::KvStore& s) { s.setString("offerStart", ""); }},
    };
    // Each case begins with empty files, so damage or a repair from the case before cannot affect
    // it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        fs::remove_all(dir);
        fs::create_directories(dir);
        startHost(false);
        // Starts the offer so that its key holds a real start time before the damage is done.
        Platform::startTimeLimitedOffer();
        editHostStore(c.damage);
        // Cleared after the damage so that the warning found below can only come from the restart
        // that reads the key.
        eng::Log::clear();
        startHost(false);
        EXPECT_TRUE(eng::Log::contains(std::string("\"") + c.key + "\" is damaged")) << c.key;
        const std::string key = c.key;
        if (key == "lastServerTime") {
            // A saved time too far ahead is dropped, even though the clock otherwise refuses to go
            // back; keeping it would hold the server time two days in the future.
            EXPECT_EQ(Platform::getServerTime(), wall);
            EXPECT_EQ(hostString("lastServerTime"), nowText);
        } else if (key == "hartTimerStart") {
            EXPECT_EQ(hostString("hartTimerStart"), nowText);  // the timer runs again from now
            GlobalInf::gameLevel = 5;
            GlobalInf::hartCount = GlobalInf::preHartCount = 0;
            // 600 seconds are two periods of 300, so a timer restarted at the current time gives
            // exactly 2 hearts.
            wall += 600;
            Platform::CountHarts();
            EXPECT_EQ(GlobalInf::hartCount, 2);
            // Put back so that the next cases still match nowText and farAhead, which were built
            // from the first value of wall.
            wall -= 600;
        } else {
            EXPECT_EQ(Platform::remainLimitedTime, 0);  // the offer reads as over
            Platform::startTimeLimitedOffer();
            // The restart makes the remaining time be read again from the new saved start: the
            // full 48 hours, 172800 seconds.
            startHost(false);
            EXPECT_EQ(Platform::remainLimitedTime, 172800);
        }
    }
}

TEST_F(DesktopHostTest, HeartsRegainedWhileClosedAreCountedOnce) {
    startHost(false);
    // The heart limit is the level plus 3, here 8, so it does not cut short the counts below.
    GlobalInf::gameLevel = 5;
    GlobalInf::hartCount = GlobalInf::preHartCount = 1;
    Platform::ResetHartTimeCount();
    host.reset();  // the game closes
    eng::HostBridge::install(nullptr);
    // 720 seconds hold two whole periods of 300 and 120 seconds of a third, which leaves 180 until
    // the next heart.
    wall += 2 * 300 + 120;
    startHost(false);
    EXPECT_EQ(Platform::getRemainHartTime(), 120);
    EXPECT_EQ(Platform::GetRemainHartCountTime(), 180);
    Platform::CountHarts();
    EXPECT_EQ(GlobalInf::hartCount, 3);
    Platform::CountHarts();
    EXPECT_EQ(GlobalInf::hartCount, 3);
    // The host has saved how many hearts were counted, so a restart does not hand out the same two
    // again.
    startHost(false);
    Platform::CountHarts();
    EXPECT_EQ(GlobalInf::hartCount, 3);
    EXPECT_EQ(Platform::getRemainHartTime(), 120);  // the period in progress goes on
    // 120 seconds already run plus 180 complete the third period and give one more heart.
    wall += 180;
    Platform::CountHarts();
    EXPECT_EQ(GlobalInf::hartCount, 4);
}

TEST_F(DesktopHostTest, ADamagedHeartCountReadsInRange) {
    for (int saved : {INT32_MAX, -9}) {
        SCOPED_TRACE(saved);
        {
            // The inner block closes this handle before the host opens the file.
            auto kvs = eng::openSqliteKv((dir / "host.db").string());
            ASSERT_TRUE(kvs);
            kvs->setInt("hartsCounted", saved);
        }
        startHost(false);
        eng::Log::clear();
        GlobalInf::gameLevel = 3;
        GlobalInf::hartCount = GlobalInf::preHartCount = 2;
        Platform::CountHarts();  // must not overflow
        // At level 3 the limit is 6. The maximum int added to 2 would overflow, so the sum is held
        // at 6, while a negative count adds nothing and leaves 2.
        EXPECT_EQ(GlobalInf::hartCount, saved > 0 ? 6 : 2);
        EXPECT_TRUE(eng::Log::contains("\"hartsCounted\" is " + std::to_string(saved)));
    }
}

// The start-up load with the host, every hearts-related value at the int maximum: no overflow, all in range.
TEST_F(DesktopHostTest, StartUpWithValuesAtTheIntMaximum) {
    {
        auto kvs = eng::openSqliteKv((dir / "host.db").string());
        ASSERT_TRUE(kvs);
        kvs->setInt("hartsCounted", INT32_MAX);
    }
    // These keys belong to the game's own store, while hartsCounted above is in the host's file;
    // the load has to limit both.
    for (const char* key : {"GameLevel", "HartCount", "GameState"}) store->setInt(key, INT32_MAX);
    startHost(false);
    StoreDateController::InitDate();
    EXPECT_EQ(GlobalInf::gameLevel, StoreDateController::kMaxGameLevel);
    EXPECT_EQ(GlobalInf::hartCount, StoreDateController::kMaxGameLevel + 3);
    EXPECT_EQ(GlobalInf::gameState, StoreDateController::kMaxGameState);
    // The limits apply to the values in memory. The saved numbers stay as they were found.
    for (const char* key : {"GameLevel", "HartCount", "GameState"}) EXPECT_EQ(store->getInt(key, 0), INT32_MAX);
}

TEST_F(DesktopHostTest, ServerClockNeverGoesBack) {
    startHost(false);
    const int64_t t0 = Platform::getServerTime();
    EXPECT_EQ(t0, wall);
    wall -= 5000;  // the user sets the clock back
    EXPECT_EQ(Platform::getServerTime(), t0);
    // The latest time given out is saved as well, so a restart with the clock set back still
    // answers t0.
    startHost(false);
    EXPECT_EQ(Platform::getServerTime(), t0);
    // Once the wall clock passes the latest time given out, the answer follows it again.
    wall = t0 + 10;
    EXPECT_EQ(Platform::getServerTime(), t0 + 10);
}

TEST_F(DesktopHostTest, OfferRunsFortyEightHoursFromTheFirstLaunch) {
    startHost(false);
    EXPECT_EQ(Platform::internaleGetRemainLimitedTime(), 0);  // never started
    Platform::startTimeLimitedOffer();
    wall += 3600;
    startHost(false);
    EXPECT_EQ(Platform::remainLimitedTime, 172800 - 3600);
    EXPECT_TRUE(Platform::limitedTimeOfferFlag);
    // Completing the offer ends it for good, although 47 of its 48 hours are left.
    Platform::completeCurrentTimeLimitedOffer();
    startHost(false);
    EXPECT_FALSE(Platform::limitedTimeOfferFlag);
}

TEST_F(DesktopHostTest, DailyBonusStreak) {
    startHost(false);
    EXPECT_EQ(Platform::getDailyBonusDay(), 0);
    Platform::setDailyBounsDay();
    EXPECT_EQ(Platform::getDailyBonusDay(), -1);  // given today
    EXPECT_FALSE(Platform::canShowDailyBonus());
    // The streak index runs from 0 to 6 and wraps: the seventh day after the first gives 7 % 7 =
    // 0.
    for (int day = 1; day <= 7; ++day) {
        wall += 86400;
        EXPECT_EQ(Platform::getDailyBonusDay(), day % 7);
        Platform::setDailyBounsDay();
    }
    // The last bonus had index 0, so an unbroken streak would now give 1. Getting 0 shows that the
    // gap started it over.
    wall += 2 * 86400;  // a missed day
    EXPECT_EQ(Platform::getDailyBonusDay(), 0);
}

TEST_F(DesktopHostTest, RewardedVideoCompletesAfterAFewSeconds) {
    startHost(false);
    EXPECT_FALSE(Platform::CheckAdsCanShow());
    frames(150);  // 2.5 s
    EXPECT_TRUE(GlobalInf::onFetchCompletedFlag);
    EXPECT_TRUE(Platform::CheckAdsCanShow());
    Platform::internalShowKestuAds();
    frames(120);  // 2 s: still playing
    EXPECT_FALSE(GlobalInf::onPlayCompletedFlag);
    // 90 more frames bring the playing time to 3.5 seconds, past the end of the video.
    frames(90);
    EXPECT_TRUE(GlobalInf::onPlayCompletedFlag);
    EXPECT_FALSE(Platform::CheckAdsCanShow());  // the next one is fetched again later
}

TEST_F(DesktopHostTest, AnalyticsAreJsonLines) {
    startHost(false);
    Platform::flurryEvent_onTaskStart(5, 2);
    Platform::flurryEvent_onMoreGameClick();
    // The log is read while the host is still running, so each event must reach the file as it is
    // sent. Starting the host adds no line of its own.
    std::ifstream in(dir / "analytics.log");
    std::string line;
    std::vector<nlohmann::json> lines;
    while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "flurryEvent_onTaskStart");
    EXPECT_EQ(lines[0]["args"], nlohmann::json::array({5, 2}));
    EXPECT_EQ(lines[1]["args"], nlohmann::json::array());
}

TEST_F(DesktopHostTest, QuitAndUnknownMethods) {
    startHost(false);
    // Calls the host directly, past Platform, to see the raw answer: a known name with the wrong
    // number of arguments is answered just like an unknown one.
    EXPECT_EQ(host->handle("noSuchMethod", {}).kind(), eng::HostValue::Kind::Unknown);
    EXPECT_EQ(host->handle("callBilling", {}).kind(), eng::HostValue::Kind::Unknown);  // wrong arity
    Platform::quitGame();
    EXPECT_TRUE(engine->quitAsked());
}

}  // namespace
}  // namespace city::test
