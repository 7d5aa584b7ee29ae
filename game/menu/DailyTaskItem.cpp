/*
 * Binds the widgets and the index of one task row to names through reflection and registers the
 * type; the row has no behaviour of its own, so its holder must fill and read the fields.
 */
#include "game/menu/DailyTaskItem.h"

#include "engine/core/Fields.h"
#include "engine/ui/PushButton.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/TextWidget.h"

namespace city {

void DailyTaskItem::reflect(eng::Reflect<DailyTaskItem>& r) {
    r.field("lineSprite", &DailyTaskItem::lineSprite)
        .field("titleLabel", &DailyTaskItem::titleLabel)
        .field("valLabel", &DailyTaskItem::valLabel)
        .field("claimBtn", &DailyTaskItem::claimBtn)
        .field("btnLabel", &DailyTaskItem::btnLabel)
        .field("claimBtnListener", &DailyTaskItem::claimBtnListener)
        .field("taskIndex", &DailyTaskItem::taskIndex);
}

ENG_REGISTER(DailyTaskItem)

}  // namespace city
