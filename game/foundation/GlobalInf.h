#pragma once
// The state every scene shares for the life of the process: wallet, equipment, statistics, daily tasks,
// hearts, tutorial and settings flags, and the scene to load next. Static fields only; every Part reads and
// writes them directly. Saved progress (StoreDateController) moves them to and from the store.
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Types.h"
#include "game/foundation/GameEnums.h"
#include "game/foundation/Records.h"

namespace city {

class GlobalInf {
  public:
    static inline bool firstOpenGameFlag = false;
    static inline bool startInitGameFlag = false;
    static inline CARCTRLTYPE carCtrlType = CARCTRLTYPE::GRAVITY;
    static inline bool isDrawPathInfo = false;
    static inline bool mapMode = false;
    static inline std::string nextSence;
    static inline int loadingProgress = 0;
    static inline int handgunIndex = -1;
    static inline int machineGunIndex = -1;
    /// Stats of the equipped guns and car: objects of their own, made by the menu or the tutorial.
    static inline std::shared_ptr<GunsInfo> handGunInfo;
    static inline std::shared_ptr<GunsInfo> machineGunInfo;
    static inline std::shared_ptr<CarInfo> carInfo;
    static inline std::shared_ptr<CarInfo> preCarInfo;
    static inline eng::vec2 playerCurBlock{0.f, 0.f};
    static inline int cash = 0;
    static inline int gold = 0;
    static inline int gameLevel = 0;
    static inline int healthKitNum = 0;
    static inline int toolKitNum = 0;
    static inline int totalTimeSpent = 0;
    static inline int totalKillNum = 0;
    static inline int totalCashEarned = 0;
    static inline int totalCashSpent = 0;
    static inline int totalGoldEarned = 0;
    static inline float drivingDistance = 0.f;
    static inline int policeKillNum = 0;
    static inline int totalKillCitizens = 0;
    static inline int totalKillGangsters = 0;
    static inline int punchKillNum = 0;
    static inline int handGunKillNum = 0;
    static inline int machineGunKillNum = 0;
    static inline int carKillNum = 0;
    static inline int completeTaskNum = 0;
    static inline int completeDifTaskNum = 0;
    static inline int threeStarTaskNum = 0;
    static inline int startGameTime = 0;
    static inline int playerCarIndex = -1;
    static inline int preCarIndex = 0;
    static inline std::vector<int> collectHandGunData = std::vector<int>(60, 0);
    static inline std::vector<int> collectMachineGunData = std::vector<int>(60, 0);
    static inline std::vector<int> collectCarData = std::vector<int>(60, 0);
    static inline int collectHandGunNum = 0;
    static inline int collectMachineGunNum = 0;
    static inline int collectCarNum = 0;
    static inline float musicVolume = 0.f;
    static inline float soundVolume = 0.f;
    static inline bool collectHandGunDoneFlag = false;
    static inline bool collectMachineGunDoneFlag = false;
    static inline bool collectCarDoneFlag = false;
    static inline bool firstOpenDailyBounseFlag = false;
    static inline bool musicFlag = false;
    static inline bool soundFlag = false;
    static inline int showADScreenNum = 0;
    static inline int gameState = 0;
    static inline int curKill = 0;
    static inline float curDistance = 0.f;
    static inline int curStartTime = 0;
    static inline float dailyDriveDis = 0.f;
    static inline int dailyCompleteTaskNum = 0;
    static inline int dailyKillNum = 0;
    static inline int dailyKillGangstarNum = 0;
    static inline int dailyKillPoliceNum = 0;
    static inline int dailyPlayTime = 0;
    static inline int dailyKnockDownLight = 0;
    static inline int dailyUpgradeItemNum = 0;
    static inline int dailyDieNum = 0;
    static inline int DAILY_TASK_NUM = 9;
    static inline int DAILY_TASK_INDEX_NUM = 3;
    static inline std::vector<int> dailyTaskIndex = std::vector<int>(3, 0);
    static inline std::vector<int> dailyTaskCompleteIndex = std::vector<int>(3, 0);
    static inline bool dailyTaskInitFlag = false;
    static inline int hartCount = 0;
    static inline int preHartCount = 0;
    static inline bool collectingTipsFlag = false;
    static inline bool healthKitTutorialFlag = false;
    static inline bool toolKitTutorialFlag = false;
    static inline bool backToHandGunPageFlag = false;
    static inline bool backToCarPageFlag = false;
    static inline bool upgradeTutorialFlag = false;
    static inline bool notificationFlag = false;
    static inline CHARGESHOWTYPE chargeShowType = CHARGESHOWTYPE::DIRECT;
    static inline GAMEMODE lastMode = GAMEMODE::NORMAL;
    static inline int lastIndex = 0;
    static inline int clothIndex = 0;
    static inline bool newUserFlag = false;
    static inline int playerHealthVal = 0;
    static inline bool playerRagdollFlag = false;
    static inline bool restarFlag = false;
    static inline bool onFetchCompletedFlag = false;
    static inline bool onPlayCompletedFlag = false;
    static inline VIDEOTYPE videoType = VIDEOTYPE::HEALTHKIT;
    /// True while today's video offer for that reward is still open (the prefs hold 1 once it is taken).
    static inline bool adsHandGunBulletFlag = false;
    static inline bool adsMachineGunBulletFlag = false;
    static inline bool adsHealthKitFlag = false;
    static inline bool adsToolKitFlag = false;
    static inline bool videoAdsFlag = false;
    static inline bool cashVideoFlag = false;
    static inline int goldVideoCount = 0;

    /// Seconds of the current life: the game clock truncated minus curStartTime.
    static int GetCurTime();

    /// Back to the values at process start (tests only; the game never resets the shared state).
    static void resetForTest();
};

}  // namespace city
