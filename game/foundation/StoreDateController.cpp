#include "game/foundation/StoreDateController.h"

#include <algorithm>
#include <charconv>

#include "engine/core/Log.h"
#include "engine/core/Rnd.h"
#include "engine/store/KvStore.h"
#include "game/foundation/FoundationHooks.h"
#include "game/foundation/GameContext.h"
#include "game/foundation/GlobalDefine.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/Platform.h"

namespace city {
namespace {

// The guided progression's last step (GameStateController.NEWMAXSTATENUM).
constexpr int kNewMaxStateNum = 11;

eng::KvStore* kv() {
    eng::KvStore* s = GameContext::store();
    if (!s)
        eng::Log::once("store-absent",
                       "saved progress: no key-value store; defaults are read, nothing is saved");
    return s;
}
int getI(std::string_view key, int def) {
    eng::KvStore* s = kv();
    return s ? s->getInt(key, def) : def;
}
float getF(std::string_view key, float def) {
    eng::KvStore* s = kv();
    return s ? s->getFloat(key, def) : def;
}
std::string getS(std::string_view key, std::string_view def) {
    eng::KvStore* s = kv();
    return s ? s->getString(key, def) : std::string(def);
}
void setI(std::string_view key, int v) {
    if (eng::KvStore* s = kv()) s->setInt(key, v);
}
void setF(std::string_view key, float v) {
    if (eng::KvStore* s = kv()) s->setFloat(key, v);
}
void setS(std::string_view key, std::string_view v) {
    if (eng::KvStore* s = kv()) s->setString(key, v);
}
std::string idx(const char* prefix, int i) {
    return prefix + std::to_string(i);
}

// A saved level indexes the authored level lists; a damaged or outdated level must not read past them.
template <class T>
void takeLevel(T& out, const std::vector<T>& list, int level, const char* what) {
    if (list.empty()) {
        eng::Log::once(std::string("level-list-empty:") + what,
                       std::string("store item: empty level list ") + what);
        return;
    }
    int last = static_cast<int>(list.size()) - 1;
    int l = level;
    if (l < 0 || l > last) {
        eng::Log::debug("store item: saved level " + std::to_string(level) + " outside " + what + ", using " +
                        std::to_string(std::clamp(level, 0, last)));
        l = std::clamp(level, 0, last);
    }
    out = list[static_cast<size_t>(l)];
}

void loadGun(ItemGunInfo& info, int index, const char* levelKey, const char* numKey, const char* bulletKey,
             bool collectionDone) {
    info.gunInfo.level = getI(idx(levelKey, index), 0);
    info.gunNum = getI(idx(numKey, index), 0);
    const int l = info.gunInfo.level;
    takeLevel(info.gunInfo.accuracy, info.accuracyLevelList, l, "accuracyLevelList");
    takeLevel(info.gunInfo.damage, info.damageLevelList, l, "damageLevelList");
    takeLevel(info.gunInfo.bulletNum, info.bulletNumLevelList, l, "bulletNumLevelList");
    takeLevel(info.gunInfo.shotInterval, info.shotIntervalLevelList, l, "shotIntervalLevelList");
    takeLevel(info.gunInfo.reloadTime, info.reloadLevelList, l, "reloadLevelList");
    info.gunInfo.restBulletNum = getI(idx(bulletKey, index), StoreDateController::kGunBulletDefault);
    if (info.gunInfo.restBulletNum >= info.gunInfo.maxBulletNum) {
        info.gunInfo.restBulletNum = info.gunInfo.maxBulletNum;
        setI(idx(bulletKey, index), info.gunInfo.restBulletNum);
    }
    info.buyFlag = info.gunNum > 0;
    if (GlobalInf::gameLevel >= info.unlockByLevel)
        info.unlockFlag = true;
    else if (info.unlockByLevel == 99)
        info.unlockFlag = collectionDone;
    else
        info.unlockFlag = info.gunNum > 0;
}

}  // namespace

// --- list format -------------------------------------------------------------------------------------------

std::vector<int> StoreDateController::ParseIntList(std::string_view text, size_t n) {
    std::vector<int> out(n, 0);
    size_t i = 0, pos = 0;
    while (i < n && pos <= text.size()) {
        size_t bar = text.find('|', pos);
        std::string_view piece =
            text.substr(pos, bar == std::string_view::npos ? std::string_view::npos : bar - pos);
        int v = 0;
        auto [p, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), v);
        if (ec == std::errc() && p == piece.data() + piece.size() && !piece.empty()) {
            out[i] = v;
        } else if (!piece.empty()) {
            eng::Log::debug("saved list: piece " + std::to_string(i) + " \"" + std::string(piece) +
                            "\" reads as 0");
        }
        ++i;
        if (bar == std::string_view::npos) break;
        pos = bar + 1;
    }
    return out;
}

