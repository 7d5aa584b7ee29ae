#include "game/missions/TaskLabelController.h"

#include "engine/core/Fields.h"
#include "game/city/Controller.h"
#include "game/foundation/GlobalDefine.h"

namespace city {

ENG_REGISTER(TaskLabelController)

void TaskLabelController::reflect(eng::Reflect<TaskLabelController>& r) {
    r.field("lastInfo", &TaskLabelController::lastInfo)
        .field("drivingTaskInfo", &TaskLabelController::drivingTaskInfo)
        .field("deliverTaskInfo", &TaskLabelController::deliverTaskInfo)
        .field("survivalTaskInfo", &TaskLabelController::survivalTaskInfo)
        .field("slotTaskInfo", &TaskLabelController::slotTaskInfo)
        .field("gunKillingTaskInfo", &TaskLabelController::gunKillingTaskInfo)
        .field("carKillingTaskInfo", &TaskLabelController::carKillingTaskInfo)
        .field("skillDrivingTaskInfo", &TaskLabelController::skillDrivingTaskInfo)
        .field("robbingCarTaskInfo", &TaskLabelController::robbingCarTaskInfo)
        .field("fightingTaskInfo", &TaskLabelController::fightingTaskInfo)
        .field("robMotorTaskInfo", &TaskLabelController::robMotorTaskInfo);
}

void TaskLabelController::onCreate() {
    // placeholder: lastInfo is chosen from the saved last mode and index with the missions.
    if (!instance) instance = this;
}

void TaskLabelController::onDestroyed() {
    if (instance.get() == this) instance = nullptr;
}

void TaskLabelController::InitTaskInfo() {
    // placeholder: the saved best scores and each mission's stars come with the missions; the total held
    // here is handed on.
    if (Controller* c = Controller::instance.get()) c->sumStarNum = sumStarNum;
}

void TaskLabelController::DisableFlag(GAMEMODE newMode) {
    // placeholder: the shown start labels go back to their pool with the offers; the offers are withdrawn.
    (void)newMode;
    for (auto* list : {&drivingTaskInfo, &deliverTaskInfo, &survivalTaskInfo, &slotTaskInfo,
                       &gunKillingTaskInfo, &carKillingTaskInfo, &skillDrivingTaskInfo, &robbingCarTaskInfo,
                       &fightingTaskInfo, &robMotorTaskInfo})
        for (TaskInfo& t : *list) t.enableFlag = false;
}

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

TaskInfo* TaskLabelController::GetTaskInfo(GAMEMODE mode, int index) {
    std::vector<TaskInfo>* list = TaskList(mode);
    if (!list || index < 0 || index >= static_cast<int>(list->size())) return nullptr;
    return &(*list)[static_cast<size_t>(index)];
}

void TaskLabelController::GetTaskStarNum(TaskInfo& info) {
    info.starNum = 0;
    if (info.highestScore == 0) return;
    const bool halve = GlobalDefine::smallPhoneFlag && !info.inverseScoresFlag &&
                       (info.taskMode == GAMEMODE::GUNKILLING || info.taskMode == GAMEMODE::CARKILLING);
    for (int a = 3; a >= 1; --a) {
        int need = info.starScore[static_cast<size_t>(a - 1)];
        if (halve) need /= 2;
        if (info.inverseScoresFlag ? need >= info.highestScore : info.highestScore >= need) {
            info.starNum = a;
            return;
        }
    }
}

int TaskLabelController::GetStarNum(GAMEMODE mode, int index) {
    if (mode == GAMEMODE::SLOT) return 0;
    const TaskInfo* t = GetTaskInfo(mode, index);
    return t ? t->starNum : 0;
}

int TaskLabelController::GetRewardIndex(GAMEMODE mode, int index) {
    if (mode == GAMEMODE::SLOT) return 0;
    const TaskInfo* t = GetTaskInfo(mode, index);
    return t ? t->rewardIndex : 0;
}

}  // namespace city
