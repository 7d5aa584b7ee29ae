/*
 * Registers a component with no reflected fields and no behaviour.
 */
#include "game/player/CamController.h"

#include "engine/core/Fields.h"

namespace city {

ENG_REGISTER(CamController)

void CamController::reflect(eng::Reflect<CamController>&) {}

}  // namespace city