std::string StoreDateController::JoinIntList(const std::vector<int>& list) {
    std::string s;
    for (int v : list) s += std::to_string(v) + "|";
    return s;
}

// --- simple pairs ------------------------------------------------------------------------------------------

int StoreDateController::GetHandGunIndex() {
    return getI("handgunIndex", -1);
}
void StoreDateController::SetHandGunIndex(int v) {
    setI("handgunIndex", v);
}
int StoreDateController::GetMachineGunIndex() {
    return getI("machinegunIndex", -1);
}
void StoreDateController::SetMachineGunIndex(int v) {
    setI("machinegunIndex", v);
}
int StoreDateController::GetCarIndex() {
    return getI("playerCarIndex", -1);
}
void StoreDateController::SetCarIndex(int v) {
    setI("playerCarIndex", v);
}
int StoreDateController::GetPreCarIndex() {
    return getI("preCarIndex", 0);
}
void StoreDateController::SetPreCarIndex(int v) {
    setI("preCarIndex", v);
}
int StoreDateController::GetHealthKitNum() {
    return getI("HealthKit", 0);
}
void StoreDateController::SetHealthKitNum(int v) {
    setI("HealthKit", v);
}
int StoreDateController::GetToolKitNum() {
    return getI("ToolKit", 0);
}
void StoreDateController::SetToolKitNum(int v) {
    setI("ToolKit", v);
}
int StoreDateController::GetGameLevel() {
    return getI("GameLevel", 0);
}
void StoreDateController::SetGameLevel(int v) {
    setI("GameLevel", v);
}
float StoreDateController::GetDrivingDistance() {
    return getF("DrivingDistance", 0.f);
}
void StoreDateController::SetDrivingDistance(float v) {
    setF("DrivingDistance", v);
}
int StoreDateController::GetPoliceKillNum() {
    return getI("PoliceKillNum", 0);
}
void StoreDateController::SetPoliceKillNum(int v) {
    setI("PoliceKillNum", v);
}
int StoreDateController::GetTotalCashEarned() {
    return getI("TotalCashEarned", 0);
}
void StoreDateController::SetTotalCashEarned(int v) {
    setI("TotalCashEarned", v);
}
int StoreDateController::GetTotalCashSpent() {
    return getI("TotalCashSpent", 0);
}
void StoreDateController::SetTotalCashSpent() {
    setI("TotalCashSpent", GlobalInf::totalCashSpent);
}
int StoreDateController::GetTotalGoldEarned() {
    return getI("TotalGoldEarned", 0);
}
void StoreDateController::SetTotalGoldEarned() {
    setI("TotalGoldEarned", GlobalInf::totalGoldEarned);
}
int StoreDateController::GetTotalKill() {
    return getI("TotalKill", 0);
}
void StoreDateController::SetTotalKill(int v) {
    setI("TotalKill", v);
}
int StoreDateController::GetTotalTimeSpent() {
    return getI("TotalTimeSpent", 0);
}
void StoreDateController::SetTotalTimeSpent(int v) {
    setI("TotalTimeSpent", v);
}
int StoreDateController::GetTotalKillCitizens() {
    return getI("TotalKillCityzens", 0);
}
void StoreDateController::SetTotalKillCitizens(int v) {
    setI("TotalKillCityzens", v);
}
int StoreDateController::GetTotalKillGangsters() {
    return getI("TotalKillGangsetrs", 0);
}
void StoreDateController::SetTotalKillGangsters(int v) {
    setI("TotalKillGangsetrs", v);
}
int StoreDateController::GetPunchKillNum() {
    return getI("PunchKillNum", 0);
}
void StoreDateController::SetPunchKillNum(int v) {
    setI("PunchKillNum", v);
}
int StoreDateController::GetHandGunKillNum() {
    return getI("HandGunKillNum", 0);
}
void StoreDateController::SetHandGunKillNum(int v) {
    setI("HandGunKillNum", v);
}
int StoreDateController::GetMachineGunKillNum() {
    return getI("MachineGunKillNum", 0);
}
void StoreDateController::SetMachineGunKillNum(int v) {
    setI("MachineGunKillNum", v);
}
int StoreDateController::GetCarKillNum() {
    return getI("CarKillNum", 0);
}
void StoreDateController::SetCarKillNum(int v) {
    setI("CarKillNum", v);
}
int StoreDateController::GetCompleteTaskNum() {
    return getI("CompleteTaskNum", 0);
}
void StoreDateController::SetCompleteTaskNum(int v) {
    setI("CompleteTaskNum", v);
}
int StoreDateController::GetCompleteDifTaskNum() {
    return getI("CompleteDifTaskNum", 0);
}
void StoreDateController::SetCompleteDifTaskNum(int v) {
    setI("CompleteDifTaskNum", v);
}
int StoreDateController::GetThreeStarTaskNum() {
    return getI("ThreeStarTaskNum", 0);
}
void StoreDateController::SetThreeStarTaskNum(int v) {
    setI("ThreeStarTaskNum", v);
}
int StoreDateController::GetHartCount() {
    return getI("HartCount", 3);
}
void StoreDateController::SetHartCount(int v) {
    setI("HartCount", v);
}
int StoreDateController::GetControlType() {
    return getI("controlType", 0);
}
void StoreDateController::SetControlType(bool isGravity) {
    setI("controlType", isGravity ? 1 : 0);
}

