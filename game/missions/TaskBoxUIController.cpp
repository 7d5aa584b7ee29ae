/*
 * Publishes the task box's widget references as named fields and gates its OK through the hit
 * box's enabled state. No separate flag is kept: the switches change the hit box itself and the
 * query reads it back.
 */
#include "game/missions/TaskBoxUIController.h"

#include "engine/core/Fields.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/TextWidget.h"
#include "engine/ui/UiBox.h"

namespace city {

ENG_REGISTER(TaskBoxUIController)

void TaskBoxUIController::reflect(eng::Reflect<TaskBoxUIController>& r) {
    r.field("taskModeLabel", &TaskBoxUIController::taskModeLabel)
        .field("starList", &TaskBoxUIController::starList)
        .field("emptyStarList", &TaskBoxUIController::emptyStarList)
        .field("okBtn", &TaskBoxUIController::okBtn)
        .field("okUIBtn", &TaskBoxUIController::okUIBtn);
}

void TaskBoxUIController::OnEnableOKBtn() {
    if (eng::UiBox* b = okUIBtn.get()) b->setEnabled(true);
}

void TaskBoxUIController::OnDisableOKBtn() {
    // Without a hit box this does nothing, and OKEnabled still reports true afterwards.
    if (eng::UiBox* b = okUIBtn.get()) b->setEnabled(false);
}

bool TaskBoxUIController::OKEnabled() const {
    const eng::UiBox* b = okUIBtn.get();
    return !b || b->enabled();
}

}  // namespace city
