#include "game/gameui/GameStateController.h"

#include "engine/core/Fields.h"

namespace city {

ENG_REGISTER(GameStateController)

void GameStateController::onCreate() {
    if (!instance) instance = this;
}

void GameStateController::onDestroyed() {
    if (instance.get() == this) instance = nullptr;
}

void GameStateController::reflect(eng::Reflect<GameStateController>& r) {
    (void)r;
}

void GameStateController::CheckGameState() {
    // placeholder: the guided progression.
}

}  // namespace city
