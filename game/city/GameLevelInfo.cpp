#include "game/city/GameLevelInfo.h"

namespace city {

ENG_REGISTER(GameLevelInfo)

}  // namespace city
