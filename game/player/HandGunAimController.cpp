/*
 * Registers the component and exposes its aim names, shoulder positions, enable switch and arm
 * nodes to reflection; hitDir is not among them, so it keeps its zero default unless code sets it.
 */
#include "game/player/HandGunAimController.h"

#include "engine/core/Fields.h"

namespace city {

ENG_REGISTER(HandGunAimController)

void HandGunAimController::reflect(eng::Reflect<HandGunAimController>& r) {
    r.field("upAim", &HandGunAimController::upAim)
        .field("downAim", &HandGunAimController::downAim)
        .field("upShoulderPos", &HandGunAimController::upShoulderPos)
        .field("downShoulderPos", &HandGunAimController::downShoulderPos)
        .field("enableAim", &HandGunAimController::enableAim)
        .field("head", &HandGunAimController::head)
        .field("shoulder", &HandGunAimController::shoulder)
        .field("upArm", &HandGunAimController::upArm);
}

}  // namespace city
