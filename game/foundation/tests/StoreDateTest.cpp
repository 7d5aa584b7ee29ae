// Saved progress: every key with its spelling, type and default, written through at once and read back after
// the store is reopened; the load into the shared state; the run-statistics flush; damaged values.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <variant>

#include "game/foundation/tests/FoundationFixture.h"

namespace city::test {
namespace {

using S = StoreDateController;
namespace fs = std::filesystem;

// The str overloads turn what a getter returns into text, so that one table can hold expected
// values of different types. This one serves counts, indices and levels.
std::string str(int v) {
    return std::to_string(v);
}
std::string str(float v) {
    // A stream drops trailing zeros, so 12.5f gives "12.5" and 1.f gives "1", as the table spells
    // them; std::to_string would give "12.500000".
    std::ostringstream o;
    o << v;
    return o.str();
}
std::string str(bool v) {
    // Flags are compared as words although the store holds them as ints. This keeps a row readable
    // where the stored number and the flag have opposite meanings.
    return v ? "true" : "false";
}
std::string str(const std::vector<int>& v) {
    // Uses the program's own joining, which puts a bar after each piece: {1, 0, 1} becomes
    // "1|0|1|".
    return S::JoinIntList(v);
}

// Runs the once-per-process load again, as a new process would.
void reload() {
    // InitDate does nothing while this flag is set. Clearing it repeats the load but does not
    // clear GlobalInf, so a test that must rule out leftovers resets the shared state itself.
    S::initFlag = false;
    S::InitDate();
}
// The four Ads flags are loaded by Platform::init and not by InitDate, and that load has a
// once-only guard of its own.
void reloadPlatform() {
    Platform::isInit = false;
    Platform::init();
}

// One saved key with a way to write it and a way to read it back. The read runs twice: on an
// emptied store, where it must give def, and after the write and a reopening of the store, where
// it must give written. The two texts have to differ, or a write that got lost would go unnoticed.
struct KeyCase {
    const char* key;
    // Flags count as i: NewUser has type i although its texts are "false" and "true".
    char type;  // i, f or s: what the store must hold
    std::string def;
    std::string written;
    std::function<void()> write;
    std::function<std::string()> read;
};

// Builds the task whose score is kept under mode, level and index: gunKill(2, 0) belongs to the
// key GUNKILLING_2_0. The score stays 0 unless given, so a reader that finds nothing cannot pass
// with a leftover value.
TaskInfo gunKill(int level, int index, int score = 0) {
    TaskInfo t;
    t.taskMode = GAMEMODE::GUNKILLING;
    t.taskLevel = level;
    t.taskIndex = index;
    t.highestScore = score;
    return t;
}

// The rows that the key table is checked against. Keys are spelled exactly as they are stored, odd
// spellings such as TotalKillCityzens included, because a corrected spelling would no longer find
// existing progress. Keys with a number at the end are tried with item 3. A new saved key needs a
// row here, or the comparison with the table fails.
std::vector<KeyCase> keyCases() {
    // Keys that later parts of the game read directly: the default comes from the key table.
    auto pref = [](const char* k) { return [k] { return str(S::GetSavedInt(k)); }; };
    return {
        {"handgunIndex", 'i', "-1", "4", [] { S::SetHandGunIndex(4); },
         [] { return str(S::GetHandGunIndex()); }},
        {"machinegunIndex", 'i', "-1", "2", [] { S::SetMachineGunIndex(2); },
         [] { return str(S::GetMachineGunIndex()); }},
        {"playerCarIndex", 'i', "-1", "3", [] { S::SetCarIndex(3); }, [] { return str(S::GetCarIndex()); }},
        {"preCarIndex", 'i', "0", "1", [] { S::SetPreCarIndex(1); }, [] { return str(S::GetPreCarIndex()); }},
        {"HealthKit", 'i', "0", "5", [] { S::SetHealthKitNum(5); }, [] { return str(S::GetHealthKitNum()); }},
        {"ToolKit", 'i', "0", "6", [] { S::SetToolKitNum(6); }, [] { return str(S::GetToolKitNum()); }},
        {"GameLevel", 'i', "0", "2", [] { S::SetGameLevel(2); }, [] { return str(S::GetGameLevel()); }},
        {"DrivingDistance", 'f', "0", "12.5", [] { S::SetDrivingDistance(12.5f); },
         [] { return str(S::GetDrivingDistance()); }},
        {"PoliceKillNum", 'i', "0", "7", [] { S::SetPoliceKillNum(7); },
         [] { return str(S::GetPoliceKillNum()); }},
        {"TotalCashEarned", 'i', "0", "800", [] { S::SetTotalCashEarned(800); },
         [] { return str(S::GetTotalCashEarned()); }},
        {"TotalCashSpent", 'i', "0", "300",
         [] {
             // This setter takes no value: it stores what the shared field holds, so the field is
             // filled first. The rows for earned gold, game state, health and the video count work
             // in the same way.
             GlobalInf::totalCashSpent = 300;
             S::SetTotalCashSpent();
         },
         [] { return str(S::GetTotalCashSpent()); }},
        {"TotalGoldEarned", 'i', "0", "40",
         [] {
             GlobalInf::totalGoldEarned = 40;
             S::SetTotalGoldEarned();
         },
         [] { return str(S::GetTotalGoldEarned()); }},
        {"TotalKill", 'i', "0", "9", [] { S::SetTotalKill(9); }, [] { return str(S::GetTotalKill()); }},
        {"TotalTimeSpent", 'i', "0", "3600", [] { S::SetTotalTimeSpent(3600); },
         [] { return str(S::GetTotalTimeSpent()); }},
        {"TotalKillCityzens", 'i', "0", "11", [] { S::SetTotalKillCitizens(11); },
         [] { return str(S::GetTotalKillCitizens()); }},
        {"TotalKillGangsetrs", 'i', "0", "12", [] { S::SetTotalKillGangsters(12); },
         [] { return str(S::GetTotalKillGangsters()); }},
        {"PunchKillNum", 'i', "0", "13", [] { S::SetPunchKillNum(13); },
         [] { return str(S::GetPunchKillNum()); }},
        {"HandGunKillNum", 'i', "0", "14", [] { S::SetHandGunKillNum(14); },
         [] { return str(S::GetHandGunKillNum()); }},
        {"MachineGunKillNum", 'i', "0", "15", [] { S::SetMachineGunKillNum(15); },
         [] { return str(S::GetMachineGunKillNum()); }},
        {"CarKillNum", 'i', "0", "16", [] { S::SetCarKillNum(16); }, [] { return str(S::GetCarKillNum()); }},
        {"CompleteTaskNum", 'i', "0", "17", [] { S::SetCompleteTaskNum(17); },
         [] { return str(S::GetCompleteTaskNum()); }},
        {"CompleteDifTaskNum", 'i', "0", "18", [] { S::SetCompleteDifTaskNum(18); },
         [] { return str(S::GetCompleteDifTaskNum()); }},
        {"ThreeStarTaskNum", 'i', "0", "19", [] { S::SetThreeStarTaskNum(19); },
         [] { return str(S::GetThreeStarTaskNum()); }},
        {"HartCount", 'i', "3", "2", [] { S::SetHartCount(2); }, [] { return str(S::GetHartCount()); }},
        {"SoundVolume", 'f', "1", "0", [] { S::SetSoundVolume(0.f); },
         [] {
             // The volume loader fills both volumes in GlobalInf, so the row runs it and then
             // looks at the field it is about. Other rows that call a getter and then return a
             // GlobalInf field follow the same pattern.
             S::GetAudioVolume();
             return str(GlobalInf::soundVolume);
         }},
        {"MusicVolume", 'f', "1", "0.5", [] { S::SetMusicVolume(0.5f); },
         [] {
             S::GetAudioVolume();
             return str(GlobalInf::musicVolume);
         }},
        {"NewUser", 'i', "false", "true", [] { S::SetPrefInt("NewUser", 1); },
         [] {
             // This flag is picked up by the full load, so the row repeats that load to see the
             // stored value arrive in the shared state.
             reload();
             return str(GlobalInf::newUserFlag);
         }},
        {"GameState", 'i', "0", "4",
         [] {
             GlobalInf::gameState = 4;
             S::SetGameState();
         },
         [] {
             S::GetGameState();
             return str(GlobalInf::gameState);
         }},
        {"controlType", 'i', "0", "1", [] { S::SetControlType(true); },
         [] { return str(S::GetControlType()); }},
        {"NotificationFlag", 'i', "true", "false", [] { S::SetNotificationFlag(false); },
         [] {
             // The stored number is the reverse of the flag: switching notifications off stores 1,
             // and an empty store reads as on.
             S::GetNotificationFlag();
             return str(GlobalInf::notificationFlag);
         }},
        {"LastInfoMode", 'i', "5", "9", [] { S::SetLastInfo(9, 2); },
         [] {
             // SetLastInfo stores mode and index together. This row changes the mode to 9, while
             // the next one passes 5, the default mode, and changes the index.
             S::GetLastInfo();
             return str(static_cast<int>(GlobalInf::lastMode));
         }},
        {"LastInfoIndex", 'i', "0", "3", [] { S::SetLastInfo(5, 3); },
         [] {
             S::GetLastInfo();
             return str(GlobalInf::lastIndex);
         }},
        {"ClothIndex", 'i', "0", "2", [] { S::SetClothIndex(2); },
         [] {
             S::GetClothIndex();
             return str(GlobalInf::clothIndex);
         }},
        {"PlayerHealthVal", 'i', "100", "55",
         [] {
             GlobalInf::playerHealthVal = 55;
             S::SetPlayerHealthVal();
         },
         [] {
             S::GetPlayerHealthVal();
             return str(GlobalInf::playerHealthVal);
         }},
        {"GoldVideoCount", 'i', "0", "4",
         [] {
             GlobalInf::goldVideoCount = 4;
             S::SetGoldVideoCount();
         },
         [] {
             S::GetGoldVideoCount();
             return str(GlobalInf::goldVideoCount);
         }},
        {"collectHandGunDoneFlag", 'i', "false", "true", [] { S::SetCollectHandGunDoneFlag(true); },
         [] { return str(S::GetCollectHandGunDoneFlag()); }},
        {"collectMachineGunDoneFlag", 'i', "false", "true", [] { S::SetCollectMachineGunDoneFlag(true); },
         [] { return str(S::GetCollectMachineGunDoneFlag()); }},
        {"collectCarDoneFlag", 'i', "false", "true", [] { S::SetCollectCarDoneFlag(true); },
         [] { return str(S::GetCollectCarDoneFlag()); }},
        {"CollectingHandGunData", 's', "0|0|0|", "1|0|1|",
         [] {
             S::SetCollectingListInfo({1, 0, 1}, "CollectingHandGunData");
         },
         [] {
             // The length of the list tells the getter how many pieces to expect. The 9s are
             // neither a default nor a written value, so a slot the getter leaves untouched shows
             // up in the comparison.
             std::vector<int> l(3, 9);
             S::GetCollectingListInfo(l, "CollectingHandGunData");
             return str(l);
         }},
        {"CollectingMachineGunData", 's', "0|0|", "0|1|",
         [] {
             S::SetCollectingListInfo({0, 1}, "CollectingMachineGunData");
         },
         [] {
             std::vector<int> l(2, 9);
             S::GetCollectingListInfo(l, "CollectingMachineGunData");
             return str(l);
         }},
        {"CollectingCarData", 's', "0|", "1|", [] { S::SetCollectingListInfo({1}, "CollectingCarData"); },
         [] {
             std::vector<int> l(1, 9);
             S::GetCollectingListInfo(l, "CollectingCarData");
             return str(l);
         }},
        {"CollectingTipsFlag", 'i', "false", "true", [] { S::SetPrefInt("CollectingTipsFlag", 1); },
         [] {
             reload();
             return str(GlobalInf::collectingTipsFlag);
         }},
        {"healthTutorialFlag", 'i', "true", "false", [] { S::SetPrefInt("healthTutorialFlag", 1); },
         [] {
             // A stored 1 turns this flag off, since it records that the tutorial is done with. An
             // empty store therefore reads true, and the written value is false. The tool kit flag
             // works the same way.
             reload();
             return str(GlobalInf::healthKitTutorialFlag);
         }},
        {"toolKitTutorialFlag", 'i', "true", "false", [] { S::SetPrefInt("toolKitTutorialFlag", 1); },
         [] {
             reload();
             return str(GlobalInf::toolKitTutorialFlag);
         }},
        {"firstOpenGameFlag", 'i', "0", "1", [] { S::SetPrefInt("firstOpenGameFlag", 1); },
         pref("firstOpenGameFlag")},
        {"UpgradeTutorialFlag", 'i', "0", "1", [] { S::SetPrefInt("UpgradeTutorialFlag", 1); },
         pref("UpgradeTutorialFlag")},
        {"AdsHandGunBullet", 'i', "true", "false", [] { S::SetPrefInt("AdsHandGunBullet", 1); },
         [] {
             // The Ads flags are also reversed: a stored 1 reads as false. They need the Platform
             // load, because InitDate would leave them as they were.
             reloadPlatform();
             return str(GlobalInf::adsHandGunBulletFlag);
         }},
        {"AdsMachineGunBullet", 'i', "true", "false", [] { S::SetPrefInt("AdsMachineGunBullet", 1); },
         [] {
             reloadPlatform();
             return str(GlobalInf::adsMachineGunBulletFlag);
         }},
        {"AdsHealthKit", 'i', "true", "false", [] { S::SetPrefInt("AdsHealthKit", 1); },
         [] {
             reloadPlatform();
             return str(GlobalInf::adsHealthKitFlag);
         }},
        {"AdsToolKit", 'i', "true", "false", [] { S::SetPrefInt("AdsToolKit", 1); },
         [] {
             reloadPlatform();
             return str(GlobalInf::adsToolKitFlag);
         }},
        {"handGunNum_3", 'i', "0", "2", [] { S::SetHandGunNum(3, 2); },
         [] { return str(S::GetHandGunNum(3)); }},
        {"machineGunNum_3", 'i', "0", "2", [] { S::SetMachineGunNum(3, 2); },
         [] { return str(S::GetMachineGunNum(3)); }},
        {"carNum_3", 'i', "0", "2", [] { S::SetCarNum(3, 2); }, [] { return str(S::GetCarNum(3)); }},
        {"handGunLevel_3", 'i', "0", "1", [] { S::SetHandGunLevel(3, 1); },
         [] { return str(S::GetHandGunLevel(3)); }},
        {"machineGunLevel_3", 'i', "0", "1", [] { S::SetMachineGunLevel(3, 1); },
         [] { return str(S::GetMachineGunLevel(3)); }},
        {"carLevel_3", 'i', "0", "1", [] { S::SetCarLevel(3, 1); }, [] { return str(S::GetCarLevel(3)); }},
        {"handGunBulletNum_3", 'i', "900", "120", [] { S::SetHandGunBulletNum(3, 120); },
         [] { return str(S::GetHandGunBulletNum(3)); }},
        {"machineGunBulletNum_3", 'i', "900", "240", [] { S::SetMachineGunBulletNum(3, 240); },
         [] { return str(S::GetMachineGunBulletNum(3)); }},
        {"carHealthNum_3", 'i', "900", "450", [] { S::SetCarHealthNum(3, 450); },
         [] { return str(S::GetCarHealthNum(3)); }},
        {"GUNKILLING_2_0", 'i', "0", "77", [] { S::SetTaskHighestScore(gunKill(2, 0, 77)); },
         [] {
             // The reader starts from a task with score 0, so the 77 can come from nowhere but the
             // store.
             TaskInfo t = gunKill(2, 0);
             S::GetTaskHighestScore(t);
             return str(t.highestScore);
         }},
        {"DailyDriveDis", 'f', "0", "1.25", [] { S::SetDailyDriveDis(1.25f); },
         [] { return str(S::GetDailyDriveDis()); }},
        {"DailyCompleteTaskNum", 'i', "0", "2", [] { S::SetDailyCompleteTaskNum(2); },
         [] { return str(S::GetDailyCompleteTaskNum()); }},
        {"DailyKillNum", 'i', "0", "3", [] { S::SetDailyKillNum(3); },
         [] { return str(S::GetDailyKillNum()); }},
        {"DailyKillGangstarNum", 'i', "0", "4", [] { S::SetDailyKillGangstarNum(4); },
         [] { return str(S::GetDailyKillGangstarNum()); }},
        {"DailyKillPoliceNum", 'i', "0", "5", [] { S::SetDailyKillPoliceNum(5); },
         [] { return str(S::GetDailyKillPoliceNum()); }},
        {"DailyTimeSpent", 'i', "0", "6", [] { S::SetDailyTimeSpent(6); },
         [] { return str(S::GetDailyTimeSpent()); }},
        {"DailyKnockDownLightNum", 'i', "0", "7", [] { S::SetDailyKnockDownLightNum(7); },
         [] { return str(S::GetDailyKnockDownLightNum()); }},
        {"DailyUpgradeNum", 'i', "0", "8", [] { S::SetDailyUpgradeNum(8); },
         [] { return str(S::GetDailyUpgradeNum()); }},
        {"DailyDieNum", 'i', "0", "9", [] { S::SetDailyDieNum(9); }, [] { return str(S::GetDailyDieNum()); }},
        {"DailyTaskIndex", 's', "0|1|2|", "8|3|5|",
         [] {
             // The task list is stored from the shared field. Its default is 0|1|2| and not zeros,
             // so an empty store still gives three different tasks.
             GlobalInf::dailyTaskIndex = {8, 3, 5};
             S::SetTaskIndex();
         },
         [] { return str(S::GetTaskIndex()); }},
        {"DailyTaskCompleteNum", 's', "0|0|0|", "1|0|1|",
         [] {
             GlobalInf::dailyTaskCompleteIndex = {1, 0, 1};
             S::SetDailyTaskCompleteIndex();
         },
         [] { return str(S::GetDailyTaskCompleteIndex()); }},
        {"ClothBuyFlag", 's', "1|0|0|0|0|", "1|0|1|0|0|",
         [] {
             // The first of the five outfits is owned from the start, which is why the default
             // begins with 1.
             S::SetClothBuyFlag({1, 0, 1, 0, 0});
         },
         [] { return str(S::GetClothBuyFlag()); }},
        {"DriveDisInCar", 'f', "0", "2", [] { S::SetDriveDisInCar(2.f); },
         [] { return str(S::GetDriveDisInCar()); }},
        {"DriveDisInSportsCar", 'f', "0", "3", [] { S::SetDriveDisInSportsCar(3.f); },
         [] { return str(S::GetDriveDisInSportsCar()); }},
        {"DriveDisInSUV", 'f', "0", "4", [] { S::SetDriveDisInSUV(4.f); },
         [] { return str(S::GetDriveDisInSUV()); }},
        {"DriveDisInPoliceCar", 'f', "0", "5", [] { S::SetDriveDisInPoliceCar(5.f); },
         [] { return str(S::GetDriveDisInPoliceCar()); }},
        {"DriveDisInTaxi", 'f', "0", "6", [] { S::SetDriveDisInTaxi(6.f); },
         [] { return str(S::GetDriveDisInTaxi()); }},
        {"RobCarTutorial", 'i', "0", "1", [] { S::SetPrefInt("RobCarTutorial", 1); }, pref("RobCarTutorial")},
        {"achievementLevel", 's', S::kAchievementLevelDefault, "1|2|0",
         [] { S::SetPrefString("achievementLevel", "1|2|0"); },
         [] { return S::GetSavedString("achievementLevel"); }},
        {"dailyBounseDay", 'i', "0", "3", [] { S::SetPrefInt("dailyBounseDay", 3); }, pref("dailyBounseDay")},
        {"ClickDailyBonuseFlag", 'i', "0", "1", [] { S::SetPrefInt("ClickDailyBonuseFlag", 1); },
         pref("ClickDailyBonuseFlag")},
        {"LastAutoClickDay", 'i', "0", "20000", [] { S::SetPrefInt("LastAutoClickDay", 20000); },
         pref("LastAutoClickDay")},
        {"ClickMoreGames", 'i', "0", "1", [] { S::SetPrefInt("ClickMoreGames", 1); }, pref("ClickMoreGames")},
    };
}

// Runs the saved-progress tests in a directory of their own. restartStore moves the test onto a
// database file there, so closing and reopening it stands for a new process. Tests that need no
// restart keep the store the base fixture gave them.
class StoreDate : public FoundationTest {
  protected:
    fs::path dir;
    void SetUp() override {
        FoundationTest::SetUp();
        dir = fs::temp_directory_path() / ("store_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed may have left a directory with the same process id and test name;
        // old values in it would spoil the checks of defaults.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        FoundationTest::TearDown();
        // The store is closed after the base fixture has finished with it and before its directory
        // is deleted, so no open database loses its files.
        store.reset();
        fs::remove_all(dir);
    }
    // Closes the store and opens it again from its file: what the next process sees.
    void restartStore() {
        // The engine holds a plain pointer to the store, so it is detached before the store is
        // destroyed. The old store is closed before the new one opens the file, so the values that
        // come back were read from disk and not from the old connection.
        engine->setStore(nullptr);
        store.reset();
        store = eng::openSqliteKv((dir / "prefs.db").string());
        ASSERT_TRUE(store);
        engine->setStore(store.get());
    }
};

// Works in two parts. The first compares the key table and the rows in both directions, so neither
// can gain a key alone. The second takes each row through default, write, direct look at the
// store, restart and second read.
TEST_F(StoreDate, EveryKeyHasItsNameTypeAndDefaultAndSurvivesARestart) {
    // The key table and the rows below name the same keys, each once, with the same type.
    const auto cases = keyCases();
    // The entry is taken by reference because the rows are matched by address below; a copy would
    // match none of them.
    for (const S::SavedKey& k : S::SavedKeys()) {
        SCOPED_TRACE(std::string(k.key));
        int rows = 0;
        for (const KeyCase& c : cases) {
            // FindSavedKey returns the table's own entry, so comparing pointers tells which entry
            // a row belongs to. This also works for keys that carry an item number.
            if (S::FindSavedKey(c.key) != &k) continue;
            ++rows;
            EXPECT_EQ(c.type, k.type);
        }
        EXPECT_EQ(rows, 1) << "a key of the table with no row, or with several";
    }
    for (const KeyCase& c : cases)
        EXPECT_NE(S::FindSavedKey(c.key), nullptr) << c.key << " is not in the table";

    // Puts the test on the database file before its first write, since the later restarts open
    // that same file again.
    restartStore();
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.key);
        // Earlier rows may have written keys that this row's read also touches, so each row begins
        // with an empty store to see real defaults.
        store->eraseAll();
        EXPECT_EQ(c.read(), c.def) << "default";
        c.write();
        // Written through at once, under exactly this key and type.
        ASSERT_TRUE(store->has(c.key));
        // The store is asked directly, with a fallback that no row writes. Getting the fallback
        // back would mean that the value is not there under this type.
        switch (c.type) {
            case 'i':
                EXPECT_NE(store->getInt(c.key, INT32_MIN), INT32_MIN);
                break;
            case 'f':
                // NaN does not compare equal even to itself, so the fallback has to be recognised
                // with isnan and not with a comparison.
                EXPECT_FALSE(std::isnan(store->getFloat(c.key, NAN)));
                break;
            default:
                EXPECT_NE(store->getString(c.key, "\x01"), "\x01");
                break;
        }
        // Reopening the store here, with no flush in between, shows that the setter had already
        // written its value to the file.
        restartStore();
        EXPECT_EQ(c.read(), c.written) << "after restart";
    }
}

TEST_F(StoreDate, FreshInstallLoadsTheDefaults) {
    S::InitDate();
    EXPECT_EQ(GlobalInf::handgunIndex, -1);
    EXPECT_EQ(GlobalInf::machineGunIndex, -1);
    EXPECT_EQ(GlobalInf::playerCarIndex, -1);
    EXPECT_EQ(GlobalInf::preCarIndex, 0);
    EXPECT_EQ(GlobalInf::hartCount, 3);
    // The earlier heart count starts equal to the current one, so a load does not look like a gain
    // or loss of hearts.
    EXPECT_EQ(GlobalInf::preHartCount, 3);
    EXPECT_FLOAT_EQ(GlobalInf::soundVolume, 1.f);
    EXPECT_FLOAT_EQ(GlobalInf::musicVolume, 1.f);
    // The on and off flags follow from the volumes: a volume of 1 sets its flag, and the
    // small-phone test below shows a volume of 0 clearing it.
    EXPECT_TRUE(GlobalInf::soundFlag && GlobalInf::musicFlag);
    EXPECT_EQ(GlobalInf::carCtrlType, CARCTRLTYPE::BUTTON);
    EXPECT_TRUE(GlobalInf::notificationFlag);
    EXPECT_EQ(GlobalInf::lastMode, GAMEMODE::GUNKILLING);
    EXPECT_EQ(GlobalInf::lastIndex, 0);
    EXPECT_EQ(GlobalInf::playerHealthVal, 100);
    // A collection has 20 pieces. An empty store gives the full length with zeros, so code that
    // indexes the list needs no check of its own for a new player.
    EXPECT_EQ(GlobalInf::collectHandGunData, std::vector<int>(20, 0));
    EXPECT_EQ(GlobalInf::collectCarNum, 0);
    EXPECT_TRUE(GlobalInf::healthKitTutorialFlag);
    // Nothing is written by a load of defaults.
    EXPECT_FALSE(store->has("HartCount"));
}

TEST_F(StoreDate, SmallPhoneStartsWithMusicOff) {
    // The screen has to be described before InitDate, because the load picks the default music
    // volume from it. The sound volume does not take part in this test.
    GlobalDefine::initFrom(480, 320, 400);
    S::InitDate();
    EXPECT_FLOAT_EQ(GlobalInf::musicVolume, 0.f);
    EXPECT_FALSE(GlobalInf::musicFlag);
}

TEST_F(StoreDate, SecondInitDateReloadsNothing) {
    S::InitDate();
    // SetHealthKitNum writes the store and leaves the shared field alone. The second InitDate
    // returns early, so the field still has the 0 of the first load while the store has 9. Code
    // that changes a value during play has to update both.
    S::SetHealthKitNum(9);
    S::InitDate();
    EXPECT_EQ(GlobalInf::healthKitNum, 0);
}

// Checks the rules the load applies on top of reading a key. Each case fills an empty store, runs
// the load again and looks at the shared state and, where a rule also writes, at the store.
TEST_F(StoreDate, LoadRules) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::function<void()> check;
    };
    const std::vector<Case> cases = {
        {"hearts above the cap are cut in memory",
         [] {
             // The cap on hearts is the game level plus 3, so level 1 allows 4 and the saved 9 is
             // cut to 4.
             S::SetGameLevel(1);
             S::SetHartCount(9);
         },
         [this] {
             EXPECT_EQ(GlobalInf::hartCount, 4);
             EXPECT_EQ(store->getInt("HartCount", 0), 4);  // the bridge's count stores the change
         }},
        {"a negative health reads 1", [] { S::SetPrefInt("PlayerHealthVal", -5); },
         [] { EXPECT_EQ(GlobalInf::playerHealthVal, 1); }},
        {"game state 10 becomes 11 and is stored", [] { S::SetPrefInt("GameState", 10); },
         [this] {
             // State 10 is moved on to 11 and stored, so the next load already finds 11. The two
             // cases after this one pin the neighbours: 9 and 11 stay as they are.
             EXPECT_EQ(GlobalInf::gameState, 11);
             EXPECT_EQ(store->getInt("GameState", 0), 11);
         }},
        {"game state 9 stays", [] { S::SetPrefInt("GameState", 9); },
         [this] {
             EXPECT_EQ(GlobalInf::gameState, 9);
             EXPECT_EQ(store->getInt("GameState", 0), 9);
         }},
        {"game state 11 stays", [] { S::SetPrefInt("GameState", 11); },
         [] { EXPECT_EQ(GlobalInf::gameState, 11); }},
        {"tilt steering", [] { S::SetControlType(true); },
         [] { EXPECT_EQ(GlobalInf::carCtrlType, CARCTRLTYPE::GRAVITY); }},
        {"notifications off", [] { S::SetNotificationFlag(false); },
         [this] {
             EXPECT_FALSE(GlobalInf::notificationFlag);
             // Off is stored as 1, so the fallback of 0 cannot be mistaken for it.
             EXPECT_EQ(store->getInt("NotificationFlag", 0), 1);
         }},
        {"two car pieces",
         [] { S::SetPrefString("CollectingCarData", "1|0|1|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|"); },
         [] { EXPECT_EQ(GlobalInf::collectCarNum, 2); }},
        {"a done collection counts 20 whatever the list",
         [] {
             // The list alone would count one piece. The done flag overrules it: the count becomes
             // 20 and the list in memory is filled with ones, so the two agree.
             S::SetPrefString("CollectingCarData", "1|");
             S::SetCollectCarDoneFlag(true);
         },
         [] {
             EXPECT_EQ(GlobalInf::collectCarNum, 20);
             EXPECT_EQ(GlobalInf::collectCarData, std::vector<int>(20, 1));
         }},
        {"a damaged list reads 0 where it is damaged",
         [] { S::SetPrefString("CollectingHandGunData", "1|x|1|"); },
         [] {
             // The unreadable middle piece becomes 0 without shifting the others. Pieces 0 and 2
             // still count, which makes 2.
             EXPECT_EQ(GlobalInf::collectHandGunNum, 2);
             EXPECT_EQ(GlobalInf::collectHandGunData[1], 0);
         }},
        {"a mode out of range reads GUNKILLING", [] { S::SetLastInfo(42, 1); },
         [] { EXPECT_EQ(GlobalInf::lastMode, GAMEMODE::GUNKILLING); }},
        {"a value of the wrong type reads as the default", [] { S::SetPrefString("HartCount", "lots"); },
         [] { EXPECT_EQ(GlobalInf::hartCount, 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store->eraseAll();
        // Clears what the previous case loaded. Otherwise a value that this load failed to set
        // could pass on the strength of the case before it.
        GlobalInf::resetForTest();
        c.prepare();
        reload();
        c.check();
    }
}

// Saved numbers at the int limits, below zero or beyond what the game reaches, and damaged list pieces: each
// reads inside its range (clamped, or as its default), warns once for its key however often it is read, and
// is left as it is in the store.
TEST_F(StoreDate, ValuesOutOfTheirRangeReadInRangeWithOneWarningPerKey) {
    using Value = std::variant<int, float, std::string>;
    // Names the raw values to put in the store and what must be read from them. The values go in
    // through the store and not through the setters, so they arrive exactly as written here.
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, Value>> saved;
        std::function<void()> check;
    };
    // Builds twenty ones with bars between them and none at the end, as a list cut off by one
    // character would look.
    const std::string twentyOnesNoLastBar = [] {
        std::string t;
        for (int i = 0; i < 20; ++i) t += i ? "|1" : "1";
        return t;
    }();
    // Some values move to the nearest end of their range, such as a negative count to 0. Others
    // fall back to their default: outfit 9 reads as outfit 0, and ammunition of -5 reads as
    // kGunBulletDefault, not as 0.
    const std::vector<Case> cases = {
        {"level and hearts at the int maximum",
         {{"GameLevel", INT32_MAX}, {"HartCount", INT32_MAX}},
         [] {
             EXPECT_EQ(GlobalInf::gameLevel, S::kMaxGameLevel);
             // The level is brought into range before the heart cap is worked out from it. Adding
             // 3 to the saved level itself would overflow an int.
             EXPECT_EQ(GlobalInf::hartCount, S::kMaxGameLevel + 3);
         }},
        {"guided step at the int maximum",
         {{"GameState", INT32_MAX}},
         [] { EXPECT_EQ(GlobalInf::gameState, S::kMaxGameState); }},
        {"level at the int minimum", {{"GameLevel", INT32_MIN}}, [] { EXPECT_EQ(GlobalInf::gameLevel, 0); }},
        {"negative hearts", {{"HartCount", -4}}, [] { EXPECT_EQ(GlobalInf::hartCount, 0); }},
        {"negative counts read 0",
         {{"TotalKill", -5}, {"HealthKit", -1}, {"DailyKillNum", -2}},
         [] {
             EXPECT_EQ(GlobalInf::totalKillNum, 0);
             EXPECT_EQ(GlobalInf::healthKitNum, 0);
             // The daily count is read with its getter while the two above come from the load, so
             // the range rule has to hold on both ways in.
             EXPECT_EQ(S::GetDailyKillNum(), 0);
         }},
        {"an index below none", {{"handgunIndex", -7}}, [] { EXPECT_EQ(GlobalInf::handgunIndex, -1); }},
        {"an outfit that does not exist", {{"ClothIndex", 9}}, [] { EXPECT_EQ(GlobalInf::clothIndex, 0); }},
        {"volumes beyond 0..1 and NaN",
         {{"SoundVolume", 7.5f}, {"MusicVolume", NAN}},
         [] {
             // A volume of 7.5 and a NaN both end at 1, the upper end of the range and also the
             // default. NaN fails ordinary range comparisons, so it needs this case of its own.
             EXPECT_FLOAT_EQ(GlobalInf::soundVolume, 1.f);
             EXPECT_FLOAT_EQ(GlobalInf::musicVolume, 1.f);
         }},
        {"a negative distance",
         {{"DrivingDistance", -3.f}},
         [] { EXPECT_FLOAT_EQ(GlobalInf::drivingDistance, 0.f); }},
        {"a collection piece of -5",
         {{"CollectingCarData", std::string("-5|1|1|")}},
         [] {
             EXPECT_EQ(GlobalInf::collectCarData[0], 0);
             // The count adds up pieces after they are brought into range: 0 + 1 + 1 = 2. Adding
             // the raw -5 would give -3.
             EXPECT_EQ(GlobalInf::collectCarNum, 2);
         }},
        {"a damaged collection piece",
         {{"CollectingHandGunData", std::string("1|x|1|")}},
         [] { EXPECT_EQ(GlobalInf::collectHandGunNum, 2); }},
        {"a collection that lost its last bar",
         {{"CollectingMachineGunData", twentyOnesNoLastBar}},
         [] {
             // A piece counts only when a bar follows it. The twentieth has none and reads 0,
             // which leaves 19.
             EXPECT_EQ(GlobalInf::collectMachineGunData[19], 0);
             EXPECT_EQ(GlobalInf::collectMachineGunNum, 19);
         }},
        {"daily task kind 100",
         {{"DailyTaskIndex", std::string("100|4|2|")}},
         [] {
             // A task kind out of range becomes 0, and the kinds after it keep their places.
             EXPECT_EQ(S::GetTaskIndex(), (std::vector<int>{0, 4, 2}));
         }},
        {"negative ammunition",
         {{"handGunBulletNum_0", -5}},
         [] { EXPECT_EQ(S::GetHandGunBulletNum(0), S::kGunBulletDefault); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store->eraseAll();
        // Several cases damage the same key, GameLevel and HartCount among them, and each expects
        // its own warning. Whatever remembers that a key was already reported must therefore not
        // survive from one case to the next.
        resetStatics();
        // The log is emptied before the loads, so that the count below sees the warnings of this
        // case and no others.
        eng::Log::clear();
        for (const auto& [key, v] : c.saved) {
            // get_if returns null for a type the variant does not hold, so exactly one of the
            // three lines writes, and the key is stored under that type.
            if (const int* i = std::get_if<int>(&v)) store->setInt(key, *i);
            if (const float* f = std::get_if<float>(&v)) store->setFloat(key, *f);
            if (const std::string* t = std::get_if<std::string>(&v)) store->setString(key, *t);
        }
        // The second round reads the same values again. They must come out the same, and the
        // warning must not be repeated.
        for (int round = 0; round < 2; ++round) {
            reload();
            c.check();
        }
        for (const auto& [key, v] : c.saved) {
            SCOPED_TRACE(key);
            int warnings = 0;
            // The quotes around the key matter: "TotalKill" in quotes does not match a line about
            // "TotalKillCityzens", while the bare name would.
            for (const std::string& l : eng::Log::lines())
                warnings += l.find("\"" + std::string(key) + "\"") != std::string::npos;
            EXPECT_EQ(warnings, 1);
            if (const int* i = std::get_if<int>(&v)) {
                // The store must still hold the raw value, so reading a damaged number does not
                // overwrite what the player had.
                EXPECT_EQ(store->getInt(key, 0), *i);
            } else if (const float* f = std::get_if<float>(&v)) {
                // The bits are compared because one saved value is NaN, which would fail an
                // ordinary equality test even when it is unchanged.
                EXPECT_EQ(std::bit_cast<uint32_t>(store->getFloat(key, 0.f)), std::bit_cast<uint32_t>(*f));
            } else {
                EXPECT_EQ(store->getString(key), std::get<std::string>(v));
            }
        }
    }
}

// The daily list has three pieces whatever is stored. Short text is filled up with zeros and extra
// pieces are dropped. In "-1|2" the first piece is negative and the second has no bar after it, so
// all three read 0. The number 99999999999 does not fit an int and reads 0, while the 1 after it
// is kept.
TEST_F(StoreDate, ListsReadTheExpectedLengthWhateverIsStored) {
    struct Case {
        const char* text;
        std::vector<int> expected;
    };
    const std::vector<Case> cases = {
        {"0|1|2|", {0, 1, 2}},     {"1|x|3|", {1, 0, 3}}, {"5|", {5, 0, 0}},   {"", {0, 0, 0}},
        {"1|2|3|4|5|", {1, 2, 3}}, {"|||", {0, 0, 0}},    {"-1|2", {0, 2, 0}}, {"99999999999|1|", {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        store->setString("DailyTaskIndex", c.text);
        EXPECT_EQ(S::GetTaskIndex(), c.expected);
    }
    // The achievement default has 21 pieces and no trailing bar: the first 15 read as zeros.
    EXPECT_EQ(S::ParseIntList(S::kAchievementLevelDefault, 15), std::vector<int>(15, 0));
}

// A key of the flush and the shared field it comes from. The set function takes an int for both
// kinds of field and converts it where the field is a distance.
struct Counter {
    const char* key;
    std::function<void(int)> set;
};

// Fills the shared fields directly and calls SetCountData without loading first. The flush writes
// all the same, so the rule that a quit before the load writes nothing is not kept by SetCountData
// itself.
TEST_F(StoreDate, FlushWritesEveryCounter) {
    const std::vector<Counter> counters = {
        {"TotalTimeSpent", [](int v) { GlobalInf::totalTimeSpent = v; }},
        {"DrivingDistance", [](int v) { GlobalInf::drivingDistance = static_cast<float>(v); }},
        {"PoliceKillNum", [](int v) { GlobalInf::policeKillNum = v; }},
        {"TotalCashEarned", [](int v) { GlobalInf::totalCashEarned = v; }},
        {"TotalCashSpent", [](int v) { GlobalInf::totalCashSpent = v; }},
        {"TotalKill", [](int v) { GlobalInf::totalKillNum = v; }},
        {"TotalKillCityzens", [](int v) { GlobalInf::totalKillCitizens = v; }},
        {"TotalKillGangsetrs", [](int v) { GlobalInf::totalKillGangsters = v; }},
        {"PunchKillNum", [](int v) { GlobalInf::punchKillNum = v; }},
        {"HandGunKillNum", [](int v) { GlobalInf::handGunKillNum = v; }},
        {"MachineGunKillNum", [](int v) { GlobalInf::machineGunKillNum = v; }},
        {"CarKillNum", [](int v) { GlobalInf::carKillNum = v; }},
        {"CompleteTaskNum", [](int v) { GlobalInf::completeTaskNum = v; }},
        {"CompleteDifTaskNum", [](int v) { GlobalInf::completeDifTaskNum = v; }},
        {"ThreeStarTaskNum", [](int v) { GlobalInf::threeStarTaskNum = v; }},
        {"DailyCompleteTaskNum", [](int v) { GlobalInf::dailyCompleteTaskNum = v; }},
        {"DailyDieNum", [](int v) { GlobalInf::dailyDieNum = v; }},
        {"DailyDriveDis", [](int v) { GlobalInf::dailyDriveDis = static_cast<float>(v); }},
        {"DailyKillGangstarNum", [](int v) { GlobalInf::dailyKillGangstarNum = v; }},
        {"DailyKillNum", [](int v) { GlobalInf::dailyKillNum = v; }},
        {"DailyKillPoliceNum", [](int v) { GlobalInf::dailyKillPoliceNum = v; }},
        {"DailyKnockDownLightNum", [](int v) { GlobalInf::dailyKnockDownLight = v; }},
        {"DailyTimeSpent", [](int v) { GlobalInf::dailyPlayTime = v; }},
        {"DailyUpgradeNum", [](int v) { GlobalInf::dailyUpgradeItemNum = v; }},
    };
    // Each counter gets its own number, from 100 for TotalTimeSpent to 123 for DailyUpgradeNum, so
    // two fields stored under each other's keys would show.
    for (size_t i = 0; i < counters.size(); ++i) counters[i].set(static_cast<int>(100 + i));
    S::SetCountData();
    for (size_t i = 0; i < counters.size(); ++i) {
        SCOPED_TRACE(counters[i].key);
        const int want = static_cast<int>(100 + i);
        // The two distances are the float counters and the only keys here containing "Dis";
        // CompleteDifTaskNum does not match. A new float counter without those letters in its key
        // would be read as an int and fail.
        if (std::string(counters[i].key).find("Dis") != std::string::npos)
            EXPECT_FLOAT_EQ(store->getFloat(counters[i].key, -1.f), static_cast<float>(want));
        else
            EXPECT_EQ(store->getInt(counters[i].key, -1), want);
    }
    EXPECT_FALSE(store->has("TotalGoldEarned"));  // not part of the flush
}

// Kills a child process with no chance to close its store, then reads its file from the parent.
// Values saved by a setter or by the flush must be there, and a count changed after the flush must
// not.
TEST_F(StoreDate, KilledProcessLosesNothingAlreadySaved) {
    const std::string path = (dir / "prefs.db").string();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child opens its own store and engine after the fork, because an SQLite connection
        // must not be carried across one. The parent opens this file only after the child is dead.
        auto kvs = eng::openSqliteKv(path);
        eng::EngineConfig cfg;
        cfg.store = kvs.get();
        eng::Engine e(cfg);
        // The static setters find their store through the bound engine, so the child's engine has
        // to be bound before the first of them.
        GameContext::bind(&e);
        S::SetHealthKitNum(7);
        S::SetCarHealthNum(1, 333);
        GlobalInf::totalKillNum = 40;
        S::SetCountData();             // a death's flush
        GlobalInf::totalKillNum = 41;  // counted after it, not yet flushed
        ::kill(::getpid(), SIGKILL);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Confirms that a signal ended the child. A normal exit could have closed the store in good
    // order and would prove nothing about a kill.
    ASSERT_TRUE(WIFSIGNALED(status));
    restartStore();
    EXPECT_EQ(S::GetHealthKitNum(), 7);
    EXPECT_EQ(S::GetCarHealthNum(1), 333);
    // The flush stored 40. The 41 was still in memory when the process died, so one kill is the
    // accepted loss.
    EXPECT_EQ(S::GetTotalKill(), 40);
}

}  // namespace
}  // namespace city::test
