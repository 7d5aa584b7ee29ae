#pragma once
// Plain records shared by the store, the saved progress, the result page, the spawners and the missions.
// Value holders with public fields; scene files fill them through their reflect lists.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Fields.h"
#include "engine/math/Types.h"
#include "game/foundation/GameEnums.h"

namespace city {

/// The stats of one gun.
struct GunsInfo {
    static constexpr float kDefaultBulletSpeed = 130.f;
    GUNNAME gunName = GUNNAME::HANDGUN;
    float bulletSpeed = kDefaultBulletSpeed;
    float reloadTime = 0.f;
    float shotInterval = 0.f;
    float accuracy = 0.f;
    float damage = 0.f;
    int curBulletNum = 0;   ///< bullets loaded at the last reload
    int bulletNum = 0;      ///< magazine size
    int level = 0;          ///< upgrade level
    int maxBulletNum = 0;   ///< cap of magazine plus reserve
    int restBulletNum = 0;  ///< reserve outside the magazine
    int bulletPrise = 0;

    static void reflect(eng::Reflect<GunsInfo>& r) {
        r.field("gunName", &GunsInfo::gunName)
            .field("bulletSpeed", &GunsInfo::bulletSpeed)
            .field("reloadTime", &GunsInfo::reloadTime)
            .field("shotInterval", &GunsInfo::shotInterval)
            .field("accuracy", &GunsInfo::accuracy)
            .field("damage", &GunsInfo::damage)
            .field("curBulletNum", &GunsInfo::curBulletNum)
            .field("bulletNum", &GunsInfo::bulletNum)
            .field("level", &GunsInfo::level)
            .field("maxBulletNum", &GunsInfo::maxBulletNum)
            .field("restBulletNum", &GunsInfo::restBulletNum)
            .field("bulletPrise", &GunsInfo::bulletPrise);
    }
};

/// The stats of one car.
struct CarInfo {
    float maxSpeed = 0.f;
    float brakeForce = 0.f;
    float maxSteerAngle = 0.f;       ///< degrees, at rest
    float maxSpeedSteerAngle = 0.f;  ///< degrees, at top speed
    int restHealthVal = 0;
    int maxHealthVal = 0;

    static void reflect(eng::Reflect<CarInfo>& r) {
        r.field("maxSpeed", &CarInfo::maxSpeed)
            .field("brakeForce", &CarInfo::brakeForce)
            .field("maxSteerAngle", &CarInfo::maxSteerAngle)
            .field("maxSpeedSteerAngle", &CarInfo::maxSpeedSteerAngle)
            .field("restHealthVal", &CarInfo::restHealthVal)
            .field("maxHealthVal", &CarInfo::maxHealthVal);
    }
};

/// One car of the store.
struct ItemCarInfo {
    bool unlockFlag = false;
    int unlockByLevel = 0;  ///< 99: unlocked by completing the car collection
    int carLevel = 0;
    std::string carName;
    bool buyFlag = false;
    bool equipedFlag = false;
    CarInfo carInfo;
    bool carGoldFlag = false;
    int carPrise = 0;
    int carGoldPrise = 0;
    int repairePrise = 0;
    int carNum = 0;
    std::vector<int> upgradeCarNum;
    std::vector<float> maxSpeedLevelList;
    std::vector<float> brakeForceLevelList;
    std::vector<float> maxSteerAngleLevelList;
    std::vector<float> maxSpeedSteerAngleLevelList;
    std::vector<int> maxHealthLevelList;

    static void reflect(eng::Reflect<ItemCarInfo>& r) {
        r.field("unlockFlag", &ItemCarInfo::unlockFlag)
            .field("unlockByLevel", &ItemCarInfo::unlockByLevel)
            .field("carLevel", &ItemCarInfo::carLevel)
            .field("carName", &ItemCarInfo::carName)
            .field("buyFlag", &ItemCarInfo::buyFlag)
            .field("equipedFlag", &ItemCarInfo::equipedFlag)
            .field("carInfo", &ItemCarInfo::carInfo)
            .field("carGoldFlag", &ItemCarInfo::carGoldFlag)
            .field("carPrise", &ItemCarInfo::carPrise)
            .field("carGoldPrise", &ItemCarInfo::carGoldPrise)
            .field("repairePrise", &ItemCarInfo::repairePrise)
            .field("carNum", &ItemCarInfo::carNum)
            .field("upgradeCarNum", &ItemCarInfo::upgradeCarNum)
            .field("maxSpeedLevelList", &ItemCarInfo::maxSpeedLevelList)
            .field("brakeForceLevelList", &ItemCarInfo::brakeForceLevelList)
            .field("maxSteerAngleLevelList", &ItemCarInfo::maxSteerAngleLevelList)
            .field("maxSpeedSteerAngleLevelList", &ItemCarInfo::maxSpeedSteerAngleLevelList)
            .field("maxHealthLevelList", &ItemCarInfo::maxHealthLevelList);
    }
};

/// One hand gun or machine gun of the store.
struct ItemGunInfo {
    bool unlockFlag = false;
    int unlockByLevel = 0;  ///< 99: unlocked by completing that gun collection
    std::string gunName;
    bool buyFlag = false;
    bool equipedFlag = false;
    GunsInfo gunInfo;
    bool gunGoldFlag = false;
    int gunPrise = 0;
    int gunGoldPrise = 0;
    int gunNum = 0;
    std::vector<int> upgradeGunNum;
    std::vector<float> accuracyLevelList;
    std::vector<float> damageLevelList;
    std::vector<int> bulletNumLevelList;
    std::vector<float> shotIntervalLevelList;
    std::vector<float> reloadLevelList;

