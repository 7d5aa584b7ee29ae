#include "game/missions/GunKillingModeControllor.h"

#include "engine/core/Fields.h"

namespace city {

ENG_REGISTER(GunKillingModeControllor)

void GunKillingModeControllor::reflect(eng::Reflect<GunKillingModeControllor>& r) {
    r.field("gunKillingMissionTime", &GunKillingModeControllor::gunKillingMissionTime);
}

void GunKillingModeControllor::MyUpdate() {
    // placeholder: the mission's timer, targets and the city update it runs inside its own.
}

void GunKillingModeControllor::Reset(int index) {
    // placeholder: the mission's start (teleport, count-down, HUD).
    (void)index;
}

void GunKillingModeControllor::Exit() {
    // placeholder: the mission's clean-up and the player's exit point.
    GameModeController::Exit();
}

}  // namespace city
