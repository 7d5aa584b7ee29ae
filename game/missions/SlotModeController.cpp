#include "game/missions/SlotModeController.h"

namespace city {

ENG_REGISTER(SlotModeController)

void SlotModeController::MyUpdate() {
    // placeholder: the mission's timer, targets and the city update it runs inside its own.
}

void SlotModeController::Reset(int index) {
    // placeholder: the mission's start (teleport, count-down, HUD).
    (void)index;
}

void SlotModeController::Exit() {
    // placeholder: the mission's clean-up and the player's exit point.
    GameModeController::Exit();
}

void SlotModeController::OnClickSlotBackBtn(eng::Node* clicked) {
    // placeholder: closes the slot page, pops SLOT and returns to free roam.
    (void)clicked;
}

}  // namespace city