    static void reflect(eng::Reflect<ItemGunInfo>& r) {
        r.field("unlockFlag", &ItemGunInfo::unlockFlag)
            .field("unlockByLevel", &ItemGunInfo::unlockByLevel)
            .field("gunName", &ItemGunInfo::gunName)
            .field("buyFlag", &ItemGunInfo::buyFlag)
            .field("equipedFlag", &ItemGunInfo::equipedFlag)
            .field("gunInfo", &ItemGunInfo::gunInfo)
            .field("gunGoldFlag", &ItemGunInfo::gunGoldFlag)
            .field("gunPrise", &ItemGunInfo::gunPrise)
            .field("gunGoldPrise", &ItemGunInfo::gunGoldPrise)
            .field("gunNum", &ItemGunInfo::gunNum)
            .field("upgradeGunNum", &ItemGunInfo::upgradeGunNum)
            .field("accuracyLevelList", &ItemGunInfo::accuracyLevelList)
            .field("damageLevelList", &ItemGunInfo::damageLevelList)
            .field("bulletNumLevelList", &ItemGunInfo::bulletNumLevelList)
            .field("shotIntervalLevelList", &ItemGunInfo::shotIntervalLevelList)
            .field("reloadLevelList", &ItemGunInfo::reloadLevelList);
    }
};

/// One entry of a list of persons to spawn.
struct WaveAIList {
    NPCTYPE typeIndex = NPCTYPE::GANSTARWHITE_PUNCH;
    int level = 0;
    bool standFlag = false;

    static void reflect(eng::Reflect<WaveAIList>& r) {
        r.field("typeIndex", &WaveAIList::typeIndex)
            .field("level", &WaveAIList::level)
            .field("standFlag", &WaveAIList::standFlag);
    }
};

/// One spawn profile of attacking NPCs: a roll r in [0, 100) attacks when r < sumAttackAIRate, and takes the
/// kind of the first entry whose cumulative rate is above r.
struct NPCGenerateInfo {
    std::vector<WaveAIList> aiInfo;
    std::vector<int> rate;  ///< cumulative thresholds in percent, ascending, one per aiInfo entry
    int sumAttackAIRate = 0;

    static void reflect(eng::Reflect<NPCGenerateInfo>& r) {
        r.field("aiInfo", &NPCGenerateInfo::aiInfo)
            .field("rate", &NPCGenerateInfo::rate)
            .field("sumAttackAIRate", &NPCGenerateInfo::sumAttackAIRate);
    }
};

/// One item a three-star win can give.
struct TaskEndItemInfo {
    ITEMTYPE itemType = ITEMTYPE::HANDGUN;
    int index = 0;
    int rate = 0;  ///< percent

    static void reflect(eng::Reflect<TaskEndItemInfo>& r) {
        r.field("itemType", &TaskEndItemInfo::itemType)
            .field("index", &TaskEndItemInfo::index)
            .field("rate", &TaskEndItemInfo::rate);
    }
};

/// The rewards of one mission.
struct TaskRewardInfo {
    int cashOneStar = 0;
    int cashTwoStar = 0;
    int cashThreeStar = 0;
    int firstGold = 0;
    int threeStarGold = 0;
    int kitRate = 0;  ///< percent chance of a kit
    std::vector<TaskEndItemInfo> itemList;

