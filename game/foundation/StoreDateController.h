#pragma once
// The game's layer over the key-value store: one reader and one writer per saved key, the load of the saved
// progress into GlobalInf once per process (InitDate), the run-statistics flush (SetCountData), and the store
// items, mission best scores, daily tasks and outfits. Every writer stores at once; cash and gold go to the
// host through the bridge. A damaged or out-of-range saved value reads as its default.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/foundation/Records.h"

namespace city {

class StoreDateController {
  public:
    static inline bool initFlag = false;

    // Defaults of the list keys.
    static constexpr const char* kDailyTaskIndexDefault = "0|1|2|";
    static constexpr const char* kDailyTaskCompleteDefault = "0|0|0|";
    static constexpr const char* kClothBuyFlagDefault = "1|0|0|0|0|0|";
    static constexpr const char* kAchievementLevelDefault = "0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0";
    static constexpr int kGunBulletDefault = 900;
    static constexpr int kCarHealthDefault = 900;
    /// The highest city level (levels 0 to 3) and the most hearts any level holds.
    static constexpr int kMaxGameLevel = 3;
    static constexpr int kMaxHartCount = kMaxGameLevel + 3;
    /// The last step of the guided progression (GameStateController.NEWMAXSTATENUM).
    static constexpr int kMaxGameState = 11;

    /// What a saved number outside its range reads as.
    enum class OutOfRange { Any, Default, Clamp };
    /// How a saved key is named: exactly, by a prefix and a store index, or as a mission's best score.
    enum class KeyForm { Exact, Indexed, MissionScore };
    /// One saved key: its type, its default and the values a read accepts. For a list the range is that of
    /// each piece, and a piece outside it reads 0.
    struct SavedKey {
        std::string_view key;   // the key; of an indexed key its prefix, the index follows
        char type;              // 'i' int, 'f' float, 's' string
        double def;             // default of a number
        std::string_view text;  // default of a string
        double lo, hi;          // accepted numbers
        OutOfRange range;
        KeyForm form = KeyForm::Exact;
    };
    /// Every saved key of the game with its type and default, in the order of the key list.
    static std::span<const SavedKey> SavedKeys();
    /// The entry that names key (an indexed key by its prefix and digits), or null.
    static const SavedKey* FindSavedKey(std::string_view key);
    /// The int under key, with the default and range of its entry (0 and any value for a key not listed).
    static int GetSavedInt(std::string_view key);
    /// The string under key, or the default of its entry.
    static std::string GetSavedString(std::string_view key);

