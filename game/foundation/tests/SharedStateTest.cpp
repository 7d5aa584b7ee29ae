// The program's set-up of the foundation, the quit flush, and the scene holders of the shared records.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/scene/Resources.h"
#include "engine/scene/Scenes.h"
#include "game/foundation/DesktopHost.h"
#include "game/foundation/FoundationServices.h"
#include "game/foundation/NPCGenerateInfoList.h"
#include "game/foundation/TaskRewardInfoList.h"
#include "game/foundation/tests/FoundationFixture.h"

namespace city::test {
namespace {

namespace fs = std::filesystem;

// Gives each test a directory of its own with a scenes folder, so a test can write scene files,
// point the resource roots there and load them as the program would. The services tests keep the
// host's file in the same directory, so a second start sees what the first one saved. The quit
// tests work through the fixture's engine and store: they set shared fields, call quit, run one
// frame and then look at the store.
class SharedState : public FoundationTest {
  protected:
    fs::path dir;
    void SetUp() override {
        FoundationTest::SetUp();
        dir = fs::temp_directory_path() / ("shared_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "scenes");
    }
    void TearDown() override {
        // The resource roots and cache are global and outlive the test, so they are emptied before
        // the directory goes; otherwise a later test could be served a scene of the same name from
        // here.
        eng::res().setRoots({});
        eng::res().clearCache();
        FoundationTest::TearDown();
        fs::remove_all(dir);
    }
};

TEST_F(SharedState, ServicesInstallTheDesktopHostOrNone) {
    {
        auto s = FoundationServices::start(*engine, {dir.string(), false, true, {}});
        ASSERT_TRUE(s && s->host());
        EXPECT_EQ(eng::HostBridge::current(), s->host());
        Platform::init();
        EXPECT_EQ(GlobalInf::cash, DesktopHost::kFirstRunCash);
        EXPECT_TRUE(fs::exists(dir / "host.db"));
    }
    // Leaving the block destroys the services, which must take back both global pointers; one left
    // behind would point at a destroyed object.
    EXPECT_EQ(eng::HostBridge::current(), nullptr);
    EXPECT_EQ(GameContext::engine(), nullptr);

    // Platform::init already ran in the first half, so its state is reset before the second. With
    // the second option true no host is installed, and cash reads -1 instead of the first-run
    // amount.
    Platform::resetForTest();
    auto s = FoundationServices::start(*engine, {dir.string(), true, false, {}});
    ASSERT_TRUE(s);
    EXPECT_EQ(s->host(), nullptr);
    Platform::init();
    EXPECT_EQ(GlobalInf::cash, -1);
}

// A test pilot drives the host's server clock; a later start on a clock an hour earlier keeps the saved time.
TEST_F(SharedState, ServicesPassTheWallClockToTheHost) {
    // The clock lambda captures this variable by reference, so adding 90 here moves the host's
    // time to 1'900'000'090 without any waiting.
    int64_t now = 1'900'000'000;
    {
        auto s = FoundationServices::start(*engine, {dir.string(), false, false, [&now] { return now; }});
        ASSERT_TRUE(s && s->host());
        EXPECT_EQ(s->host()->serverTime(), now);
        now += 90;
        EXPECT_EQ(s->host()->serverTime(), 1'900'000'090);
    }
    // The new clock reads 1'899'996'490, an hour before the last time the first host gave out. The
    // second host starts on the same directory and must still answer 1'900'000'090, so server time
    // does not run backwards across a restart.
    now = 1'900'000'090 - 3600;
    auto s = FoundationServices::start(*engine, {dir.string(), false, false, [&now] { return now; }});
    ASSERT_TRUE(s && s->host());
    EXPECT_EQ(s->host()->serverTime(), 1'900'000'090);
}

TEST_F(SharedState, OrderlyQuitKeepsTheRunStatistics) {
    engine->world().create("Platform")->add<Platform>();
    StoreDateController::InitDate();
    GlobalInf::totalKillNum = 12;
    GlobalInf::dailyDriveDis = 2.5f;
    engine->quit();
    // The quit is carried out by the next frame, so the store is checked after it.
    engine->runFrame(1.0 / 60);
    ASSERT_TRUE(engine->finished());
    EXPECT_EQ(store->getInt("TotalKill", 0), 12);
    EXPECT_FLOAT_EQ(store->getFloat("DailyDriveDis", 0.f), 2.5f);
}

// Quitting in the city adds the play time since it was last counted, once; quitting in the menu adds none.
TEST_F(SharedState, OrderlyQuitInTheCityAddsThePlayTimeOnce) {
    std::ofstream(dir / "scenes/BuildList.json") << R"({"scenes":["Trivanes","MenuSence"]})";
    for (const char* name : {"Trivanes", "MenuSence"})
        std::ofstream(dir / "scenes" / (std::string(name) + ".json"))
            << R"({"format":1,"kind":"scene","name":")" << name << R"(","nodes":[]})";
    eng::res().setRoots({dir.string()});
    for (const bool city : {true, false}) {
        SCOPED_TRACE(city ? "city" : "menu");
        // InitDate loads once per process and a finished engine cannot go on, so each pass starts
        // from fresh statics, an empty store and a new engine.
        resetStatics();
        store->eraseAll();
        makeEngine();
        auto* scenes = engine->addModule(std::make_unique<eng::Scenes>(*engine));
        ASSERT_TRUE(scenes->readBuildList());
        ASSERT_TRUE(scenes->activateNow(city ? "Trivanes" : "MenuSence"));
        engine->world().create("Platform")->add<Platform>();
        store->setInt("TotalTimeSpent", 100);
        store->setInt("DailyTimeSpent", 10);
        StoreDateController::InitDate();
        StoreDateController::ResumeDailyTask();
        GlobalInf::startGameTime = 1;
        for (int i = 0; i < 330; ++i) engine->runFrame(1.0 / 60);  // 5.5 s: the quit frame stays in second 5
        const int now = static_cast<int>(engine->time().now());
        ASSERT_GE(now, 4);
        engine->quit();
        engine->runFrame(1.0 / 60);
        ASSERT_TRUE(engine->finished());
        // After 330 frames the clock stands at 5.5 s and now is 5. Counting from second 1 gives 4
        // seconds in the city, so the totals become 104 and 14; in the menu they stay 100 and 10.
        const int played = city ? now - 1 : 0;
        EXPECT_EQ(store->getInt("TotalTimeSpent", 0), 100 + played);
        EXPECT_EQ(store->getInt("DailyTimeSpent", 0), 10 + played);
    }
}

// Without InitDate the shared counters do not hold the saved progress. A flush at this point would
// replace the 30 kills with a number that never came from the store.
TEST_F(SharedState, QuitBeforeTheLoadWritesNothing) {
    store->setInt("TotalKill", 30);
    engine->world().create("Platform")->add<Platform>();
    engine->quit();
    engine->runFrame(1.0 / 60);
    EXPECT_EQ(store->getInt("TotalKill", 0), 30);
}

TEST_F(SharedState, RecordHoldersLoadFromTheSceneAndKeepTheFirstInstance) {
    std::ofstream(dir / "scenes/Registry.json") << R"({"format":1,"kind":"scene","name":"Registry","nodes":[
      {"id":1,"name":"Registry","comps":[
        {"id":2,"type":"NPCGenerateInfoList","f":{"infoList":[
          {"aiInfo":[{"typeIndex":"POLICE1_HG","level":2,"standFlag":false}],"rate":[40],"sumAttackAIRate":40}]}},
        {"id":3,"type":"TaskRewardInfoList","f":{"taskRewardList":[
          {"cashOneStar":100,"cashTwoStar":200,"cashThreeStar":300,"firstGold":5,"threeStarGold":2,"kitRate":10,
           "itemList":[{"itemType":"CAR","index":1,"rate":50}]}],"carName":["A","B"]}}]}]})";
    std::ofstream(dir / "scenes/BuildList.json") << R"({"scenes":["Registry"]})";
    eng::res().setRoots({dir.string()});
    auto* scenes = engine->addModule(std::make_unique<eng::Scenes>(*engine));
    ASSERT_TRUE(scenes->readBuildList());
    ASSERT_TRUE(scenes->activateNow("Registry"));
    ASSERT_TRUE(NPCGenerateInfoList::instance);
    ASSERT_EQ(NPCGenerateInfoList::instance->infoList.size(), 1u);
    EXPECT_EQ(NPCGenerateInfoList::instance->infoList[0].aiInfo[0].typeIndex, NPCTYPE::POLICE1_HG);
    ASSERT_TRUE(TaskRewardInfoList::instance);
    const TaskRewardInfo& r = TaskRewardInfoList::instance->taskRewardList.at(0);
    EXPECT_EQ(r.cashThreeStar, 300);
    EXPECT_EQ(r.itemList.at(0).itemType, ITEMTYPE::CAR);
    EXPECT_EQ(TaskRewardInfoList::instance->carName.at(1), "B");
    EXPECT_EQ(eng::Log::errorCount(), 0);

    // The first holder owns the instance: adding a second does not replace it, and destroying the
    // second must not clear it. Once the owner is destroyed the instance is empty, and clearing
    // the scene does the same for the reward holder.
    auto* first = NPCGenerateInfoList::instance.get();
    auto* second = engine->world().create("Other")->add<NPCGenerateInfoList>();
    EXPECT_EQ(NPCGenerateInfoList::instance.get(), first);
    second->Destroy();
    EXPECT_EQ(NPCGenerateInfoList::instance.get(), first);
    first->Destroy();
    EXPECT_FALSE(NPCGenerateInfoList::instance);
    engine->world().clearScene();
    EXPECT_FALSE(TaskRewardInfoList::instance);
}

}  // namespace
}  // namespace city::test