void StoreDateController::GetNotificationFlag() {
    GlobalInf::notificationFlag = getI("NotificationFlag", 0) == 0;
}
void StoreDateController::SetNotificationFlag(bool on) {
    GlobalInf::notificationFlag = on;
    setI("NotificationFlag", on ? 0 : 1);
}

void StoreDateController::GetGameState() {
    if (getI("NewUser", 0) == 0) {
        eng::Log::debug("GlobalInf.newUserFlag = false;");
        GlobalInf::newUserFlag = false;
    } else {
        GlobalInf::newUserFlag = true;
    }
    GlobalInf::gameState = getI("GameState", 0);
    if (GlobalInf::gameState + 1 == kNewMaxStateNum) {
        GlobalInf::gameState = kNewMaxStateNum;
        SetGameState();
    }
}
void StoreDateController::SetGameState() {
    setI("GameState", GlobalInf::gameState);
}

void StoreDateController::GetLastInfo() {
    int mode = getI("LastInfoMode", 5);
    // A damaged mode would name no mission list; it reads as the default.
    if (mode < 0 || mode >= static_cast<int>(GAMEMODE::COUNT)) {
        eng::Log::debug("saved LastInfoMode " + std::to_string(mode) + " is no mode; reading GUNKILLING");
        mode = 5;
    }
    GlobalInf::lastMode = static_cast<GAMEMODE>(mode);
    GlobalInf::lastIndex = getI("LastInfoIndex", 0);
}
void StoreDateController::SetLastInfo(int taskMode, int index) {
    setI("LastInfoMode", taskMode);
    setI("LastInfoIndex", index);
}

void StoreDateController::GetClothIndex() {
    GlobalInf::clothIndex = getI("ClothIndex", 0);
}
void StoreDateController::SetClothIndex(int v) {
    setI("ClothIndex", v);
}

void StoreDateController::GetPlayerHealthVal() {
    GlobalInf::playerHealthVal = getI("PlayerHealthVal", 100);
    if (GlobalInf::playerHealthVal < 0) GlobalInf::playerHealthVal = 1;
}
void StoreDateController::SetPlayerHealthVal() {
    setI("PlayerHealthVal", GlobalInf::playerHealthVal);
}

void StoreDateController::GetGoldVideoCount() {
    GlobalInf::goldVideoCount = getI("GoldVideoCount", 0);
}
void StoreDateController::SetGoldVideoCount() {
    setI("GoldVideoCount", GlobalInf::goldVideoCount);
}

void StoreDateController::GetAudioVolume() {
    GlobalInf::soundVolume = getF("SoundVolume", 1.f);
    GlobalInf::musicVolume = getF("MusicVolume", GlobalDefine::smallPhoneFlag ? 0.f : 1.f);
    GlobalInf::soundFlag = GlobalInf::soundVolume > 0.05f;
    GlobalInf::musicFlag = GlobalInf::musicVolume > 0.05f;
}
void StoreDateController::SetSoundVolume(float v) {
    GlobalInf::soundVolume = v;
    setF("SoundVolume", v);
}
void StoreDateController::SetMusicVolume(float v) {
    GlobalInf::musicVolume = v;
    setF("MusicVolume", v);
}

bool StoreDateController::GetCollectHandGunDoneFlag() {
    return getI("collectHandGunDoneFlag", 0) == 1;
}
bool StoreDateController::GetCollectMachineGunDoneFlag() {
    return getI("collectMachineGunDoneFlag", 0) == 1;
}
bool StoreDateController::GetCollectCarDoneFlag() {
    return getI("collectCarDoneFlag", 0) == 1;
}
void StoreDateController::SetCollectHandGunDoneFlag(bool v) {
    setI("collectHandGunDoneFlag", v ? 1 : 0);
}
void StoreDateController::SetCollectMachineGunDoneFlag(bool v) {
    setI("collectMachineGunDoneFlag", v ? 1 : 0);
}
void StoreDateController::SetCollectCarDoneFlag(bool v) {
    setI("collectCarDoneFlag", v ? 1 : 0);
}

