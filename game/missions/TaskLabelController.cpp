/*
 * Turns mission records into start labels near the player and back again, and answers star, reward
 * and record lookups. In free roam a timer runs the offer check, which compares each record with
 * the player's progress and position and then borrows a label from the pool or returns it. A
 * record's enableFlag and startLabelObj carry that state between checks. Slot records also own a
 * machine, which either hangs on the label or waits in standingSlots_ while the slot mission runs.
 * Best scores must be loaded before stars are rated, and stars rated before they are summed.
 */
#include "game/missions/TaskLabelController.h"

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/math/Math.h"
#include "engine/ui/TextWidget.h"
#include "game/city/Controller.h"
#include "game/city/GameController.h"
#include "game/city/StartLabelPool.h"
#include "game/foundation/GlobalDefine.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/StoreDateController.h"
#include "game/gameui/GameUIController.h"
#include "game/gameui/SlotController.h"
#include "game/missions/DrivingModeController.h"
#include "game/missions/OnActiveActionCtl.h"
#include "game/missions/TaskBoxUIController.h"
#include "game/player/PlayerController.h"

namespace city {

ENG_REGISTER(TaskLabelController)

void TaskLabelController::reflect(eng::Reflect<TaskLabelController>& r) {
    r.field("drivingTaskInfo", &TaskLabelController::drivingTaskInfo)
        .field("deliverTaskInfo", &TaskLabelController::deliverTaskInfo)
        .field("survivalTaskInfo", &TaskLabelController::survivalTaskInfo)
        .field("gunKillingTaskInfo", &TaskLabelController::gunKillingTaskInfo)
        .field("carKillingTaskInfo", &TaskLabelController::carKillingTaskInfo)
        .field("skillDrivingTaskInfo", &TaskLabelController::skillDrivingTaskInfo)
        .field("slotTaskInfo", &TaskLabelController::slotTaskInfo)
        .field("robbingCarTaskInfo", &TaskLabelController::robbingCarTaskInfo)
        .field("fightingTaskInfo", &TaskLabelController::fightingTaskInfo)
        .field("robMotorTaskInfo", &TaskLabelController::robMotorTaskInfo)
        .field("taskLabelUI", &TaskLabelController::taskLabelUI)
        .field("sumStarNum", &TaskLabelController::sumStarNum)
        .field("lastInfo", &TaskLabelController::lastInfo)
        .field("countTime", &TaskLabelController::countTime);
}

void TaskLabelController::onCreate() {
    // The first registry created keeps the shared reference and a later one leaves it alone, which
    // is why onDestroyed compares before it clears.
    if (!instance) instance = this;
    if (TaskInfo* last = GetLastTaskInfo(GlobalInf::lastMode, GlobalInf::lastIndex)) {
        SetLastInfo(*last);
    } else {
        hasLastInfo_ = false;
        eng::Log::debug("mission registry: the saved last mission (" +
                        std::to_string(static_cast<int>(GlobalInf::lastMode)) + ", " +
                        std::to_string(GlobalInf::lastIndex) + ") names no record");
    }
}

void TaskLabelController::onStart() {
    if (!GlobalInf::firstOpenGameFlag) return;
    // The first-launch tutorial switches the registry back on when it hands the city over.
    node()->setActiveTree(false);
    // EMPTY is not SLOT, so slot machines go back to the pool along with their labels instead of
    // being left standing.
    DisableFlag(GAMEMODE::EMPTY);
}

void TaskLabelController::onDestroyed() {
    if (instance.get() == this) instance = nullptr;
}

void TaskLabelController::SetLastInfo(const TaskInfo& info) {
    // This is a copy, so later changes to the record in its list do not show up in lastInfo.
    lastInfo = info;
    hasLastInfo_ = true;
}

void TaskLabelController::onFrame() {
    GameController* gc = GameController::instance.get();
    // The timer stands still outside free roam and keeps its value, so a check that was 2 s away
    // before a mission is still 2 s away after it.
    if (!gc || gc->curGameMode != GAMEMODE::NORMAL) return;
    countTime += time().dt();
    // countTime starts at the interval itself, so unless a loaded field lowers it, the first
    // free-roam frame with a positive dt already runs a check.
    if (countTime <= kCheckInterval) return;
    countTime = 0.f;
    CheckEnable();
}

// --- stars ------------------------------------------------------------------------------------------

int TaskLabelController::StarsFor(const TaskInfo& info, int score) {
    // Zero has to be caught before the thresholds: where a lower score is better, it would pass
    // any non-negative threshold and earn three stars.
    if (score == 0) return 0;
    const bool halve = GlobalDefine::smallPhoneFlag &&
                       (info.taskMode == GAMEMODE::GUNKILLING || info.taskMode == GAMEMODE::CARKILLING);
    // Tries the best rating first, so the first threshold met decides. With thresholds 10, 20, 30
    // a score of 25 fails 30, meets 20 and returns 2; a score of 5 meets none and falls through to
    // 0.
    for (int a = 3; a >= 1; --a) {
        const int threshold = info.starScore[static_cast<size_t>(a - 1)];
        if (info.inverseScoresFlag) {
            // Here a lower score is better and thresholds shrink as stars rise. With 90, 70, 50 a
            // score of 60 fails 50 but is within 70, so it earns 2. This branch comes first, so
            // inverse scores are never halved.
            if (threshold >= score) return a;
        } else if (halve) {
            // Integer division rounds the halved threshold down: 25 becomes 12. With thresholds
            // 10, 20, 30 a score of 12 misses 15 but meets 10, giving 2 stars where the full
            // thresholds give 1.
            if (score >= threshold / 2) return a;
        } else if (score >= threshold) {
            return a;
        }
    }
    return 0;
}

void TaskLabelController::GetTaskStarNum(TaskInfo& info) {
    info.starNum = StarsFor(info, info.highestScore);
}

void TaskLabelController::SetTaskInfoVal(std::vector<TaskInfo>& list) {
    for (TaskInfo& t : list) {
        // The stored score has to be in the record before the next call, because the rating reads
        // highestScore.
        StoreDateController::GetTaskHighestScore(t);
        GetTaskStarNum(t);
    }
}

int TaskLabelController::CountTaskSumStarNum(const std::vector<TaskInfo>& list) {
    int sum = 0;
    for (const TaskInfo& t : list) sum += t.starNum;
    return sum;
}

void TaskLabelController::InitTaskInfo() {
    // Slot records are left out because they carry no rating. The sum comes after the loop since
    // it reads the starNum values the loop writes.
    for (auto* list :
         {&drivingTaskInfo, &deliverTaskInfo, &survivalTaskInfo, &gunKillingTaskInfo, &carKillingTaskInfo,
          &skillDrivingTaskInfo, &robbingCarTaskInfo, &fightingTaskInfo, &robMotorTaskInfo})
        SetTaskInfoVal(*list);
    CountSumStarNum();
}

void TaskLabelController::CountSumStarNum() {
    // Restarting from zero makes repeated calls harmless: the total is rebuilt from the records,
    // not added to. It reads starNum as it stands, so a changed best score needs GetTaskStarNum
    // first.
    sumStarNum = 0;
    for (auto* list :
         {&drivingTaskInfo, &deliverTaskInfo, &survivalTaskInfo, &gunKillingTaskInfo, &carKillingTaskInfo,
          &skillDrivingTaskInfo, &robbingCarTaskInfo, &fightingTaskInfo, &robMotorTaskInfo})
        sumStarNum += CountTaskSumStarNum(*list);
    if (Controller* c = Controller::instance.get()) c->sumStarNum = sumStarNum;
}

// --- lookups ----------------------------------------------------------------------------------------

std::vector<TaskInfo>* TaskLabelController::TaskList(GAMEMODE mode) {
    switch (mode) {
        case GAMEMODE::DRIVING0:
            return &drivingTaskInfo;
        case GAMEMODE::DELIVER:
            return &deliverTaskInfo;
        case GAMEMODE::SURVIVAL:
            return &survivalTaskInfo;
        case GAMEMODE::SLOT:
            return &slotTaskInfo;
        case GAMEMODE::GUNKILLING:
            return &gunKillingTaskInfo;
        case GAMEMODE::CARKILLING:
            return &carKillingTaskInfo;
        case GAMEMODE::SKILLDRIVING:
            return &skillDrivingTaskInfo;
        case GAMEMODE::ROBCAR:
            return &robbingCarTaskInfo;
        case GAMEMODE::FIGHTING:
            return &fightingTaskInfo;
        case GAMEMODE::ROBMOTOR:
            return &robMotorTaskInfo;
        default:
            return nullptr;
    }
}

namespace {
// Turns a missing list, a negative index or one past the end into null, so the lookups built on it
// need no checks of their own. The pointer leads into the vector and goes stale if that list is
// resized.
TaskInfo* At(std::vector<TaskInfo>* list, int index) {
    if (!list || index < 0 || index >= static_cast<int>(list->size())) return nullptr;
    return &(*list)[static_cast<size_t>(index)];
}
}  // namespace

TaskInfo* TaskLabelController::GetTaskInfo(GAMEMODE mode, int index) {
    return At(TaskList(mode), index);
}

TaskInfo* TaskLabelController::GetLastTaskInfo(GAMEMODE mode, int index) {
    // SLOT does have a list, but it is deliberately dropped here so that it falls back to the
    // gun-killing records like a mode without one. SLOT with index 2 therefore yields the third
    // gun-killing record, or null if there are fewer than three.
    std::vector<TaskInfo>* list = mode == GAMEMODE::SLOT ? nullptr : TaskList(mode);
    return At(list ? list : &gunKillingTaskInfo, index);
}

int TaskLabelController::GetStarNum(GAMEMODE mode, int index) {
    // SLOT is excluded before the lookup, since GetTaskInfo would otherwise find a slot record and
    // report its starNum.
    const TaskInfo* t = mode == GAMEMODE::SLOT ? nullptr : GetTaskInfo(mode, index);
    return t ? t->starNum : 0;
}

int TaskLabelController::GetRewardIndex(GAMEMODE mode, int index) {
    const TaskInfo* t = mode == GAMEMODE::SLOT ? nullptr : GetTaskInfo(mode, index);
    return t ? t->rewardIndex : 0;
}

// --- offers -----------------------------------------------------------------------------------------

void TaskLabelController::CheckEnable() {
    for (auto* list : {&drivingTaskInfo, &deliverTaskInfo, &survivalTaskInfo, &slotTaskInfo,
                       &gunKillingTaskInfo, &carKillingTaskInfo, &skillDrivingTaskInfo, &robbingCarTaskInfo,
                       &fightingTaskInfo, &robMotorTaskInfo})
        CheckLabel(*list);
}

bool TaskLabelController::RouteDrivable(int index) const {
    GameController* gc = GameController::instance.get();
    auto* drive = gc ? dynamic_cast<DrivingModeController*>(gc->driveMode.get()) : nullptr;
    // Without the route mode there is nothing to check against; the mode itself refuses a bad route.
    if (!drive) return true;
    // A route needs at least two points to lead anywhere, so a record whose route is out of range
    // or shorter is not offered.
    return index >= 0 && index < static_cast<int>(drive->drivingLevel.size()) &&
           drive->drivingLevel[static_cast<size_t>(index)].posList.size() >= 2;
}

void TaskLabelController::CheckLabel(std::vector<TaskInfo>& list) {
    PlayerController* p = PlayerController::instance.get();
    // Without a player the distances are measured from the world origin.
    const eng::vec3 at = p ? p->node()->pos() : eng::vec3(0.f);
    for (size_t i = 0; i < list.size(); ++i) {
        TaskInfo& t = list[i];
        // New users have their own unlock order, so the same record can open at a different game
        // state for them.
        const int gate = GlobalInf::newUserFlag ? t.newStateIndex : t.stateIndex;
        // The level bound is inclusive but the state bound is strict: a gate of 2 opens once
        // gameState reaches 3. Distance is compared squared, which avoids a root: offsets of 150
        // and 120 give 36900 and are offered, while 160 and 120 give exactly 40000 and are not.
        const bool offered = GlobalInf::gameLevel >= t.taskLevel && gate < GlobalInf::gameState &&
                             (t.taskMode != GAMEMODE::DRIVING0 || RouteDrivable(t.taskIndex)) &&
                             eng::dot(t.startPos - at, t.startPos - at) < kOfferDisSqr;
        if (!offered) {
            // Called at every check for a record that is not offered, even one with no label out,
            // because a machine may still be standing at its spot.
            TakeIn(t, i);
        } else if (!t.enableFlag) {
            // The flag marks the label as out, so later checks leave it alone instead of borrowing
            // another for the same record.
            t.enableFlag = true;
            PutOut(t, i);
        }
    }
}

void TaskLabelController::PutOut(TaskInfo& t, size_t slotIndex) {
    StartLabelPool* pool = StartLabelPool::instance.get();
    if (!pool || t.taskMode == GAMEMODE::EMPTY) return;
    OnActiveActionCtl* label = nullptr;
    // The record's own taskMode picks the pool, and TakeIn uses the same field to return the
    // label. It must not change while the label is out, or the label would go back to the wrong
    // pool.
    switch (t.taskMode) {
        case GAMEMODE::DRIVING0:
            label = pool->GetDrivingLabel(t);
            break;
        case GAMEMODE::DELIVER:
            label = pool->GetDeliverLabel(t);
            break;
        case GAMEMODE::SURVIVAL:
            label = pool->GetSurvivalLabel(t);
            break;
        case GAMEMODE::GUNKILLING:
            label = pool->GetGunKillingLabel(t);
            break;
        case GAMEMODE::CARKILLING:
            label = pool->GetCarKillingLabel(t);
            break;
        case GAMEMODE::SKILLDRIVING:
            label = pool->GetSkillDrivingLabel(t);
            break;
        case GAMEMODE::ROBCAR:
            label = pool->GetRobCarLabel(t);
            break;
        case GAMEMODE::FIGHTING:
            label = pool->GetFightingLabel(t);
            break;
        case GAMEMODE::ROBMOTOR:
            label = pool->GetRobMotorLabel(t);
            break;
        case GAMEMODE::SLOT: {
            label = pool->GetSlotLabel(t);
            if (!label) break;
            if (standingSlots_.size() <= slotIndex) standingSlots_.resize(slotIndex + 1);
            // A machine left standing by the slot mission is this spot's machine: no second one.
            SlotController* machine = standingSlots_[slotIndex].get();
            // The machine moves from the standing list to the label, so only one of the two holds
            // it at a time.
            standingSlots_[slotIndex] = nullptr;
            // A standing machine that has been switched off counts as gone, and a fresh one is
            // taken from the pool at the record's position and angle.
            if (!machine || !machine->node()->isActive()) machine = pool->GetSlot(t.slotPos, t.slotAngle);
            // Label and machine point at each other while the label is out; TakeIn has to undo
            // both links before the two go back to their pools.
            label->slotObj = machine;
            if (machine) machine->slotActiveObj = label->node();
            break;
        }
        default:
            break;
    }
    t.startLabelObj = label;
}

void TaskLabelController::RecycleLabel(GAMEMODE mode, OnActiveActionCtl* label) {
    StartLabelPool* pool = StartLabelPool::instance.get();
    if (!pool || !label) return;
    switch (mode) {
        case GAMEMODE::DRIVING0:
            return pool->RecycleDrivingLabel(label);
        case GAMEMODE::DELIVER:
            return pool->RecycleDeliverLabel(label);
        case GAMEMODE::SURVIVAL:
            return pool->RecycleSurvivalLabel(label);
        case GAMEMODE::SLOT:
            return pool->RecycleSlotLabel(label);
        case GAMEMODE::GUNKILLING:
            return pool->RecycleGunKillingLabel(label);
        case GAMEMODE::CARKILLING:
            return pool->RecycleCarKillingLabel(label);
        case GAMEMODE::SKILLDRIVING:
            return pool->RecycleSkillDrivingLabel(label);
        case GAMEMODE::ROBCAR:
            return pool->RecycleRobCarLabel(label);
        case GAMEMODE::FIGHTING:
            return pool->RecycleFightingLabel(label);
        case GAMEMODE::ROBMOTOR:
            return pool->RecycleRobMotorLabel(label);
        default:
            return;
    }
}

void TaskLabelController::TakeIn(TaskInfo& t, size_t slotIndex) {
    StartLabelPool* pool = StartLabelPool::instance.get();
    // This runs before the enableFlag test because a machine left by a slot start belongs to a
    // record whose flag is already cleared; after that test it would never be reached. Records of
    // other kinds skip it, so their slotIndex has no effect.
    if (t.taskMode == GAMEMODE::SLOT && slotIndex < standingSlots_.size())
        if (SlotController* standing = standingSlots_[slotIndex].get()) {
            // A spot that stops being offered takes its standing machine in too.
            standingSlots_[slotIndex] = nullptr;
            standing->slotActiveObj = nullptr;
            if (pool && standing->node()->isActive()) pool->RecycleSlot(standing);
        }
    // Makes repeated calls harmless: a record with no label out has nothing more to return.
    if (!t.enableFlag) return;
    t.enableFlag = false;
    auto* label = dynamic_cast<OnActiveActionCtl*>(t.startLabelObj.get());
    if (label && t.taskMode == GAMEMODE::SLOT) {
        // The machine is unlinked and returned while the label still refers to it, since slotObj
        // is the only path to it from here.
        if (SlotController* machine = label->slotObj.get()) {
            machine->slotActiveObj = nullptr;
            if (pool) pool->RecycleSlot(machine);
        }
        label->slotObj = nullptr;
    }
    RecycleLabel(t.taskMode, label);
    t.startLabelObj = nullptr;
}

// Run before a mission takes over. Clearing enableFlag on each record also lets the next free-roam
// check put the labels out again.
void TaskLabelController::DisableFlag(GAMEMODE newMode) {
    for (auto* list :
         {&drivingTaskInfo, &deliverTaskInfo, &survivalTaskInfo, &gunKillingTaskInfo, &carKillingTaskInfo,
          &skillDrivingTaskInfo, &robbingCarTaskInfo, &fightingTaskInfo, &robMotorTaskInfo})
        for (size_t i = 0; i < list->size(); ++i) TakeIn((*list)[i], i);
    for (size_t i = 0; i < slotTaskInfo.size(); ++i) {
        TaskInfo& t = slotTaskInfo[i];
        // For any mission but slots, machines are returned with their labels, including those
        // still standing from an earlier slot start.
        if (newMode != GAMEMODE::SLOT) {
            TakeIn(t, i);
            continue;
        }
        // A record without a label keeps its standingSlots_ entry untouched, so a second SLOT call
        // does not lose the machines parked by the first.
        if (!t.enableFlag) continue;
        // The machines stay where they stand (one of them is played); only the labels go back.
        t.enableFlag = false;
        auto* label = dynamic_cast<OnActiveActionCtl*>(t.startLabelObj.get());
        if (label) {
            // The list grows on demand to the record's index. With one entry and i = 3 it is
            // resized to 4, and the entries between stay empty.
            if (standingSlots_.size() <= i) standingSlots_.resize(i + 1);
            standingSlots_[i] = label->slotObj;
            // Cleared before the label is recycled, so the pool does not get back a label that
            // still refers to a machine standing in the city.
            label->slotObj = nullptr;
            RecycleLabel(GAMEMODE::SLOT, label);
        }
        t.startLabelObj = nullptr;
    }
}

void TaskLabelController::ForgetSlot(SlotController* machine) {
    if (!machine) return;
    // If an entry kept the machine, PutOut could attach it to a label again after the pool had
    // handed it out elsewhere.
    for (auto& s : standingSlots_)
        if (s.get() == machine) s = nullptr;
    machine->slotActiveObj = nullptr;
}

// --- task box -----------------------------------------------------------------------------------------

TaskBoxUIController* TaskLabelController::Box() const {
    // A box assigned to this registry wins; the HUD's box is the fallback, and null means there is
    // none to fill.
    if (TaskBoxUIController* b = taskLabelUI.get()) return b;
    GameUIController* ui = GameUIController::instance.get();
    return ui ? ui->taskLabelUI.get() : nullptr;
}

void TaskLabelController::ResetTaskLabelUI(GAMEMODE mode, int index) {
    TaskBoxUIController* box = Box();
    if (!box) return;
    box->node()->setActiveTree(true);
    // The box is shared by all missions, so stars lit for the previous one are put out before the
    // new rating is shown.
    for (auto& s : box->starList)
        if (eng::Node* n = s.get()) n->setOwnActive(false);
    const char* title = nullptr;
    switch (mode) {
        case GAMEMODE::DRIVING0:
            title = "Route";
            break;
        case GAMEMODE::DELIVER:
            title = "Destination";
            break;
        case GAMEMODE::SURVIVAL:
            title = "Survive";
            break;
        case GAMEMODE::SLOT:
            title = "Slot";
            break;
        case GAMEMODE::GUNKILLING:
            title = "Shooting";
            break;
        case GAMEMODE::CARKILLING:
            title = "Road of Fury";
            break;
        case GAMEMODE::SKILLDRIVING:
            title = "Skill";
            break;
        case GAMEMODE::ROBCAR:
            title = "Car Robbery";
            break;
        case GAMEMODE::FIGHTING:
            title = "Assassinate";
            break;
        case GAMEMODE::ROBMOTOR:
            title = "Shoot and Ride";
            break;
        default:
            break;
    }
    if (title)
        if (eng::TextWidget* label = box->taskModeLabel.get()) label->setText(title);
    if (mode == GAMEMODE::SLOT) {
        // Slots have no rating, so the empty star outlines are hidden as well.
        for (auto& s : box->emptyStarList)
            if (eng::Node* n = s.get()) n->setOwnActive(false);
    } else if (title) {
        const TaskInfo* t = GetTaskInfo(mode, index);
        const int stars = t ? t->starNum : 0;
        // Lights stars from the front, bounded by the widgets present: a rating of 2 turns on
        // entries 0 and 1, and a box with a single star shows just that one.
        for (int i = 0; i < stars && i < static_cast<int>(box->starList.size()); ++i)
            if (eng::Node* n = box->starList[static_cast<size_t>(i)].get()) n->setOwnActive(true);
    }
    // The entry clip is looked for on the first child, so the count is checked before child 0 is
    // fetched. Stopping before playing asks for a new run when the box is reopened.
    if (box->node()->childCount() > 0)
        if (auto* clips = box->node()->child(0)->find<eng::ClipPlayer>()) {
            clips->stop("TaskLabelIn");
            clips->play("TaskLabelIn");
            clips->sample();
        }
}

}  // namespace city
