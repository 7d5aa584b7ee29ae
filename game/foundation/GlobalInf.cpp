/*
 * Works out the time since curStartTime from the game clock, and puts the shared game state back
 * to fixed values for tests, so that what one test leaves behind does not reach the next.
 */
#include "game/foundation/GlobalInf.h"

#include "game/foundation/GameContext.h"

namespace city {

// Cuts the scaled clock to whole seconds before subtracting: now 12.9 and curStartTime 5 give 7.
// With no engine bound the clock reads 0, so the result is -curStartTime.
int GlobalInf::GetCurTime() {
    return static_cast<int>(GameContext::now()) - curStartTime;
}

// Works field by field, so a field added to the shared state needs its own line here.
void GlobalInf::resetForTest() {
    firstOpenGameFlag = false;
    startInitGameFlag = false;
    carCtrlType = CARCTRLTYPE::GRAVITY;
    isDrawPathInfo = false;
    mapMode = false;
    nextSence = {};
    loadingProgress = 0;
    // -1 cannot be a position in a list, unlike the 0 that preCarIndex gets below.
    handgunIndex = -1;
    machineGunIndex = -1;
    handGunInfo = {};
    machineGunInfo = {};
    carInfo = {};
    preCarInfo = {};
    playerCurBlock = eng::vec2{0.f, 0.f};
    cash = 0;
    gold = 0;
    gameLevel = 0;
    healthKitNum = 0;
    toolKitNum = 0;
    totalTimeSpent = 0;
    totalKillNum = 0;
    totalCashEarned = 0;
    totalCashSpent = 0;
    totalGoldEarned = 0;
    drivingDistance = 0.f;
    policeKillNum = 0;
    totalKillCitizens = 0;
    totalKillGangsters = 0;
    punchKillNum = 0;
    handGunKillNum = 0;
    machineGunKillNum = 0;
    carKillNum = 0;
    completeTaskNum = 0;
    completeDifTaskNum = 0;
    threeStarTaskNum = 0;
    startGameTime = 0;
    playerCarIndex = -1;
    preCarIndex = 0;
    // A fresh vector restores the length of 60 as well as the zeros, should a test have resized
    // it.
    collectHandGunData = std::vector<int>(60, 0);
    collectMachineGunData = std::vector<int>(60, 0);
    collectCarData = std::vector<int>(60, 0);
    collectHandGunNum = 0;
    collectMachineGunNum = 0;
    collectCarNum = 0;
    musicVolume = 0.f;
    soundVolume = 0.f;
    collectHandGunDoneFlag = false;
    collectMachineGunDoneFlag = false;
    collectCarDoneFlag = false;
    firstOpenDailyBounseFlag = false;
    musicFlag = false;
    soundFlag = false;
    showADScreenNum = 0;
    gameState = 0;
    curKill = 0;
    curDistance = 0.f;
    curStartTime = 0;
    dailyDriveDis = 0.f;
    dailyCompleteTaskNum = 0;
    dailyKillNum = 0;
    dailyKillGangstarNum = 0;
    dailyKillPoliceNum = 0;
    dailyPlayTime = 0;
    dailyKnockDownLight = 0;
    dailyUpgradeItemNum = 0;
    dailyDieNum = 0;
    DAILY_TASK_NUM = 9;
    DAILY_TASK_INDEX_NUM = 3;
    // Three places, the same number as DAILY_TASK_INDEX_NUM above; change them together.
    dailyTaskIndex = std::vector<int>(3, 0);
    dailyTaskCompleteIndex = std::vector<int>(3, 0);
    dailyTaskInitFlag = false;
    hartCount = 0;
    preHartCount = 0;
    collectingTipsFlag = false;
    healthKitTutorialFlag = false;
    toolKitTutorialFlag = false;
    backToHandGunPageFlag = false;
    backToCarPageFlag = false;
    upgradeTutorialFlag = false;
    notificationFlag = false;
    chargeShowType = CHARGESHOWTYPE::DIRECT;
    lastMode = GAMEMODE::NORMAL;
    lastIndex = 0;
    clothIndex = 0;
    newUserFlag = false;
    playerHealthVal = 0;
    playerRagdollFlag = false;
    restarFlag = false;
    onFetchCompletedFlag = false;
    onPlayCompletedFlag = false;
    // VIDEOTYPE has no neutral value, and HEALTHKIT is simply 0, so this field alone does not tell
    // whether a video was asked for.
    videoType = VIDEOTYPE::HEALTHKIT;
    adsHandGunBulletFlag = false;
    adsMachineGunBulletFlag = false;
    adsHealthKitFlag = false;
    adsToolKitFlag = false;
    videoAdsFlag = false;
    cashVideoFlag = false;
    goldVideoCount = 0;
}

}  // namespace city
