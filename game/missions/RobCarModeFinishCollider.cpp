/*
 * Answers two questions for a vehicle finish trigger by asking the robbery mode: whether a car is
 * of the wanted kind, and what a win does.
 */
#include "game/missions/RobCarModeFinishCollider.h"

#include "engine/core/Fields.h"
#include "game/city/GameController.h"
#include "game/missions/RobCarModeController.h"
#include "game/player/VechicleController.h"

namespace city {

ENG_REGISTER(RobCarModeFinishCollider)

namespace {
// Null without a controller or with another mode type; then no car is right.
RobCarModeController* Mode() {
    GameController* gc = GameController::instance.get();
    return gc ? dynamic_cast<RobCarModeController*>(gc->robbingCarMode.get()) : nullptr;
}
}  // namespace

bool RobCarModeFinishCollider::RightVehicle(const VechicleController& v) const {
    const RobCarModeController* m = Mode();
    return m && static_cast<int>(v.carType) == m->targetCarType;
}

void RobCarModeFinishCollider::Win() {
    if (RobCarModeController* m = Mode()) m->WinMission();
}

}  // namespace city