void StoreDateController::GetCash() {
    GlobalInf::cash = Platform::readCash();
}
void StoreDateController::SetCash() {
    Platform::saveCash(GlobalInf::cash);
    if (FoundationHooks::refreshCash) FoundationHooks::refreshCash();
}
void StoreDateController::GetGold() {
    GlobalInf::gold = Platform::readGold();
}
void StoreDateController::SetGold() {
    Platform::saveGold(GlobalInf::gold);
    if (FoundationHooks::refreshGold) FoundationHooks::refreshGold();
}

float StoreDateController::GetDailyDriveDis() {
    return getF("DailyDriveDis", 0.f);
}
void StoreDateController::SetDailyDriveDis(float v) {
    setF("DailyDriveDis", v);
}
int StoreDateController::GetDailyCompleteTaskNum() {
    return getI("DailyCompleteTaskNum", 0);
}
void StoreDateController::SetDailyCompleteTaskNum(int v) {
    setI("DailyCompleteTaskNum", v);
}
int StoreDateController::GetDailyKillNum() {
    return getI("DailyKillNum", 0);
}
void StoreDateController::SetDailyKillNum(int v) {
    setI("DailyKillNum", v);
}
int StoreDateController::GetDailyKillGangstarNum() {
    return getI("DailyKillGangstarNum", 0);
}
void StoreDateController::SetDailyKillGangstarNum(int v) {
    setI("DailyKillGangstarNum", v);
}
int StoreDateController::GetDailyKillPoliceNum() {
    return getI("DailyKillPoliceNum", 0);
}
void StoreDateController::SetDailyKillPoliceNum(int v) {
    setI("DailyKillPoliceNum", v);
}
int StoreDateController::GetDailyTimeSpent() {
    return getI("DailyTimeSpent", 0);
}
void StoreDateController::SetDailyTimeSpent(int v) {
    setI("DailyTimeSpent", v);
}
int StoreDateController::GetDailyKnockDownLightNum() {
    return getI("DailyKnockDownLightNum", 0);
}
void StoreDateController::SetDailyKnockDownLightNum(int v) {
    setI("DailyKnockDownLightNum", v);
}
int StoreDateController::GetDailyUpgradeNum() {
    return getI("DailyUpgradeNum", 0);
}
void StoreDateController::SetDailyUpgradeNum(int v) {
    setI("DailyUpgradeNum", v);
}
int StoreDateController::GetDailyDieNum() {
    return getI("DailyDieNum", 0);
}
void StoreDateController::SetDailyDieNum(int v) {
    setI("DailyDieNum", v);
}

// --- loading and the flush
// ----------------------------------------------------------------------------------

void StoreDateController::InitDate() {
    if (initFlag) return;
    initFlag = true;
    GlobalInf::handgunIndex = GetHandGunIndex();
    GlobalInf::machineGunIndex = GetMachineGunIndex();
    GlobalInf::playerCarIndex = GetCarIndex();
    GlobalInf::preCarIndex = GetPreCarIndex();
    GlobalInf::healthKitNum = GetHealthKitNum();
    GlobalInf::toolKitNum = GetToolKitNum();
    GlobalInf::gameLevel = GetGameLevel();
    GlobalInf::drivingDistance = GetDrivingDistance();
    GlobalInf::policeKillNum = GetPoliceKillNum();
    GlobalInf::totalCashEarned = GetTotalCashEarned();
    GlobalInf::totalCashSpent = GetTotalCashSpent();
    GlobalInf::totalGoldEarned = GetTotalGoldEarned();
    GlobalInf::totalKillNum = GetTotalKill();
    GlobalInf::totalTimeSpent = GetTotalTimeSpent();
    GlobalInf::totalKillCitizens = GetTotalKillCitizens();
    GlobalInf::totalKillGangsters = GetTotalKillGangsters();
    GlobalInf::punchKillNum = GetPunchKillNum();
    GlobalInf::handGunKillNum = GetHandGunKillNum();
    GlobalInf::machineGunKillNum = GetMachineGunKillNum();
    GlobalInf::carKillNum = GetCarKillNum();
    GlobalInf::completeTaskNum = GetCompleteTaskNum();
    GlobalInf::completeDifTaskNum = GetCompleteDifTaskNum();
    GlobalInf::threeStarTaskNum = GetThreeStarTaskNum();
    GlobalInf::hartCount = GlobalInf::preHartCount = GetHartCount();
    GlobalInf::collectingTipsFlag = getI("CollectingTipsFlag", 0) != 0;
    Platform::CountHarts();
    if (GlobalInf::hartCount > GlobalInf::gameLevel + 3) GlobalInf::hartCount = GlobalInf::gameLevel + 3;
    GetAudioVolume();
    GetCollectingInfo();
    GetGameState();
    GlobalInf::carCtrlType = GetControlType() == 0 ? CARCTRLTYPE::BUTTON : CARCTRLTYPE::GRAVITY;
    GlobalInf::healthKitTutorialFlag = getI("healthTutorialFlag", 0) == 0;
    GlobalInf::toolKitTutorialFlag = getI("toolKitTutorialFlag", 0) == 0;
    GetNotificationFlag();
    GetLastInfo();
    GetClothIndex();
    GetPlayerHealthVal();
    GetGoldVideoCount();
}

