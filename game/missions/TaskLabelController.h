#pragma once
// The city's mission registry. A stand-in so far: the last mission played, the offer timer, the star total
// and the ten mission lists; the offers themselves come with the missions.
#include <vector>

#include "engine/core/Comp.h"
#include "game/foundation/GameEnums.h"
#include "game/foundation/Records.h"

namespace city {

class TaskLabelController : public eng::Comp {
    ENG_COMP(TaskLabelController, eng::Comp)
  public:
    static inline eng::Ref<TaskLabelController> instance;

    TaskInfo lastInfo;      ///< the last mission played: where free roam puts the player back
    float countTime = 0.f;  ///< seconds since the offers were evaluated
    int sumStarNum = 0;     ///< stars over all missions
    std::vector<TaskInfo> drivingTaskInfo, deliverTaskInfo, survivalTaskInfo, slotTaskInfo,
        gunKillingTaskInfo, carKillingTaskInfo, skillDrivingTaskInfo, robbingCarTaskInfo, fightingTaskInfo,
        robMotorTaskInfo;

    /// Loads the best scores and stars and writes the star total here and into the bootstrap.
    void InitTaskInfo();
    /// The list of a mission kind (none for NORMAL, EMPTY and values outside the kinds).
    std::vector<TaskInfo>* TaskList(GAMEMODE mode);
    /// Mission index of a kind's list, or none when the kind or the index is outside the lists.
    TaskInfo* GetTaskInfo(GAMEMODE mode, int index);
    /// Sets the record's starNum from its best score (0 while the best is 0; lower-is-better and the
    /// small-phone halving of the kill missions as the thresholds say).
    void GetTaskStarNum(TaskInfo& info);
    /// Stars of a mission; 0 for NORMAL, SLOT, EMPTY, other values and indices outside the lists.
    int GetStarNum(GAMEMODE mode, int index);
    /// Reward row of a mission; 0 where GetStarNum gives 0 for want of a record.
    int GetRewardIndex(GAMEMODE mode, int index);
    /// Withdraws every mission offer and returns the shown start labels to their pool.
    void DisableFlag(GAMEMODE newMode);

    static void reflect(eng::Reflect<TaskLabelController>& r);
    void onCreate() override;
    void onDestroyed() override;
};

}  // namespace city
