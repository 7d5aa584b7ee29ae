/*
 * Binds the page record's two labels and three buy buttons to their field names; it adds no
 * behaviour to the pager page it derives from.
 */
#include "game/menu/ItemPage.h"

#include "engine/core/Fields.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/TextWidget.h"

namespace city {

void ItemPage::reflect(eng::Reflect<ItemPage>& r) {
    r.field("itemNameLabel", &ItemPage::itemNameLabel)
        .field("itemNumLabel", &ItemPage::itemNumLabel)
        .field("buyOneBtn", &ItemPage::buyOneBtn)
        .field("buyTwoBtn", &ItemPage::buyTwoBtn)
        .field("buyThreeBtn", &ItemPage::buyThreeBtn);
}

ENG_REGISTER(ItemPage)

}  // namespace city