void StoreDateController::GetCollectingInfo() {
    GlobalInf::collectHandGunDoneFlag = GetCollectHandGunDoneFlag();
    GlobalInf::collectMachineGunDoneFlag = GetCollectMachineGunDoneFlag();
    GlobalInf::collectCarDoneFlag = GetCollectCarDoneFlag();
    auto sizeOf = [](int n) { return static_cast<size_t>(n > 0 ? n : 0); };
    GlobalInf::collectHandGunData.assign(sizeOf(GlobalDefine::COLLECT_HAND_GUN_MAXNUM), 0);
    GlobalInf::collectMachineGunData.assign(sizeOf(GlobalDefine::COLLECT_MACHINE_GUN_MAXNUM), 0);
    GlobalInf::collectCarData.assign(sizeOf(GlobalDefine::COLLECT_CAR_MAXNUM), 0);
    auto load = [](bool done, std::vector<int>& data, int& count, int size, const char* tag) {
        if (done) {
            std::fill(data.begin(), data.end(), 1);
            count = size;
        } else {
            GetCollectingListInfo(data, tag);
            count = 0;
            for (int v : data) count += v;
        }
    };
    load(GlobalInf::collectHandGunDoneFlag, GlobalInf::collectHandGunData, GlobalInf::collectHandGunNum,
         GlobalDefine::COLLECT_HAND_GUN_MAXNUM, "CollectingHandGunData");
    load(GlobalInf::collectMachineGunDoneFlag, GlobalInf::collectMachineGunData,
         GlobalInf::collectMachineGunNum, GlobalDefine::COLLECT_MACHINE_GUN_MAXNUM,
         "CollectingMachineGunData");
    load(GlobalInf::collectCarDoneFlag, GlobalInf::collectCarData, GlobalInf::collectCarNum,
         GlobalDefine::COLLECT_CAR_MAXNUM, "CollectingCarData");
}

void StoreDateController::GetCollectingListInfo(std::vector<int>& list, std::string_view tag) {
    // The appended "0" turns the empty piece after the last "|" into a number.
    std::string s = getS(tag, "") + "0";
    if (s == "0") {
        std::fill(list.begin(), list.end(), 0);
        return;
    }
    list = ParseIntList(s, list.size());
}

void StoreDateController::SetCollectingListInfo(const std::vector<int>& list, std::string_view tag) {
    setS(tag, JoinIntList(list));
}

void StoreDateController::SetCollectingInfo() {
    SetCollectingListInfo(GlobalInf::collectCarData, "CollectingCarData");
    SetCollectingListInfo(GlobalInf::collectHandGunData, "CollectingHandGunData");
    SetCollectingListInfo(GlobalInf::collectMachineGunData, "CollectingMachineGunData");
}

void StoreDateController::SetCountData() {
    SetTotalTimeSpent(GlobalInf::totalTimeSpent);
    SetDrivingDistance(GlobalInf::drivingDistance);
    SetPoliceKillNum(GlobalInf::policeKillNum);
    SetTotalCashEarned(GlobalInf::totalCashEarned);
    SetTotalCashSpent();
    SetTotalKill(GlobalInf::totalKillNum);
    SetTotalKillCitizens(GlobalInf::totalKillCitizens);
    SetTotalKillGangsters(GlobalInf::totalKillGangsters);
    SetPunchKillNum(GlobalInf::punchKillNum);
    SetHandGunKillNum(GlobalInf::handGunKillNum);
    SetMachineGunKillNum(GlobalInf::machineGunKillNum);
    SetCarKillNum(GlobalInf::carKillNum);
    SetCompleteTaskNum(GlobalInf::completeTaskNum);
    SetCompleteDifTaskNum(GlobalInf::completeDifTaskNum);
    SetThreeStarTaskNum(GlobalInf::threeStarTaskNum);
    SetDailyCompleteTaskNum(GlobalInf::dailyCompleteTaskNum);
    SetDailyDieNum(GlobalInf::dailyDieNum);
    SetDailyDriveDis(GlobalInf::dailyDriveDis);
    SetDailyKillGangstarNum(GlobalInf::dailyKillGangstarNum);
    SetDailyKillNum(GlobalInf::dailyKillNum);
    SetDailyKillPoliceNum(GlobalInf::dailyKillPoliceNum);
    SetDailyKnockDownLightNum(GlobalInf::dailyKnockDownLight);
    SetDailyTimeSpent(GlobalInf::dailyPlayTime);
    SetDailyUpgradeNum(GlobalInf::dailyUpgradeItemNum);
}

