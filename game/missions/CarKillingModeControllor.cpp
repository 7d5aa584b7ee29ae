#include "game/missions/CarKillingModeControllor.h"

#include "engine/core/Fields.h"

namespace city {

ENG_REGISTER(CarKillingModeControllor)

void CarKillingModeControllor::reflect(eng::Reflect<CarKillingModeControllor>& r) {
    r.field("carKillingMissionTime", &CarKillingModeControllor::carKillingMissionTime);
}

void CarKillingModeControllor::MyUpdate() {
    // placeholder: the mission's timer, targets and the city update it runs inside its own.
}

void CarKillingModeControllor::Reset(int index) {
    // placeholder: the mission's start (teleport, count-down, HUD).
    (void)index;
}

void CarKillingModeControllor::Exit() {
    // placeholder: the mission's clean-up and the player's exit point.
    GameModeController::Exit();
}

}  // namespace city
