#include "game/missions/FightingModeController.h"

#include "engine/core/Fields.h"

namespace city {

ENG_REGISTER(FightingModeController)

void FightingModeController::reflect(eng::Reflect<FightingModeController>& r) {
    r.field("levelTime", &FightingModeController::levelTime);
}

void FightingModeController::MyUpdate() {
    // placeholder: the mission's timer, targets and the city update it runs inside its own.
}

void FightingModeController::Reset(int index) {
    // placeholder: the mission's start (teleport, count-down, HUD).
    (void)index;
}

void FightingModeController::Exit() {
    // placeholder: the mission's clean-up and the player's exit point.
    GameModeController::Exit();
}

void FightingModeController::AIDie(AIController* ai) {
    // placeholder: the mission's own count of its persons and its end when all are down come with the
    // mission.
    (void)ai;
}

}  // namespace city
