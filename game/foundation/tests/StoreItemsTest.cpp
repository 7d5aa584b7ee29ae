// Store entries, mission scores, daily tasks and outfits.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Rnd.h"
#include "game/foundation/tests/FoundationFixture.h"

namespace city::test {
namespace {

using S = StoreDateController;

// Three entries in each list, so index 0 to 2 is the gun's level and the value read back shows
// which level was used. The maximum of 1000 lies above the default reserve of 900, so the cap
// stays out of play unless a test lowers it.
ItemGunInfo pistol() {
    ItemGunInfo g;
    g.gunInfo.maxBulletNum = 1000;
    g.accuracyLevelList = {0.5f, 0.6f, 0.7f};
    g.damageLevelList = {10.f, 12.f, 15.f};
    g.bulletNumLevelList = {8, 10, 12};
    g.shotIntervalLevelList = {0.5f, 0.4f, 0.3f};
    g.reloadLevelList = {2.f, 1.5f, 1.f};
    return g;
}

// The maximum health is the same at every level, so a repair price depends only on the price and
// health passed in, while the other lists differ by level and reveal which one was picked.
ItemCarInfo car(int price, int maxHealth = 1000) {
    ItemCarInfo c;
    c.carPrise = price;
    c.maxSpeedLevelList = {100.f, 110.f, 120.f};
    c.brakeForceLevelList = {10.f, 11.f, 12.f};
    c.maxSteerAngleLevelList = {30.f, 31.f, 32.f};
    c.maxSpeedSteerAngleLevelList = {10.f, 11.f, 12.f};
    c.maxHealthLevelList = {maxHealth, maxHealth, maxHealth};
    return c;
}

using StoreItems = FoundationTest;

TEST_F(StoreItems, GunNeverBoughtLoadsLevelZeroAndFullReserve) {
    ItemGunInfo g = pistol();
    S::GetHandGunInfo(g, 0);
    EXPECT_EQ(g.gunInfo.level, 0);
    EXPECT_EQ(g.gunNum, 0);
    EXPECT_EQ(g.gunInfo.restBulletNum, 900);
    EXPECT_FLOAT_EQ(g.gunInfo.damage, 10.f);
    EXPECT_FALSE(g.buyFlag);
    // Loading with nothing saved must not write the default: the reserve of 900 is below the cap
    // of 1000, so no key appears.
    EXPECT_FALSE(store->has("handGunBulletNum_0"));

    // A cap at or below the reserve lowers it and stores the lowered value.
    ItemGunInfo small = pistol();
    small.gunInfo.maxBulletNum = 300;
    S::GetMachineGunInfo(small, 2);
    EXPECT_EQ(small.gunInfo.restBulletNum, 300);
    EXPECT_EQ(store->getInt("machineGunBulletNum_2", 0), 300);
}

// The cap applies from a reserve equal to it: only then is the capped reserve stored.
TEST_F(StoreItems, AmmunitionCapBoundary) {
    struct Case {
        int maxBulletNum, rest;
        bool stored;
    };
    for (const Case& c : {Case{899, 899, true}, Case{900, 900, true}, Case{901, 900, false}}) {
        SCOPED_TRACE(c.maxBulletNum);
        // Clears what the previous case stored. Without it the second case would start from the
        // 899 saved by the first instead of the default 900.
        store->eraseAll();
        ItemGunInfo g = pistol();
        g.gunInfo.maxBulletNum = c.maxBulletNum;
        S::GetHandGunInfo(g, 4);  // the reserve reads its default, 900
        EXPECT_EQ(g.gunInfo.restBulletNum, c.rest);
        EXPECT_EQ(store->has("handGunBulletNum_4"), c.stored);
        // The fallback of -1 can't be a real reserve, so it tells a missing key from a stored
        // number.
        EXPECT_EQ(store->getInt("handGunBulletNum_4", -1), c.stored ? c.rest : -1);
    }
}

TEST_F(StoreItems, SavedLevelPicksTheStatsAndABadLevelIsClamped) {
    ItemGunInfo g = pistol();
    // Level and count go to the store first, because the load takes both from there. Level 2 then
    // selects the last entry of each list, and a count of 3 sets the buy flag.
    S::SetHandGunLevel(1, 2);
    S::SetHandGunNum(1, 3);
    S::GetHandGunInfo(g, 1);
    EXPECT_EQ(g.gunInfo.level, 2);
    EXPECT_FLOAT_EQ(g.gunInfo.accuracy, 0.7f);
    EXPECT_EQ(g.gunInfo.bulletNum, 12);
    EXPECT_FLOAT_EQ(g.gunInfo.reloadTime, 1.f);
    EXPECT_TRUE(g.buyFlag);

    // One level too high and one too low: 7 is read as 2, giving speed 120, and -3 as 0, giving
    // speed 100.
    for (int bad : {7, -3}) {
        SCOPED_TRACE(bad);
        S::SetCarLevel(0, bad);
        ItemCarInfo c = car(1000);
        S::GetCarInfo(c, 0);
        // Read as the nearest level the lists hold, with one warning for the key; the saved level itself is
        // left alone.
        EXPECT_EQ(c.carLevel, bad > 0 ? 2 : 0);
        // The text names 7 on both passes. On the -3 pass it is the line logged by the first pass
        // that matches, so the log has to survive between passes.
        EXPECT_TRUE(eng::Log::contains("\"carLevel_0\" is 7"));
        EXPECT_FLOAT_EQ(c.carInfo.maxSpeed, bad > 0 ? 120.f : 100.f);
        EXPECT_EQ(store->getInt("carLevel_0", 0), bad);
    }
}

TEST_F(StoreItems, UnlockRules) {
    struct Case {
        int unlockByLevel, gameLevel, copies;
        bool collectionDone, unlocked;
    };
    // An item opens once the game level reaches its unlock level, or when a copy is owned, as in
    // {4, 3, 1}. With 99 a copy is not enough, as {99, 0, 2} shows: there the finished collection
    // opens it, or a game level of 99.
    const std::vector<Case> cases = {
        {99, 0, 0, true, true}, {99, 0, 0, false, false}, {99, 0, 2, false, false}, {99, 99, 0, false, true},
        {4, 4, 0, false, true}, {4, 3, 0, false, false},  {4, 3, 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.unlockByLevel << " " << c.gameLevel << " " << c.copies);
        GlobalInf::gameLevel = c.gameLevel;
        GlobalInf::collectHandGunDoneFlag = GlobalInf::collectCarDoneFlag = c.collectionDone;
        // Written for every case, zero included, so copies from an earlier row don't linger in the
        // store.
        S::SetHandGunNum(0, c.copies);
        S::SetCarNum(0, c.copies);
        ItemGunInfo g = pistol();
        g.unlockByLevel = c.unlockByLevel;
        S::GetHandGunInfo(g, 0);
        EXPECT_EQ(g.unlockFlag, c.unlocked);
        ItemCarInfo k = car(100);
        k.unlockByLevel = c.unlockByLevel;
        S::GetCarInfo(k, 0);
        EXPECT_EQ(k.unlockFlag, c.unlocked);
    }
}

TEST_F(StoreItems, RepairPrice) {
    struct Case {
        const char* what;
        int price, health, maxHealth, index;
        bool gold;
        int expected;
    };
    // The expected prices fit a fifth of the car's price times the missing share of health: 10000
    // / 5 * 500 / 1000 = 1000. With the gold flag or a price of 0 the full repair counts as 5000,
    // so half health costs 2500. A stored health of 0 is taken as 10, hence 2000 * 990 / 1000 =
    // 1980.
    const std::vector<Case> cases = {
        {"full health", 10000, 1000, 1000, 0, false, 0},
        {"half health", 10000, 500, 1000, 0, false, 1000},
        {"gold flag", 100, 500, 1000, 0, true, 2500},
        {"price 0", 0, 500, 1000, 0, false, 2500},
        {"index 5 is free", 10000, 500, 1000, 5, false, 0},
        {"stored health 0 reads 10", 10000, 0, 1000, 1, false, 1980},
        {"zero maximum health repairs for nothing", 10000, 500, 0, 1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Must come before the load, which reads the health from the store and works out the
        // repair price from it.
        S::SetCarHealthNum(c.index, c.health);
        ItemCarInfo k = car(c.price, c.maxHealth);
        k.carGoldFlag = c.gold;
        S::GetCarInfo(k, c.index);
        EXPECT_EQ(k.repairePrise, c.expected);
    }
    // Health above the maximum is lowered in memory only.
    S::SetCarHealthNum(2, 5000);
    ItemCarInfo k = car(100);
    S::GetCarInfo(k, 2);
    EXPECT_EQ(k.carInfo.restHealthVal, 1000);
    EXPECT_EQ(store->getInt("carHealthNum_2", 0), 5000);
}

TEST_F(StoreItems, SaveAndReloadAList) {
    std::vector<ItemGunInfo> guns(3, pistol());
    guns[1].gunInfo.level = 1;
    guns[1].gunNum = 2;
    guns[1].gunInfo.restBulletNum = 77;
    S::SetMachineGunInfoList(guns);
    // Fresh guns, so a matching level, count or reserve can only have come from the store.
    std::vector<ItemGunInfo> loaded(3, pistol());
    S::GetMachineGunInfoList(loaded);
    EXPECT_EQ(loaded[1].gunInfo.level, 1);
    EXPECT_EQ(loaded[1].gunNum, 2);
    EXPECT_EQ(loaded[1].gunInfo.restBulletNum, 77);
    // Damage follows from the reloaded level: level 1 selects the second list entry, 12.
    EXPECT_FLOAT_EQ(loaded[1].gunInfo.damage, 12.f);
    EXPECT_EQ(loaded[0].gunNum, 0);
}

TEST_F(StoreItems, MissionScoreKey) {
    TaskInfo t;
    t.taskMode = GAMEMODE::GUNKILLING;
    t.taskLevel = 2;
    t.taskIndex = 0;
    // The key joins mode name, level and index with underscores, so changing it would orphan
    // scores already saved.
    EXPECT_EQ(S::TaskScoreKey(t), "GUNKILLING_2_0");
    t.highestScore = 42;
    S::SetTaskHighestScore(t);
    // Zeroed so that the 42 below has to be read back from the store.
    t.highestScore = 0;
    S::GetTaskHighestScore(t);
    EXPECT_EQ(t.highestScore, 42);
    t.taskMode = GAMEMODE::ROBMOTOR;
    t.taskIndex = 3;
    EXPECT_EQ(S::TaskScoreKey(t), "ROBMOTOR_2_3");
}

TEST_F(StoreItems, OutfitFlags) {
    S::SetClothBuyFlag({1, 0, 1, 0, 0});
    // Five flags are written as six fields, each closed by a bar, yet reading gives back five.
    EXPECT_EQ(store->getString("ClothBuyFlag"), "1|0|1|0|0|0|");
    EXPECT_EQ(S::GetClothBuyFlag(), (std::vector<int>{1, 0, 1, 0, 0}));
    store->erase("ClothBuyFlag");
    // With no saved string the first outfit counts as owned and the others don't.
    EXPECT_EQ(S::GetClothBuyFlag(), (std::vector<int>{1, 0, 0, 0, 0}));
}

TEST_F(StoreItems, NewDayDrawsThreeDistinctTasksAndZeroesTheCounters) {
    // Counters and completion flags start non-zero, in memory and for kills also in the store, so
    // the reset has something to clear in both places.
    GlobalInf::dailyKillNum = 5;
    GlobalInf::dailyDriveDis = 3.f;
    GlobalInf::dailyTaskCompleteIndex = {1, 1, 1};
    S::SetDailyKillNum(5);
    S::ResetDailyTask();
    EXPECT_EQ(GlobalInf::dailyKillNum, 0);
    EXPECT_FLOAT_EQ(GlobalInf::dailyDriveDis, 0.f);
    EXPECT_EQ(store->getInt("DailyKillNum", -1), 0);
    EXPECT_EQ(GlobalInf::dailyTaskCompleteIndex, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(store->getString("DailyTaskCompleteNum"), "0|0|0|");
    // The drawn tasks are random, so the saved string is compared with the list in memory rather
    // than with fixed numbers.
    EXPECT_EQ(store->getString("DailyTaskIndex"), S::JoinIntList(GlobalInf::dailyTaskIndex));

    // Over many draws: always distinct, line 0 never kind 8, every kind reachable on lines 1 and 2.
    eng::rnd().seed(7);
    // Collects the kinds seen at position 0 apart from those at positions 1 and 2, since their
    // ranges differ.
    std::set<int> line0, line12;
    for (int i = 0; i < 2000; ++i) {
        auto r = S::GetRandomArray(3, 9);
        // Stops the test on a wrong size, before r[0] to r[2] are read.
        ASSERT_EQ(r.size(), 3u);
        EXPECT_TRUE(r[0] != r[1] && r[1] != r[2] && r[0] != r[2]);
        for (int k : r) ASSERT_TRUE(k >= 0 && k <= 8);
        line0.insert(r[0]);
        line12.insert(r[1]);
        line12.insert(r[2]);
    }
    EXPECT_EQ(line0.count(8), 0u);
    // Kinds 0 to 7 have all turned up at position 0. The later positions together must show all
    // nine, 8 included.
    EXPECT_EQ(line0.size(), 8u);
    EXPECT_EQ(line12.size(), 9u);
}

TEST_F(StoreItems, SameDayResumesTodaysTasks) {
    // With no saved task list, resuming falls back to kinds 0, 1 and 2.
    store->erase("DailyTaskIndex");
    S::ResumeDailyTask();
    EXPECT_EQ(GlobalInf::dailyTaskIndex, (std::vector<int>{0, 1, 2}));
    S::SetDailyTimeSpent(120);
    S::SetPrefString("DailyTaskIndex", "4|8|1|");
    // Only one flag is saved for three tasks; the missing ones are filled with 0, giving {1, 0,
    // 0}.
    S::SetPrefString("DailyTaskCompleteNum", "1|");
    S::ResumeDailyTask();
    EXPECT_EQ(GlobalInf::dailyPlayTime, 120);
    EXPECT_EQ(GlobalInf::dailyTaskIndex, (std::vector<int>{4, 8, 1}));
    EXPECT_EQ(GlobalInf::dailyTaskCompleteIndex, (std::vector<int>{1, 0, 0}));
}

}  // namespace
}  // namespace city::test
