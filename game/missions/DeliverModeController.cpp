#include "game/missions/DeliverModeController.h"

#include "engine/core/Fields.h"

namespace city {

ENG_REGISTER(DeliverModeController)

void DeliverModeController::reflect(eng::Reflect<DeliverModeController>& r) {
    r.field("setTime", &DeliverModeController::setTime);
}

void DeliverModeController::MyUpdate() {
    // placeholder: the mission's timer, targets and the city update it runs inside its own.
}

void DeliverModeController::Reset(int index) {
    // placeholder: the mission's start (teleport, count-down, HUD).
    (void)index;
}

void DeliverModeController::Exit() {
    // placeholder: the mission's clean-up and the player's exit point.
    GameModeController::Exit();
}

}  // namespace city
