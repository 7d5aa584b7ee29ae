/*
 * Registers the common type through which the pager holds pages.
 */
#include "game/menu/MyUIScrollViewPageRoot.h"

namespace city {

ENG_REGISTER(MyUIScrollViewPageRoot)

}  // namespace city