    // --- simple pairs ------------------------------------------------------------------------------
    static int GetHandGunIndex();
    static void SetHandGunIndex(int v);
    static int GetMachineGunIndex();
    static void SetMachineGunIndex(int v);
    static int GetCarIndex();
    static void SetCarIndex(int v);
    static int GetPreCarIndex();
    static void SetPreCarIndex(int v);
    static int GetHealthKitNum();
    static void SetHealthKitNum(int v);
    static int GetToolKitNum();
    static void SetToolKitNum(int v);
    static int GetGameLevel();
    static void SetGameLevel(int v);
    static float GetDrivingDistance();
    static void SetDrivingDistance(float v);
    static int GetPoliceKillNum();
    static void SetPoliceKillNum(int v);
    static int GetTotalCashEarned();
    static void SetTotalCashEarned(int v);
    static int GetTotalCashSpent();
    /// Stores GlobalInf::totalCashSpent.
    static void SetTotalCashSpent();
    static int GetTotalGoldEarned();
    /// Stores GlobalInf::totalGoldEarned.
    static void SetTotalGoldEarned();
    static int GetTotalKill();
    static void SetTotalKill(int v);
    static int GetTotalTimeSpent();
    static void SetTotalTimeSpent(int v);
    static int GetTotalKillCitizens();
    static void SetTotalKillCitizens(int v);
    static int GetTotalKillGangsters();
    static void SetTotalKillGangsters(int v);
    static int GetPunchKillNum();
    static void SetPunchKillNum(int v);
    static int GetHandGunKillNum();
    static void SetHandGunKillNum(int v);
    static int GetMachineGunKillNum();
    static void SetMachineGunKillNum(int v);
    static int GetCarKillNum();
    static void SetCarKillNum(int v);
    static int GetCompleteTaskNum();
    static void SetCompleteTaskNum(int v);
    static int GetCompleteDifTaskNum();
    static void SetCompleteDifTaskNum(int v);
    static int GetThreeStarTaskNum();
    static void SetThreeStarTaskNum(int v);
    static int GetHartCount();
    static void SetHartCount(int v);
    /// The stored steering: 1 tilt, 0 buttons.
    static int GetControlType();
    static void SetControlType(bool isGravity);
    /// Loads notificationFlag (on when the stored value is 0).
    static void GetNotificationFlag();
    /// Sets notificationFlag and stores 0 for on, 1 for off.
    static void SetNotificationFlag(bool on);
    /// Loads newUserFlag and gameState; a saved step of 10 becomes 11 and is stored.
    static void GetGameState();
    /// Stores GlobalInf::gameState.
    static void SetGameState();
    /// Loads lastMode and lastIndex.
    static void GetLastInfo();
    static void SetLastInfo(int taskMode, int index);
    /// Loads clothIndex.
    static void GetClothIndex();
    static void SetClothIndex(int v);
    /// Loads playerHealthVal (a negative stored value gives 1).
    static void GetPlayerHealthVal();
    /// Stores GlobalInf::playerHealthVal.
    static void SetPlayerHealthVal();
    /// Loads goldVideoCount.
    static void GetGoldVideoCount();
    /// Stores GlobalInf::goldVideoCount.
    static void SetGoldVideoCount();
    /// Loads both volumes and their switches (music off by default on a small phone).
    static void GetAudioVolume();
    static void SetSoundVolume(float v);
    static void SetMusicVolume(float v);
    static bool GetCollectHandGunDoneFlag();
    static bool GetCollectMachineGunDoneFlag();
    static bool GetCollectCarDoneFlag();
    static void SetCollectHandGunDoneFlag(bool v);
    static void SetCollectMachineGunDoneFlag(bool v);
    static void SetCollectCarDoneFlag(bool v);
    /// cash = the host's amount (-1 without a host).
    static void GetCash();
    /// Hands cash to the host and refreshes the currency bar.
    static void SetCash();
    static void GetGold();
    static void SetGold();

    // Daily counters.
    static float GetDailyDriveDis();
    static void SetDailyDriveDis(float v);
    static int GetDailyCompleteTaskNum();
    static void SetDailyCompleteTaskNum(int v);
    static int GetDailyKillNum();
    static void SetDailyKillNum(int v);
    static int GetDailyKillGangstarNum();
    static void SetDailyKillGangstarNum(int v);
    static int GetDailyKillPoliceNum();
    static void SetDailyKillPoliceNum(int v);
    static int GetDailyTimeSpent();
    static void SetDailyTimeSpent(int v);
    static int GetDailyKnockDownLightNum();
    static void SetDailyKnockDownLightNum(int v);
    static int GetDailyUpgradeNum();
    static void SetDailyUpgradeNum(int v);
    static int GetDailyDieNum();
    static void SetDailyDieNum(int v);

    // --- loading and the flush --------------------------------------------------------------------
    /// Loads the saved progress into GlobalInf; only the first call in a process does anything.
    static void InitDate();
    /// Loads the three collections and their counts.
    static void GetCollectingInfo();
    /// Fills list from the string under tag; missing or damaged pieces read 0.
    static void GetCollectingListInfo(std::vector<int>& list, std::string_view tag);
    /// Stores list under tag, each value followed by "|".
    static void SetCollectingListInfo(const std::vector<int>& list, std::string_view tag);
    static void SetCollectingInfo();
    /// Stores every run statistic and daily counter from GlobalInf.
    static void SetCountData();
    /// Adds the whole seconds played since GlobalInf::startGameTime to totalTimeSpent and dailyPlayTime
    /// (saturating) and restarts startGameTime; the city's leaving flushes run it before SetCountData.
    static void AddPlayTime();

