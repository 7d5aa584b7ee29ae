#include "game/gameui/TaskEndUIController.h"

#include "engine/core/Fields.h"
#include "game/gameui/LevelUpUIController.h"

namespace city {

ENG_REGISTER(TaskEndUIController)

void TaskEndUIController::reflect(eng::Reflect<TaskEndUIController>& r) {
    r.field("enableBtn", &TaskEndUIController::enableBtn)
        .field("dialogFlag", &TaskEndUIController::dialogFlag);
}

void TaskEndUIController::OnClickOKBtn(eng::Node* clicked) {
    // placeholder: pays out, pops ENDMISSION and fades back to free roam.
    (void)clicked;
}

}  // namespace city
