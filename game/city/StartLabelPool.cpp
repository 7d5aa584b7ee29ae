/*
 * Hands out mission start labels and slot machines from free lists, and spawns from a template
 * only when a list has nothing usable. The getters for the label kinds pair a free list with a
 * template and pass both to Get, which ends in ResetInfo; the recyclers pass their list to
 * Recycle. A label is in use from its get until it is recycled, and during that time no free list
 * holds it. Slot machines follow the same cycle through their own pair of methods, with a position
 * and rotation in place of mission data.
 */
#include "game/city/StartLabelPool.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/Spawn.h"
#include "game/gameui/SlotController.h"
#include "game/missions/OnActiveActionCtl.h"

namespace city {

ENG_REGISTER(StartLabelPool)

void StartLabelPool::reflect(eng::Reflect<StartLabelPool>& r) {
    r.field("drivingPreferb", &StartLabelPool::drivingPreferb)
        .field("deliverPreferb", &StartLabelPool::deliverPreferb)
        .field("survivalPreferb", &StartLabelPool::survivalPreferb)
        .field("slotPreferb", &StartLabelPool::slotPreferb)
        .field("gunKillingPreferb", &StartLabelPool::gunKillingPreferb)
        .field("carKillingPreferb", &StartLabelPool::carKillingPreferb)
        .field("skillDrivingPreferb", &StartLabelPool::skillDrivingPreferb)
        .field("robCarPreferb", &StartLabelPool::robCarPreferb)
        .field("fightingPreferb", &StartLabelPool::fightingPreferb)
        .field("robMotorPreferb", &StartLabelPool::robMotorPreferb)
        .field("slotObjPreferb", &StartLabelPool::slotObjPreferb);
}

// The first pool created becomes the shared instance, and later ones leave it alone.
void StartLabelPool::onCreate() {
    if (!instance) instance = this;
}

// The test keeps the destruction of another pool from clearing the instance that is still in use.
void StartLabelPool::onDestroyed() {
    if (instance.get() == this) instance = nullptr;
}

// ctl must not be null. A reused label still carries its last mission, so mode, index, reward and
// position are all overwritten, and this happens before activation so that anything run by it
// already finds the new values.
OnActiveActionCtl* StartLabelPool::ResetInfo(OnActiveActionCtl* ctl, const TaskInfo& info) {
    ctl->gameMode = info.taskMode;
    ctl->taskIndex = info.taskIndex;
    ctl->node()->setPos(info.startPos);
    ctl->rewardIndex = info.rewardIndex;
    ctl->node()->setActiveTree(true);
    ctl->node()->attach(node());
    return ctl;
}

OnActiveActionCtl* StartLabelPool::Get(List& list, const eng::Ref<eng::Template>& preferb,
                                       const TaskInfo& info) {
    OnActiveActionCtl* ctl = nullptr;
    // A label may have been destroyed while it lay in the list, so references that resolve to null
    // are dropped on the way. With a dead entry followed by A and B, both the dead entry and A are
    // removed, A is handed out and B stays. Recycle appends at the back, so the label that has
    // been free longest goes first.
    while (!ctl && !list.empty()) {
        ctl = list.front().get();
        list.erase(list.begin());
    }
    if (!ctl) {
        // The template is looked at only once the free list is used up, so a missing one does not
        // show while recycled labels last.
        if (!preferb) {
            eng::Log::once("StartLabelPool.template", "StartLabelPool: a start-label template is missing");
            return nullptr;
        }
        eng::Node* n = eng::spawn(preferb, node());
        ctl = n ? n->find<OnActiveActionCtl>() : nullptr;
        if (!ctl) {
            eng::Log::once("StartLabelPool.label",
                           "StartLabelPool: a start-label template has no OnActiveActionCtl");
            // Without this the useless copy would stay in the scene under the pool.
            if (n) world().destroyLater(n);
            return nullptr;
        }
    }
    temp = ctl;
    return ResetInfo(ctl, info);
}

// Call this once per get: the list is not searched for duplicates, and a label filed twice could
// be handed to two missions at the same time.
void StartLabelPool::Recycle(List& list, OnActiveActionCtl* obj) {
    if (!obj) return;
    obj->node()->attach(node());
    obj->node()->setActiveTree(false);
    list.push_back(obj);
}

// Callers must expect null from this and the other label getters: Get returns it when the free
// list is empty and no label can be spawned.
OnActiveActionCtl* StartLabelPool::GetDrivingLabel(const TaskInfo& i) {
    return Get(drivingLabelList, drivingPreferb, i);
}
OnActiveActionCtl* StartLabelPool::GetDeliverLabel(const TaskInfo& i) {
    return Get(deliverLabelList, deliverPreferb, i);
}
OnActiveActionCtl* StartLabelPool::GetSurvivalLabel(const TaskInfo& i) {
    return Get(survivalLabelList, survivalPreferb, i);
}
OnActiveActionCtl* StartLabelPool::GetSlotLabel(const TaskInfo& i) {
    return Get(slotLabelList, slotPreferb, i);
}
OnActiveActionCtl* StartLabelPool::GetGunKillingLabel(const TaskInfo& i) {
    return Get(gunKillingLabelList, gunKillingPreferb, i);
}
OnActiveActionCtl* StartLabelPool::GetCarKillingLabel(const TaskInfo& i) {
    return Get(carKillingLabelList, carKillingPreferb, i);
}
OnActiveActionCtl* StartLabelPool::GetSkillDrivingLabel(const TaskInfo& i) {
    return Get(skillDrivingLabelList, skillDrivingPreferb, i);
}
OnActiveActionCtl* StartLabelPool::GetRobCarLabel(const TaskInfo& i) {
    return Get(robCarLabelList, robCarPreferb, i);
}
OnActiveActionCtl* StartLabelPool::GetFightingLabel(const TaskInfo& i) {
    return Get(fightingLabelList, fightingPreferb, i);
}
OnActiveActionCtl* StartLabelPool::GetRobMotorLabel(const TaskInfo& i) {
    return Get(robMotorLabelList, robMotorPreferb, i);
}
// A recycler must use the same list as the getter of its kind. Nothing on the label records its
// template, so one filed in a different list would later be handed out as that other kind.
void StartLabelPool::RecycleDrivingLabel(OnActiveActionCtl* o) {
    Recycle(drivingLabelList, o);
}
void StartLabelPool::RecycleDeliverLabel(OnActiveActionCtl* o) {
    Recycle(deliverLabelList, o);
}
void StartLabelPool::RecycleSurvivalLabel(OnActiveActionCtl* o) {
    Recycle(survivalLabelList, o);
}
void StartLabelPool::RecycleSlotLabel(OnActiveActionCtl* o) {
    Recycle(slotLabelList, o);
}
void StartLabelPool::RecycleGunKillingLabel(OnActiveActionCtl* o) {
    Recycle(gunKillingLabelList, o);
}
void StartLabelPool::RecycleCarKillingLabel(OnActiveActionCtl* o) {
    Recycle(carKillingLabelList, o);
}
void StartLabelPool::RecycleSkillDrivingLabel(OnActiveActionCtl* o) {
    Recycle(skillDrivingLabelList, o);
}
void StartLabelPool::RecycleRobCarLabel(OnActiveActionCtl* o) {
    Recycle(robCarLabelList, o);
}
void StartLabelPool::RecycleFightingLabel(OnActiveActionCtl* o) {
    Recycle(fightingLabelList, o);
}
void StartLabelPool::RecycleRobMotorLabel(OnActiveActionCtl* o) {
    Recycle(robMotorLabelList, o);
}
void StartLabelPool::RecycleHospitalLabel(OnActiveActionCtl* o) {
    Recycle(hospitalLabelList, o);
}

// Searches the free list as Get does, but a new machine is spawned into the world and not under
// the pool's node. The result is null when no machine can be made.
SlotController* StartLabelPool::GetSlot(eng::vec3 pos, eng::vec3 rot) {
    SlotController* slot = nullptr;
    while (!slot && !slotList.empty()) {
        slot = slotList.front().get();
        slotList.erase(slotList.begin());
    }
    if (!slot) {
        if (!slotObjPreferb) {
            eng::Log::once("StartLabelPool.slot", "StartLabelPool: the slot-machine template is missing");
            return nullptr;
        }
        eng::Node* n = eng::spawn(world(), slotObjPreferb);
        slot = n ? n->find<SlotController>() : nullptr;
        if (!slot) {
            if (n) world().destroyLater(n);
            return nullptr;
        }
    }
    // Position and rotation are set while a reused machine is still hidden, so it does not show at
    // its former place.
    slot->node()->setPos(pos);
    slot->node()->setEuler(rot);
    slot->node()->setActiveTree(true);
    return slot;
}

// Only hides the machine: unlike a label it keeps its parent and its position until the next
// GetSlot moves it.
void StartLabelPool::RecycleSlot(SlotController* obj) {
    if (!obj) return;
    obj->node()->setActiveTree(false);
    slotList.push_back(obj);
}

}  // namespace city