// --- store items
// ---------------------------------------------------------------------------------------------

void StoreDateController::GetHandGunInfoList(std::vector<ItemGunInfo>& list) {
    for (size_t i = 0; i < list.size(); ++i) GetHandGunInfo(list[i], static_cast<int>(i));
}
void StoreDateController::GetMachineGunInfoList(std::vector<ItemGunInfo>& list) {
    for (size_t i = 0; i < list.size(); ++i) GetMachineGunInfo(list[i], static_cast<int>(i));
}
void StoreDateController::GetCarInfoList(std::vector<ItemCarInfo>& list) {
    for (size_t i = 0; i < list.size(); ++i) GetCarInfo(list[i], static_cast<int>(i));
}

void StoreDateController::GetHandGunInfo(ItemGunInfo& info, int index) {
    loadGun(info, index, "handGunLevel_", "handGunNum_", "handGunBulletNum_",
            GlobalInf::collectHandGunDoneFlag);
}
void StoreDateController::GetMachineGunInfo(ItemGunInfo& info, int index) {
    loadGun(info, index, "machineGunLevel_", "machineGunNum_", "machineGunBulletNum_",
            GlobalInf::collectMachineGunDoneFlag);
}

void StoreDateController::GetCarInfo(ItemCarInfo& info, int index) {
    info.carLevel = GetCarLevel(index);
    info.carNum = GetCarNum(index);
    const int l = info.carLevel;
    takeLevel(info.carInfo.brakeForce, info.brakeForceLevelList, l, "brakeForceLevelList");
    takeLevel(info.carInfo.maxSpeed, info.maxSpeedLevelList, l, "maxSpeedLevelList");
    takeLevel(info.carInfo.maxSpeedSteerAngle, info.maxSpeedSteerAngleLevelList, l,
              "maxSpeedSteerAngleLevelList");
    takeLevel(info.carInfo.maxSteerAngle, info.maxSteerAngleLevelList, l, "maxSteerAngleLevelList");
    takeLevel(info.carInfo.maxHealthVal, info.maxHealthLevelList, l, "maxHealthLevelList");
    info.carInfo.restHealthVal = GetCarHealthNum(index);
    if (info.carInfo.restHealthVal > info.carInfo.maxHealthVal)
        info.carInfo.restHealthVal = info.carInfo.maxHealthVal;
    if (info.carInfo.maxHealthVal <= 0) {
        // No health to repair against: the price would divide by zero.
        info.repairePrise = 0;
    } else {
        const float f = static_cast<float>(info.carInfo.maxHealthVal - info.carInfo.restHealthVal) /
                        static_cast<float>(info.carInfo.maxHealthVal);
        if (info.carPrise != 0) {
            float x = f * static_cast<float>(info.carPrise) * 0.2f;
            if (info.carGoldFlag) x = x * 250.f;
            info.repairePrise = index == 5 ? 0 : static_cast<int>(x);
        } else {
            info.repairePrise = static_cast<int>(f * 25000.f * 0.2f);
        }
    }
    info.buyFlag = info.carNum > 0;
    if (GlobalInf::gameLevel >= info.unlockByLevel)
        info.unlockFlag = true;
    else if (info.unlockByLevel == 99)
        info.unlockFlag = GlobalInf::collectCarDoneFlag;
    else
        info.unlockFlag = info.carNum > 0;
}

void StoreDateController::SetHandGunInfo(const ItemGunInfo& info, int index) {
    SetHandGunLevel(index, info.gunInfo.level);
    SetHandGunNum(index, info.gunNum);
    SetHandGunBulletNum(index, info.gunInfo.restBulletNum);
}
void StoreDateController::SetMachineGunInfo(const ItemGunInfo& info, int index) {
    SetMachineGunLevel(index, info.gunInfo.level);
    SetMachineGunNum(index, info.gunNum);
    SetMachineGunBulletNum(index, info.gunInfo.restBulletNum);
}
void StoreDateController::SetCarInfo(const ItemCarInfo& info, int index) {
    SetCarLevel(index, info.carLevel);
    SetCarNum(index, info.carNum);
    SetCarHealthNum(index, info.carInfo.restHealthVal);
}
void StoreDateController::SetHandGunInfoList(const std::vector<ItemGunInfo>& list) {
    for (size_t i = 0; i < list.size(); ++i) SetHandGunInfo(list[i], static_cast<int>(i));
}
void StoreDateController::SetMachineGunInfoList(const std::vector<ItemGunInfo>& list) {
    for (size_t i = 0; i < list.size(); ++i) SetMachineGunInfo(list[i], static_cast<int>(i));
}
void StoreDateController::SetCarInfoList(const std::vector<ItemCarInfo>& list) {
    for (size_t i = 0; i < list.size(); ++i) SetCarInfo(list[i], static_cast<int>(i));
}

