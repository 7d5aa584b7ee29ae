#include "game/menu/DailyBonusController.h"

namespace city {

void DailyBonusController::onCreate() {
    if (!instance) instance = this;
}

void DailyBonusController::onDestroyed() {
    if (instance.get() == this) instance = nullptr;
}

void DailyBonusController::OnClickBackBtn(eng::Node*) {
    // placeholder: pays the day's bonus if unclaimed, pops DAILYBOUNSEPAGE and destroys the page.
}

ENG_REGISTER(DailyBonusController)

}  // namespace city
