#include "game/missions/RobCarModeController.h"

#include "engine/core/Fields.h"

namespace city {

ENG_REGISTER(RobCarModeController)

void RobCarModeController::reflect(eng::Reflect<RobCarModeController>& r) {
    r.field("targetCarMaxNum", &RobCarModeController::targetCarMaxNum)
        .field("targetCarType", &RobCarModeController::targetCarType)
        .field("setTime", &RobCarModeController::setTime);
}

void RobCarModeController::MyUpdate() {
    // placeholder: the mission's timer, targets and the city update it runs inside its own.
}

void RobCarModeController::Reset(int index) {
    // placeholder: the mission's start (teleport, count-down, HUD).
    (void)index;
}

void RobCarModeController::Exit() {
    // placeholder: the mission's clean-up and the player's exit point.
    GameModeController::Exit();
}

void RobCarModeController::ResetUI() {
    // placeholder: shows the target car picture and the tutorial widgets of the robbery.
}

}  // namespace city
