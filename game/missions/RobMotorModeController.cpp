#include "game/missions/RobMotorModeController.h"

namespace city {

ENG_REGISTER(RobMotorModeController)

void RobMotorModeController::MyUpdate() {
    // placeholder: the mission's timer, targets and the city update it runs inside its own.
}

void RobMotorModeController::Reset(int index) {
    // placeholder: the mission's start (teleport, count-down, HUD).
    (void)index;
}

void RobMotorModeController::CheckTitle() {
    // placeholder: the title of the motorbike-theft mission after a crash (back to the bike).
}

void RobMotorModeController::Exit() {
    // placeholder: the mission's clean-up and the player's exit point.
    GameModeController::Exit();
}

}  // namespace city
