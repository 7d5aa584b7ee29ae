/*
 * Registers the component with the engine and reflects no fields.
 */
#include "game/ai/AICtlPlayerCar.h"

#include "engine/core/Fields.h"

namespace city {

ENG_REGISTER(AICtlPlayerCar)

void AICtlPlayerCar::reflect(eng::Reflect<AICtlPlayerCar>&) {}

}  // namespace city
