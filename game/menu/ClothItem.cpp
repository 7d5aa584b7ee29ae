#include "game/menu/ClothItem.h"

namespace city {

ENG_REGISTER(ClothItem)

}  // namespace city
