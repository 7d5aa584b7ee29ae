#pragma once
// The mission start labels by kind, and the slot machines. A get takes the kind's first free label or a new
// copy and sets it up for the mission; a recycle hides it under the pool.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"
#include "engine/scene/Template.h"
#include "game/foundation/Records.h"

namespace city {

class OnActiveActionCtl;
class SlotController;

class StartLabelPool : public eng::Comp {
    ENG_COMP(StartLabelPool, eng::Comp)
  public:
    using List = std::vector<eng::Ref<OnActiveActionCtl>>;
    static inline eng::Ref<StartLabelPool> instance;
    List drivingLabelList, deliverLabelList, survivalLabelList, slotLabelList, gunKillingLabelList,
        carKillingLabelList, hospitalLabelList, skillDrivingLabelList, robCarLabelList, fightingLabelList,
        robMotorLabelList;
    eng::Ref<OnActiveActionCtl> temp;
    eng::Ref<eng::Template> drivingPreferb, deliverPreferb, survivalPreferb, slotPreferb, gunKillingPreferb,
        carKillingPreferb, skillDrivingPreferb, robCarPreferb, fightingPreferb, robMotorPreferb;
    std::vector<eng::Ref<SlotController>> slotList;
    eng::Ref<eng::Template> slotObjPreferb;

    OnActiveActionCtl* GetDrivingLabel(const TaskInfo& info);
    OnActiveActionCtl* GetDeliverLabel(const TaskInfo& info);
    OnActiveActionCtl* GetSurvivalLabel(const TaskInfo& info);
    OnActiveActionCtl* GetSlotLabel(const TaskInfo& info);
    OnActiveActionCtl* GetGunKillingLabel(const TaskInfo& info);
    OnActiveActionCtl* GetCarKillingLabel(const TaskInfo& info);
    OnActiveActionCtl* GetSkillDrivingLabel(const TaskInfo& info);
    OnActiveActionCtl* GetRobCarLabel(const TaskInfo& info);
    OnActiveActionCtl* GetFightingLabel(const TaskInfo& info);
    OnActiveActionCtl* GetRobMotorLabel(const TaskInfo& info);
    void RecycleDrivingLabel(OnActiveActionCtl* obj);
    void RecycleDeliverLabel(OnActiveActionCtl* obj);
    void RecycleSurvivalLabel(OnActiveActionCtl* obj);
    void RecycleSlotLabel(OnActiveActionCtl* obj);
    void RecycleGunKillingLabel(OnActiveActionCtl* obj);
    void RecycleCarKillingLabel(OnActiveActionCtl* obj);
    void RecycleSkillDrivingLabel(OnActiveActionCtl* obj);
    void RecycleRobCarLabel(OnActiveActionCtl* obj);
    void RecycleFightingLabel(OnActiveActionCtl* obj);
    void RecycleRobMotorLabel(OnActiveActionCtl* obj);
    void RecycleHospitalLabel(OnActiveActionCtl* obj);
    /// Sets a label up for a mission: mode, index, reward, start point; shown under the pool.
    OnActiveActionCtl* ResetInfo(OnActiveActionCtl* ctl, const TaskInfo& info);
    /// A slot machine at pos with Euler angles rot, shown.
    SlotController* GetSlot(eng::vec3 pos, eng::vec3 rot);
    /// Hides a slot machine and files it as free.
    void RecycleSlot(SlotController* obj);

    static void reflect(eng::Reflect<StartLabelPool>& r);
    void onCreate() override;
    void onDestroyed() override;

  private:
    OnActiveActionCtl* Get(List& list, const eng::Ref<eng::Template>& preferb, const TaskInfo& info);
    void Recycle(List& list, OnActiveActionCtl* obj);
};

}  // namespace city
