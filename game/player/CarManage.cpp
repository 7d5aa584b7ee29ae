#include "game/player/CarManage.h"

#include "engine/core/Fields.h"
#include "game/gameui/GameUIController.h"
#include "game/missions/TaskLabelController.h"
#include "game/player/VechicleController.h"

namespace city {

ENG_REGISTER(CarManage)

void CarManage::reflect(eng::Reflect<CarManage>& r) {
    (void)r;
}

void CarManage::onCreate() {
    if (!instance) instance = this;
}

void CarManage::onDestroyed() {
    if (instance.get() == this) instance = nullptr;
}

void CarManage::ResetPlayerCarPos() {
    // placeholder: the nearest-car search and the parked-car marker come with the car manager; the park
    // itself is here.
    VechicleController* car = playerCar.get();
    if (!car) return;
    const TaskInfo* info = nullptr;
    if (GameUIController* ui = GameUIController::instance.get())
        if (ui->curTaskInfo && ui->curTaskInfo->taskMode != GAMEMODE::NORMAL) info = ui->curTaskInfo;
    if (!info)
        if (TaskLabelController* t = TaskLabelController::instance.get()) info = &t->lastInfo;
    if (info) car->TeleportTo(info->exitPlayerCarPos, info->exitPlayerCarAngle);
}

}  // namespace city
