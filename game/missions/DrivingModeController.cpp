#include "game/missions/DrivingModeController.h"

#include "engine/core/Fields.h"

namespace city {

ENG_REGISTER(DrivingModeController)

void DrivingModeController::reflect(eng::Reflect<DrivingModeController>& r) {
    r.field("startSetTime", &DrivingModeController::startSetTime);
}

void DrivingModeController::MyUpdate() {
    // placeholder: the mission's timer, targets and the city update it runs inside its own.
}

void DrivingModeController::Reset(int index) {
    // placeholder: the mission's start (teleport, count-down, HUD).
    (void)index;
}

void DrivingModeController::Exit() {
    // placeholder: the mission's clean-up and the player's exit point.
    GameModeController::Exit();
}

}  // namespace city
