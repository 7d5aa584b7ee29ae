#include "game/menu/DailyTaskController.h"

#include "game/foundation/GlobalInf.h"
#include "game/foundation/StoreDateController.h"

namespace city {

void DailyTaskController::ResetDailyTask() {
    GlobalInf::dailyTaskInitFlag = true;
    StoreDateController::ResetDailyTask();
}

void DailyTaskController::ResumeDailyTask() {
    GlobalInf::dailyTaskInitFlag = true;
    StoreDateController::ResumeDailyTask();
}

void DailyTaskController::InitDailyTask() {
    // placeholder: writes the three drawn tasks, their progress and claim buttons into the page's lines.
}

bool DailyTaskController::CheckDailySignal() {
    // placeholder: true when a drawn task is complete and unclaimed.
    return false;
}

void DailyTaskController::OnClickBackBtn(eng::Node*) {
    // placeholder: plays the page's closing scale, hides it, pops DAILYTASKPAGE and hides the feature view.
}

ENG_REGISTER(DailyTaskController)

}  // namespace city