int StoreDateController::GetHandGunNum(int i) {
    return getI(idx("handGunNum_", i), 0);
}
void StoreDateController::SetHandGunNum(int i, int n) {
    setI(idx("handGunNum_", i), n);
}
int StoreDateController::GetHandGunLevel(int i) {
    return getI(idx("handGunLevel_", i), 0);
}
void StoreDateController::SetHandGunLevel(int i, int n) {
    setI(idx("handGunLevel_", i), n);
}
int StoreDateController::GetHandGunBulletNum(int i) {
    return getI(idx("handGunBulletNum_", i), kGunBulletDefault);
}
void StoreDateController::SetHandGunBulletNum(int i, int n) {
    setI(idx("handGunBulletNum_", i), n);
}
int StoreDateController::GetMachineGunNum(int i) {
    return getI(idx("machineGunNum_", i), 0);
}
void StoreDateController::SetMachineGunNum(int i, int n) {
    setI(idx("machineGunNum_", i), n);
}
int StoreDateController::GetMachineGunLevel(int i) {
    return getI(idx("machineGunLevel_", i), 0);
}
void StoreDateController::SetMachineGunLevel(int i, int n) {
    setI(idx("machineGunLevel_", i), n);
}
int StoreDateController::GetMachineGunBulletNum(int i) {
    return getI(idx("machineGunBulletNum_", i), kGunBulletDefault);
}
void StoreDateController::SetMachineGunBulletNum(int i, int n) {
    setI(idx("machineGunBulletNum_", i), n);
}
int StoreDateController::GetCarNum(int i) {
    return getI(idx("carNum_", i), 0);
}
void StoreDateController::SetCarNum(int i, int n) {
    setI(idx("carNum_", i), n);
}
int StoreDateController::GetCarLevel(int i) {
    return getI(idx("carLevel_", i), 0);
}
void StoreDateController::SetCarLevel(int i, int l) {
    setI(idx("carLevel_", i), l);
}
int StoreDateController::GetCarHealthNum(int i) {
    int v = getI(idx("carHealthNum_", i), kCarHealthDefault);
    return v <= 0 ? 10 : v;
}
void StoreDateController::SetCarHealthNum(int i, int h) {
    setI(idx("carHealthNum_", i), h);
}

// --- mission scores
// ------------------------------------------------------------------------------------------

std::string StoreDateController::TaskScoreKey(const TaskInfo& info) {
    return gameModeName(info.taskMode) + "_" + std::to_string(info.taskLevel) + "_" +
           std::to_string(info.taskIndex);
}
void StoreDateController::SetTaskHighestScore(const TaskInfo& info) {
    setI(TaskScoreKey(info), info.highestScore);
}
void StoreDateController::GetTaskHighestScore(TaskInfo& info) {
    info.highestScore = getI(TaskScoreKey(info), 0);
}

// --- daily tasks and outfits
// ----------------------------------------------------------------------------------

void StoreDateController::ResetDailyTask() {
    SetDailyDriveDis(0.f);
    SetDailyKillNum(0);
    SetDailyTimeSpent(0);
    SetDailyCompleteTaskNum(0);
    SetDailyDieNum(0);
    SetDailyKillGangstarNum(0);
    SetDailyKillPoliceNum(0);
    SetDailyKnockDownLightNum(0);
    SetDailyUpgradeNum(0);
    GlobalInf::dailyDriveDis = 0.f;
    GlobalInf::dailyKillNum = 0;
    GlobalInf::dailyPlayTime = 0;
    GlobalInf::dailyCompleteTaskNum = 0;
    GlobalInf::dailyDieNum = 0;
    GlobalInf::dailyKillGangstarNum = 0;
    GlobalInf::dailyKillPoliceNum = 0;
    GlobalInf::dailyKnockDownLight = 0;
    GlobalInf::dailyUpgradeItemNum = 0;
    GlobalInf::dailyTaskIndex = GetRandomArray(GlobalInf::DAILY_TASK_INDEX_NUM, GlobalInf::DAILY_TASK_NUM);
    std::fill(GlobalInf::dailyTaskCompleteIndex.begin(), GlobalInf::dailyTaskCompleteIndex.end(), 0);
    SetTaskIndex();
    SetDailyTaskCompleteIndex();
}