    // --- store items --------------------------------------------------------------------------------
    static void GetHandGunInfoList(std::vector<ItemGunInfo>& list);
    static void GetMachineGunInfoList(std::vector<ItemGunInfo>& list);
    static void GetCarInfoList(std::vector<ItemCarInfo>& list);
    static void GetHandGunInfo(ItemGunInfo& info, int index);
    static void GetMachineGunInfo(ItemGunInfo& info, int index);
    static void GetCarInfo(ItemCarInfo& info, int index);
    static void SetHandGunInfo(const ItemGunInfo& info, int index);
    static void SetMachineGunInfo(const ItemGunInfo& info, int index);
    static void SetCarInfo(const ItemCarInfo& info, int index);
    static void SetHandGunInfoList(const std::vector<ItemGunInfo>& list);
    static void SetMachineGunInfoList(const std::vector<ItemGunInfo>& list);
    static void SetCarInfoList(const std::vector<ItemCarInfo>& list);
    static int GetHandGunNum(int index);
    static void SetHandGunNum(int index, int num);
    static int GetHandGunLevel(int index);
    static void SetHandGunLevel(int index, int num);
    static int GetHandGunBulletNum(int gunIndex);
    static void SetHandGunBulletNum(int gunIndex, int bulletNum);
    static int GetMachineGunNum(int index);
    static void SetMachineGunNum(int index, int num);
    static int GetMachineGunLevel(int index);
    static void SetMachineGunLevel(int index, int num);
    static int GetMachineGunBulletNum(int gunIndex);
    static void SetMachineGunBulletNum(int gunIndex, int bulletNum);
    static int GetCarNum(int carIndex);
    static void SetCarNum(int carIndex, int num);
    static int GetCarLevel(int index);
    static void SetCarLevel(int index, int level);
    /// The stored health of a car; 10 for a stored value of 0 or less.
    static int GetCarHealthNum(int carIndex);
    static void SetCarHealthNum(int carIndex, int healthNum);

    // --- mission scores -------------------------------------------------------------------------------
    /// The best-score key of a mission: mode name, "_", level, "_", index ("GUNKILLING_2_0").
    static std::string TaskScoreKey(const TaskInfo& info);
    static void SetTaskHighestScore(const TaskInfo& info);
    static void GetTaskHighestScore(TaskInfo& info);

    // --- daily tasks and outfits -----------------------------------------------------------------------
    /// Zeroes the daily counters and draws today's three tasks.
    static void ResetDailyTask();
    /// Loads today's counters and tasks.
    static void ResumeDailyTask();
    /// num distinct kinds out of maxNum, in the game's draw order (the game draws 3 of 9).
    static std::vector<int> GetRandomArray(int num, int maxNum);
    static void SetTaskIndex();
    static std::vector<int> GetTaskIndex();
    static void SetDailyTaskCompleteIndex();
    static std::vector<int> GetDailyTaskCompleteIndex();
    /// The claimed levels of the fifteen achievements (0..3 each; a damaged piece reads 0).
    static std::vector<int> GetAchievementLevelList();
    /// Saves the levels joined by "|", with no trailing bar.
    static void SetAchievementLevelList(const std::vector<int>& levels);
    /// The bought flags of the five outfits.
    static std::vector<int> GetClothBuyFlag();
    /// Stores the flags, each followed by "|", then "0|".
    static void SetClothBuyFlag(const std::vector<int>& flags);
    static void SetDriveDisInCar(float v);
    static float GetDriveDisInCar();
    static void SetDriveDisInSportsCar(float v);
    static float GetDriveDisInSportsCar();
    static void SetDriveDisInSUV(float v);
    static float GetDriveDisInSUV();
    static void SetDriveDisInPoliceCar(float v);
    static float GetDriveDisInPoliceCar();
    static void SetDriveDisInTaxi(float v);
    static float GetDriveDisInTaxi();

    // --- helpers for keys other Parts read and write directly ---------------------------------------------
    static int GetPrefInt(std::string_view key, int def);
    static void SetPrefInt(std::string_view key, int v);
    static float GetPrefFloat(std::string_view key, float def);
    static void SetPrefFloat(std::string_view key, float v);
    static std::string GetPrefString(std::string_view key, std::string_view def);
    static void SetPrefString(std::string_view key, std::string_view v);

    /// Reads a stored list: n entries from the pieces between "|"; a missing, empty or non-numeric piece
    /// reads 0 and pieces beyond n are ignored. A damaged piece, or one outside lo..hi, reads 0 and warns
    /// once for key.
    static std::vector<int> ParseIntList(std::string_view text, size_t n, std::string_view key = {},
                                         int lo = INT32_MIN, int hi = INT32_MAX);
    /// Writes a list: each value followed by "|".
    static std::string JoinIntList(const std::vector<int>& list);

    /// Back to the state at process start (tests only).
    static void resetForTest();
};

}  // namespace city
