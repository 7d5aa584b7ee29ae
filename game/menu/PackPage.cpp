/*
 * Binds an offer's fields to their authored names. Entry e of type, itemIndex and itemNum together
 * describes one grant, so the three lists must stay aligned. prise is a working value: ShowPrices
 * overwrites it with salePrise or normalPrise.
 */
#include "game/menu/PackPage.h"

#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/TextWidget.h"

namespace city {

void PackPage::reflect(eng::Reflect<PackPage>& r) {
    r.field("buyBtn", &PackPage::buyBtn)
        .field("type", &PackPage::type)
        .field("itemIndex", &PackPage::itemIndex)
        .field("itemNum", &PackPage::itemNum)
        .field("isGoldFlag", &PackPage::isGoldFlag)
        .field("prise", &PackPage::prise)
        .field("salePrise", &PackPage::salePrise)
        .field("normalPrise", &PackPage::normalPrise)
        .field("salePic", &PackPage::salePic)
        .field("normalPic", &PackPage::normalPic)
        .field("priseLabel", &PackPage::priseLabel)
        .field("saleLimiteTime", &PackPage::saleLimiteTime);
}

ENG_REGISTER(PackPage)

}  // namespace city
