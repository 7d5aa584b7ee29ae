/*
 * Registers the marker component, which adds no data or behaviour.
 */
#include "game/menu/MyUIScrollViewItem.h"

namespace city {

ENG_REGISTER(MyUIScrollViewItem)

}  // namespace city
