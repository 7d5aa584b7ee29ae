#include "game/missions/GameSenceTutorialController.h"

namespace city {

ENG_REGISTER(GameSenceTutorialController)

void GameSenceTutorialController::onCreate() {
    // placeholder: the tutorial's steps; so far it only registers while it exists.
    instance = this;
}

void GameSenceTutorialController::onDestroyed() {
    if (instance.get() == this) instance = nullptr;
}

}  // namespace city
