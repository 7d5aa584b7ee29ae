#include "game/missions/TaskLabelUIController.h"

#include "engine/core/Fields.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/TextWidget.h"

namespace city {

ENG_REGISTER(TaskLabelUIController)

void TaskLabelUIController::reflect(eng::Reflect<TaskLabelUIController>& r) {
    r.field("okBtn", &TaskLabelUIController::okBtn)
        .field("cancelBtn", &TaskLabelUIController::cancelBtn)
        .field("buyHandGunBulletBtn", &TaskLabelUIController::buyHandGunBulletBtn)
        .field("buyMachineGunBulletBtn", &TaskLabelUIController::buyMachineGunBulletBtn)
        .field("handGunBulletPrise", &TaskLabelUIController::handGunBulletPrise)
        .field("machineGunBulletPrise", &TaskLabelUIController::machineGunBulletPrise)
        .field("handGunBulletPriseLabel", &TaskLabelUIController::handGunBulletPriseLabel)
        .field("machineGunBulletPriseLabel", &TaskLabelUIController::machineGunBulletPriseLabel)
        .field("handGunBulletNumLabel", &TaskLabelUIController::handGunBulletNumLabel)
        .field("machineGunBulletNumLabel", &TaskLabelUIController::machineGunBulletNumLabel);
}

void TaskLabelUIController::ResetTaskCheckUI(GAMEMODE mode, int index) {
    // placeholder: the mission's name, description, stars, best score and the refill prices and labels.
    (void)mode;
    (void)index;
}

}  // namespace city
