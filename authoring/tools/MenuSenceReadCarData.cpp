/*
 * Copies upgrade values from the table rows into the car page's level lists, as one Begin to
 * Commit run for each raised runflag.
 */
#include "authoring/tools/MenuSenceReadCarData.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace city {

ENG_REGISTER(MenuSenceReadCarData)

void MenuSenceReadCarData::reflect(eng::Reflect<MenuSenceReadCarData>& r) {
    r.editMode()
        .field("carPage", &MenuSenceReadCarData::carPage)
        .field("runflag", &MenuSenceReadCarData::runflag);
}

void MenuSenceReadCarData::onFrame() {
    if (runflag) {
        runflag = false;
        Run();
        eng::Log::debug("run");
    }
}

void MenuSenceReadCarData::Run() {
    if (!Begin()) return;
    CarPageControllor* page = carPage.get();
    if (!page) {
        Fail("carPage is none");
    } else if (Need(page->itemCarList, 5, "carPage.itemCarList")) {
        auto& cars = page->itemCarList;
        auto level = [&](ItemCarInfo& car, int l, int row) {
            // All four lists are checked before the first Put, so a level that fails the check
            // gets none of its values.
            if (!Need(car.maxSpeedLevelList, l + 1, "maxSpeedLevelList") ||
                !Need(car.maxSteerAngleLevelList, l + 1, "maxSteerAngleLevelList") ||
                !Need(car.maxSpeedSteerAngleLevelList, l + 1, "maxSpeedSteerAngleLevelList") ||
                !Need(car.maxHealthLevelList, l + 1, "maxHealthLevelList"))
                return;
            const auto i = static_cast<size_t>(l);
            Put(car.maxSpeedLevelList[i], GetInt(row, 3));
            Put(car.maxSteerAngleLevelList[i], GetFloat(row, 4));
            Put(car.maxSpeedSteerAngleLevelList[i], GetFloat(row, 5));
            Put(car.maxHealthLevelList[i], GetInt(row, 6));
        };
        // Three rows per car, starting at row 1: car 2 at level 1 reads row 1 + 6 + 1 = 8. With
        // five cars the loop ends at car 3, row 12, which leaves row 13 for the last car.
        for (size_t k = 0; k + 1 < cars.size(); ++k)
            for (int l = 0; l < 3; ++l) level(cars[k], l, 1 + 3 * static_cast<int>(k) + l);
        level(cars[4], 0, 13);
    }
    // Also reached after the missing-page failure; only a refused Begin skips it.
    Commit();
}

}  // namespace city
