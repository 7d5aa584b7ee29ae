#include "game/gameui/GameUIController.h"

#include "engine/core/Fields.h"

namespace city {

ENG_REGISTER(GameUIController)

void GameUIController::onCreate() {
    if (!instance) instance = this;
}

void GameUIController::onDestroyed() {
    if (instance.get() == this) instance = nullptr;
}

void GameUIController::reflect(eng::Reflect<GameUIController>& r) {
    r.field("fingerObj", &GameUIController::fingerObj)
        .field("minimapController", &GameUIController::minimapController);
}

void GameUIController::InitUI() {
    // placeholder: the HUD layout for the current mode.
}

void GameUIController::CheckPoliceLevel() {
    // placeholder: draws the wanted stars from the level and the police cars out; so far it is counted.
    ++policeStarRedraws;
}

}  // namespace city
