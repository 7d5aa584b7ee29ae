/*
 * Registers the base mode class and reflects its mode value, which GameController copies into
 * curGameMode.
 */
#include "game/city/GameModeController.h"

#include "engine/core/Fields.h"

namespace city {

ENG_REGISTER(GameModeController)

void GameModeController::reflect(eng::Reflect<GameModeController>& r) {
    r.field("mode", &GameModeController::mode);
}

}  // namespace city
