#include "game/missions/SurvivalModeController.h"

namespace city {

ENG_REGISTER(SurvivalModeController)

void SurvivalModeController::MyUpdate() {
    // placeholder: the mission's timer, targets and the city update it runs inside its own.
}

void SurvivalModeController::Reset(int index) {
    // placeholder: the mission's start (teleport, count-down, HUD).
    (void)index;
}

void SurvivalModeController::Exit() {
    // placeholder: the mission's clean-up and the player's exit point.
    GameModeController::Exit();
}

void SurvivalModeController::AIDie() {
    // placeholder: the mission's own count of its persons and its end when all are down come with the
    // mission.
}

}  // namespace city
