#include "game/gameui/BuyHartPageController.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "game/menu/MenuNodes.h"
#include "game/menu/MenuSenceBackBtnCtl.h"
#include "game/menu/TopLineController.h"

namespace city {

void BuyHartPageController::onCreate() {
    if (!instance) instance = this;
    ResetPage();
}

void BuyHartPageController::onDestroyed() {
    if (instance.get() == this) instance = nullptr;
}

void BuyHartPageController::ResetPage() {
    // placeholder: shows the hearts, the refill countdown and the two buy buttons (the HUD's hearts page).
}

void BuyHartPageController::OnClickBackBtn(eng::Node*) {
    if (auto* stack = MenuSenceBackBtnCtl::instance.get()) stack->PopMenuUIState();
    // The city's page stack and its bar hiding come with the city HUD.
    if (node()->destroyPending()) return;
    world().destroyLater(node());
    if (MenuSenceBackBtnCtl::instance)
        if (auto* bar = TopLineController::instance.get())
            menu::playClip(bar->topLineObj.get(), "topLineExit");
}

ENG_REGISTER(BuyHartPageController)

}  // namespace city
