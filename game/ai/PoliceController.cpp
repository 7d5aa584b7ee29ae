/*
 * Registers the component and reflects no fields of its own.
 */
#include "game/ai/PoliceController.h"

#include "engine/core/Fields.h"

namespace city {

ENG_REGISTER(PoliceController)

void PoliceController::reflect(eng::Reflect<PoliceController>&) {}

}  // namespace city
