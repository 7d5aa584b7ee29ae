/*
 * Lists the row's thresholds, rewards and widget references under string names for the engine's
 * reflection; there is no behaviour here. AchievementPageController reads the numbers and drives
 * the widgets. The strings are separate from the member names, so renaming a member leaves its
 * string as it was, detialLabel in its present spelling included.
 */
#include "game/menu/AchievementItem.h"

#include "engine/core/Fields.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/TextWidget.h"

namespace city {

void AchievementItem::reflect(eng::Reflect<AchievementItem>& r) {
    r.field("level", &AchievementItem::level)
        .field("cashMoney", &AchievementItem::cashMoney)
        .field("goldMoney", &AchievementItem::goldMoney)
        .field("btn", &AchievementItem::btn)
        .field("valLine", &AchievementItem::valLine)
        .field("golPic", &AchievementItem::golPic)
        .field("percentLabel", &AchievementItem::percentLabel)
        .field("detialLabel", &AchievementItem::detialLabel)
        .field("cashPic", &AchievementItem::cashPic)
        .field("goldPic", &AchievementItem::goldPic)
        .field("boxPic", &AchievementItem::boxPic)
        .field("cashNum", &AchievementItem::cashNum)
        .field("wordRoot", &AchievementItem::wordRoot)
        .field("titleLabel", &AchievementItem::titleLabel)
        .field("detailWord", &AchievementItem::detailWord);
}

ENG_REGISTER(AchievementItem)

}  // namespace city
