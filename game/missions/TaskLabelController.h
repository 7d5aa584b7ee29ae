#pragma once
// The city's mission registry: one record list per mission kind, the offer check that puts start labels out
// near the player every 5 s in free roam and takes them in, the star rule of a mission's best score, and the
// lookups by (mode, index) that the modes, the HUD and the map use. Every lookup checks its index.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "game/foundation/GameEnums.h"
#include "game/foundation/Records.h"

namespace city {

class OnActiveActionCtl;
class SlotController;
class TaskBoxUIController;

class TaskLabelController : public eng::Comp {
    ENG_COMP(TaskLabelController, eng::Comp)
  public:
    static inline eng::Ref<TaskLabelController> instance;
    static constexpr float kCheckInterval = 5.f;
    static constexpr float kOfferDisSqr = 40000.f;  ///< 200 units

    std::vector<TaskInfo> drivingTaskInfo, deliverTaskInfo, survivalTaskInfo, gunKillingTaskInfo,
        carKillingTaskInfo, skillDrivingTaskInfo, slotTaskInfo, robbingCarTaskInfo, fightingTaskInfo,
        robMotorTaskInfo;
    eng::Ref<TaskBoxUIController> taskLabelUI;  ///< the task box shared by all labels
    int sumStarNum = 0;                         ///< stars over all rated missions
    TaskInfo lastInfo;                          ///< the last mission entered: free roam's exit placement
    float countTime = kCheckInterval;           ///< seconds since the last offer check
    eng::Ref<eng::Comp> temp;                   ///< unread

    /// True when lastInfo holds a real record (a saved last mission that names none leaves it empty).
    bool hasLastInfo() const { return hasLastInfo_; }
    /// Sets lastInfo to a record entered.
    void SetLastInfo(const TaskInfo& info);

    /// Loads every rated mission's best score and stars and sums the stars (the bootstrap calls it once).
    void InitTaskInfo();
    /// Best score from the store and stars, for each record of a list.
    void SetTaskInfoVal(std::vector<TaskInfo>& list);
    /// The star total over the nine rated lists, handed to the bootstrap.
    void CountSumStarNum();
    static int CountTaskSumStarNum(const std::vector<TaskInfo>& list);
    /// Stars 0 to 3 of the record's best score.
    static void GetTaskStarNum(TaskInfo& info);
    /// Stars a score would earn on a record's thresholds.
    static int StarsFor(const TaskInfo& info, int score);

    /// The list of a mission kind (none for NORMAL, EMPTY and values outside the kinds).
    std::vector<TaskInfo>* TaskList(GAMEMODE mode);
    /// The record of a kind and index, or none when either is outside the lists.
    TaskInfo* GetTaskInfo(GAMEMODE mode, int index);
    /// Like GetTaskInfo, but every mode without a list of its own reads the gun-killing list.
    TaskInfo* GetLastTaskInfo(GAMEMODE mode, int index);
    /// Stars of a record; 0 for SLOT, modes without a list and indices outside.
    int GetStarNum(GAMEMODE mode, int index);
    /// Reward row of a record; 0 for SLOT, modes without a list and indices outside.
    int GetRewardIndex(GAMEMODE mode, int index);

    /// The offer check of every kind.
    void CheckEnable();
    /// The offer check of one list.
    void CheckLabel(std::vector<TaskInfo>& list);
    /// Takes every start label in (a mission is starting); for SLOT the machines stay standing.
    void DisableFlag(GAMEMODE newMode);
    /// Fills and shows the task box for a mission.
    void ResetTaskLabelUI(GAMEMODE mode, int index);
    /// The slot mode hands a played machine back to the pool: no record keeps it standing any more.
    void ForgetSlot(SlotController* machine);

    static void reflect(eng::Reflect<TaskLabelController>& r);
    void onCreate() override;
    void onStart() override;
    void onDestroyed() override;
    void onFrame() override;

  private:
    void PutOut(TaskInfo& info, size_t slotIndex);
    void TakeIn(TaskInfo& info, size_t slotIndex);
    void RecycleLabel(GAMEMODE mode, OnActiveActionCtl* label);
    bool RouteDrivable(int index) const;
    TaskBoxUIController* Box() const;

    bool hasLastInfo_ = false;
    /// Slot machines left standing by a SLOT start, by slot record; reused when the labels come back.
    std::vector<eng::Ref<SlotController>> standingSlots_;
};

}  // namespace city
