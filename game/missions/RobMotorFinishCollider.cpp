/*
 * Supplies the motorbike robbery's two answers to the base collider: a vehicle counts if its
 * targetMotorFlag is set, and a win ends the mission through the controller held in
 * GameController's robMotorMode.
 */
#include "game/missions/RobMotorFinishCollider.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "game/city/GameController.h"
#include "game/missions/RobMotorModeController.h"
#include "game/player/VechicleController.h"

namespace city {

ENG_REGISTER(RobMotorFinishCollider)

void RobMotorFinishCollider::onEnabled() {
    eng::Log::debug("RobMotorFinishCollider");
    VehicleFinishCollider::onEnabled();
}

bool RobMotorFinishCollider::RightVehicle(const VechicleController& v) const {
    return v.targetMotorFlag;
}

void RobMotorFinishCollider::Win() {
    GameController* gc = GameController::instance.get();
    // If no such controller is there, the cast gives null and the win is ignored.
    auto* mode = gc ? dynamic_cast<RobMotorModeController*>(gc->robMotorMode.get()) : nullptr;
    if (mode) mode->EndMission(false);
}

}  // namespace city