    static void reflect(eng::Reflect<TaskRewardInfo>& r) {
        r.field("cashOneStar", &TaskRewardInfo::cashOneStar)
            .field("cashTwoStar", &TaskRewardInfo::cashTwoStar)
            .field("cashThreeStar", &TaskRewardInfo::cashThreeStar)
            .field("firstGold", &TaskRewardInfo::firstGold)
            .field("threeStarGold", &TaskRewardInfo::threeStarGold)
            .field("kitRate", &TaskRewardInfo::kitRate)
            .field("itemList", &TaskRewardInfo::itemList);
    }
};

/// The combat stats of one NPC kind at one level.
struct AIInfo {
    int health = 0;
    float attackVal = 0.f;
    float fireInterval = 0.f;
    float accuracy = 0.f;
    bool handGunFlag = false;
    bool machineGunFlag = false;
    int fallingMoney = 0;
    float bulletRate = 0.f;

    static void reflect(eng::Reflect<AIInfo>& r) {
        r.field("health", &AIInfo::health)
            .field("attackVal", &AIInfo::attackVal)
            .field("fireInterval", &AIInfo::fireInterval)
            .field("accuracy", &AIInfo::accuracy)
            .field("handGunFlag", &AIInfo::handGunFlag)
            .field("machineGunFlag", &AIInfo::machineGunFlag)
            .field("fallingMoney", &AIInfo::fallingMoney)
            .field("bulletRate", &AIInfo::bulletRate);
    }
};

/// One mission.
struct TaskInfo {
    GAMEMODE taskMode = GAMEMODE::NORMAL;
    int taskLevel = 0;
    bool enableFlag = false;  ///< run time: offered now
    int taskIndex = 0;
    std::string taskName;
    std::string disCribe;
    eng::vec3 startPos{0.f};
    eng::vec3 startAngle{0.f};
    eng::vec3 slotPos{0.f};
    eng::vec3 slotAngle{0.f};
    eng::Ref<eng::Comp>
        startLabelObj;     ///< run time: the start label out for this mission (OnActiveActionCtl)
    int starNum = 0;       ///< run time
    int highestScore = 0;  ///< run time, loaded from the store
    std::array<int, 3> starScore{};
    int rewardIndex = 0;
    bool inverseScoresFlag = false;
    int stateIndex = 0;
    int newStateIndex = 0;
    eng::vec3 exitPlayerPos{0.f};
    eng::vec3 exitPlayerAngle{0.f};
    eng::vec3 exitPlayerCarPos{0.f};
    eng::vec3 exitPlayerCarAngle{0.f};

    static void reflect(eng::Reflect<TaskInfo>& r) {
        r.field("taskMode", &TaskInfo::taskMode)
            .field("taskLevel", &TaskInfo::taskLevel)
            .field("enableFlag", &TaskInfo::enableFlag)
            .field("taskIndex", &TaskInfo::taskIndex)
            .field("taskName", &TaskInfo::taskName)
            .field("disCribe", &TaskInfo::disCribe)
            .field("startPos", &TaskInfo::startPos)
            .field("startAngle", &TaskInfo::startAngle)
            .field("slotPos", &TaskInfo::slotPos)
            .field("slotAngle", &TaskInfo::slotAngle)
            .field("starNum", &TaskInfo::starNum)
            .field("highestScore", &TaskInfo::highestScore)
            .field("starScore", &TaskInfo::starScore)
            .field("rewardIndex", &TaskInfo::rewardIndex)
            .field("inverseScoresFlag", &TaskInfo::inverseScoresFlag)
            .field("stateIndex", &TaskInfo::stateIndex)
            .field("newStateIndex", &TaskInfo::newStateIndex)
            .field("exitPlayerPos", &TaskInfo::exitPlayerPos)
            .field("exitPlayerAngle", &TaskInfo::exitPlayerAngle)
            .field("exitPlayerCarPos", &TaskInfo::exitPlayerCarPos)
            .field("exitPlayerCarAngle", &TaskInfo::exitPlayerCarAngle);
    }
};

/// A position and rotation (nothing in the game makes one).
struct TransformData {
    eng::vec3 postion{0.f};
    eng::quat rotation = eng::identityRot();

    static void reflect(eng::Reflect<TransformData>& r) {
        r.field("postion", &TransformData::postion).field("rotation", &TransformData::rotation);
    }
};

/// One row of a table of floats.
struct TwoDimFloatArray {
    std::vector<float> line;
    TwoDimFloatArray() = default;
    explicit TwoDimFloatArray(int length) : line(static_cast<size_t>(length > 0 ? length : 0), 0.f) {}
    static void reflect(eng::Reflect<TwoDimFloatArray>& r) { r.field("line", &TwoDimFloatArray::line); }
};

/// One row of a table of ints.
struct TwoDimIntArray {
    std::vector<int> line;
    TwoDimIntArray() = default;
    explicit TwoDimIntArray(int length) : line(static_cast<size_t>(length > 0 ? length : 0), 0) {}
    static void reflect(eng::Reflect<TwoDimIntArray>& r) { r.field("line", &TwoDimIntArray::line); }
};

}  // namespace city
