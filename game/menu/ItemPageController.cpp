#include "game/menu/ItemPageController.h"

namespace city {

ENG_REGISTER(ItemPageController)

}  // namespace city
