/*
 * Registers the marker component with the engine and does nothing else.
 */
#include "game/city/SubNPCPoolController.h"

namespace city {

ENG_REGISTER(SubNPCPoolController)

}  // namespace city
