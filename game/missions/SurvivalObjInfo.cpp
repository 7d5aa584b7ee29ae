/*
 * Registers an empty tag component with the engine.
 */
#include "game/missions/SurvivalObjInfo.h"

namespace city {

ENG_REGISTER(SurvivalObjInfo)

}  // namespace city
