/*
 * Binds a carousel page's item index, scroll view, picture, stamp and lock to their field names,
 * so that the store pages can reach these parts through one component.
 */
#include "game/menu/ItemPageController.h"

#include "engine/core/Fields.h"
#include "engine/ui/SpriteWidget.h"
#include "game/menu/MyUIScrollView.h"
#include "game/menu/VexuAnimaTool.h"

namespace city {

void ItemPageController::reflect(eng::Reflect<ItemPageController>& r) {
    r.field("index", &ItemPageController::index)
        .field("myUIScrollView", &ItemPageController::myUIScrollView)
        .field("itemPic", &ItemPageController::itemPic)
        .field("animaObj", &ItemPageController::animaObj)
        .field("lockPic", &ItemPageController::lockPic);
}

ENG_REGISTER(ItemPageController)

}  // namespace city
