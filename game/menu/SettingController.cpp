#include "game/menu/SettingController.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace city {

void SettingController::onCreate() {
    if (!instance) instance = this;
}

void SettingController::onDestroyed() {
    if (instance.get() == this) instance = nullptr;
}

void SettingController::OnClickBackBtn(eng::Node*) {
    // placeholder: the settings page's close in the menu and the city (pops, shows the start menu or resets
    // the pause page); until then it only goes.
    if (!node()->destroyPending()) world().destroyLater(node());
}

ENG_REGISTER(SettingController)

}  // namespace city
