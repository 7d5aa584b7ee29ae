/*
 * Loads each achievement's three thresholds and its rewards from one table row. Items are taken in
 * page order, so reordering the page without the table moves values to other achievements. The
 * first failure ends the loop, and Commit still closes the run.
 */
#include "authoring/tools/ReadAchievementData.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "game/menu/AchievementItem.h"

namespace city {

ENG_REGISTER(ReadAchievementData)

void ReadAchievementData::reflect(eng::Reflect<ReadAchievementData>& r) {
    r.editMode()
        .field("achievementPage", &ReadAchievementData::achievementPage)
        .field("runflag", &ReadAchievementData::runflag);
}

void ReadAchievementData::onFrame() {
    if (runflag) {
        runflag = false;
        Run();
        eng::Log::debug("run");
    }
}

void ReadAchievementData::Run() {
    if (!Begin()) return;
    AchievementPageController* page = achievementPage.get();
    if (!page) Fail("achievementPage is none");
    // The page test in the condition lets a missing page skip the loop and go straight to Commit.
    for (size_t k = 0; page && k < page->items.size() && !failed(); ++k) {
        AchievementItem* item = page->items[k].get();
        if (!item) {
            Fail("items[" + std::to_string(k) + "] is none");
            break;
        }
        if (!Need(item->level, 3, "an achievement's level list")) break;
        const int row = static_cast<int>(k) + 1;
        for (int l = 0; l < 3; ++l) {
            const int v = GetInt(row, 2 + l);
            // A level must ask for more than the one before, or two levels would be met at once.
            if (!failed() && (v < 1 || (l > 0 && v <= GetInt(row, 1 + l))))
                FailAt(row, 2 + l, "the thresholds must be at least 1 and rise");
            Put(item->level[static_cast<size_t>(l)], v);
        }
        // Cash and gold are single values for the whole achievement, not one per level.
        Put(item->cashMoney, GetInt(row, 5));
        Put(item->goldMoney, GetInt(row, 6));
    }
    Commit();
}

}  // namespace city