void StoreDateController::ResumeDailyTask() {
    GlobalInf::dailyDriveDis = GetDailyDriveDis();
    GlobalInf::dailyKillNum = GetDailyKillNum();
    GlobalInf::dailyPlayTime = GetDailyTimeSpent();
    GlobalInf::dailyCompleteTaskNum = GetDailyCompleteTaskNum();
    GlobalInf::dailyKillGangstarNum = GetDailyKillGangstarNum();
    GlobalInf::dailyDieNum = GetDailyDieNum();
    GlobalInf::dailyKillPoliceNum = GetDailyKillPoliceNum();
    GlobalInf::dailyKnockDownLight = GetDailyKnockDownLightNum();
    GlobalInf::dailyUpgradeItemNum = GetDailyUpgradeNum();
    GlobalInf::dailyTaskIndex = GetTaskIndex();
    GlobalInf::dailyTaskCompleteIndex = GetDailyTaskCompleteIndex();
}

std::vector<int> StoreDateController::GetRandomArray(int num, int maxNum) {
    if (num <= 0 || maxNum < 2 || num > maxNum) {
        eng::Log::debug("GetRandomArray: no draw of " + std::to_string(num) + " out of " +
                        std::to_string(maxNum));
        return std::vector<int>(static_cast<size_t>(num > 0 ? num : 0), 0);
    }
    std::vector<int> pool(static_cast<size_t>(maxNum), 0);
    for (int i = 0; i <= maxNum - 2; ++i) pool[static_cast<size_t>(i)] = i;
    std::vector<int> result(static_cast<size_t>(num), 0);
    auto take = [&](int slot, int& e) {
        int k = eng::rnd().rangeInt(0, e + 1);
        result[static_cast<size_t>(slot)] = pool[static_cast<size_t>(k)];
        pool[static_cast<size_t>(k)] = pool[static_cast<size_t>(e)];
        --e;
    };
    int e = maxNum - 2;
    for (int slot = 0; slot <= num - 3; ++slot) take(slot, e);
    // The last kind joins the pool only after the first lines are drawn.
    pool[static_cast<size_t>(maxNum - 2)] = maxNum - 1;
    e = maxNum - 2;
    for (int slot = num - 1; slot >= 1; --slot) take(slot, e);
    return result;
}

void StoreDateController::SetTaskIndex() {
    setS("DailyTaskIndex", JoinIntList(GlobalInf::dailyTaskIndex));
}
std::vector<int> StoreDateController::GetTaskIndex() {
    return ParseIntList(getS("DailyTaskIndex", kDailyTaskIndexDefault),
                        static_cast<size_t>(std::max(GlobalInf::DAILY_TASK_INDEX_NUM, 0)));
}
void StoreDateController::SetDailyTaskCompleteIndex() {
    setS("DailyTaskCompleteNum", JoinIntList(GlobalInf::dailyTaskCompleteIndex));
}
std::vector<int> StoreDateController::GetDailyTaskCompleteIndex() {
    return ParseIntList(getS("DailyTaskCompleteNum", kDailyTaskCompleteDefault), 3);
}
std::vector<int> StoreDateController::GetClothBuyFlag() {
    return ParseIntList(getS("ClothBuyFlag", kClothBuyFlagDefault), 5);
}
void StoreDateController::SetClothBuyFlag(const std::vector<int>& flags) {
    setS("ClothBuyFlag", JoinIntList(flags) + "0|");
}

void StoreDateController::SetDriveDisInCar(float v) {
    setF("DriveDisInCar", v);
}
float StoreDateController::GetDriveDisInCar() {
    return getF("DriveDisInCar", 0.f);
}
void StoreDateController::SetDriveDisInSportsCar(float v) {
    setF("DriveDisInSportsCar", v);
}
float StoreDateController::GetDriveDisInSportsCar() {
    return getF("DriveDisInSportsCar", 0.f);
}
void StoreDateController::SetDriveDisInSUV(float v) {
    setF("DriveDisInSUV", v);
}
float StoreDateController::GetDriveDisInSUV() {
    return getF("DriveDisInSUV", 0.f);
}
void StoreDateController::SetDriveDisInPoliceCar(float v) {
    setF("DriveDisInPoliceCar", v);
}
float StoreDateController::GetDriveDisInPoliceCar() {
    return getF("DriveDisInPoliceCar", 0.f);
}
void StoreDateController::SetDriveDisInTaxi(float v) {
    setF("DriveDisInTaxi", v);
}
float StoreDateController::GetDriveDisInTaxi() {
    return getF("DriveDisInTaxi", 0.f);
}

int StoreDateController::GetPrefInt(std::string_view key, int def) {
    return getI(key, def);
}
void StoreDateController::SetPrefInt(std::string_view key, int v) {
    setI(key, v);
}
float StoreDateController::GetPrefFloat(std::string_view key, float def) {
    return getF(key, def);
}
void StoreDateController::SetPrefFloat(std::string_view key, float v) {
    setF(key, v);
}
std::string StoreDateController::GetPrefString(std::string_view key, std::string_view def) {
    return getS(key, def);
}
void StoreDateController::SetPrefString(std::string_view key, std::string_view v) {
    setS(key, v);
}

}  // namespace city
