/*
 * Loads the upgrade stats of the hand guns and machine guns from one table. Both pages must be set
 * before either list is filled, and one local function serves both, given a list, a gun count and
 * a first row. Each gun takes three consecutive rows, one per level. Commit closes the run whether
 * or not a check failed.
 */
#include "authoring/tools/ReadGunInfoData.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace city {

ENG_REGISTER(ReadGunInfoData)

void ReadGunInfoData::reflect(eng::Reflect<ReadGunInfoData>& r) {
    r.editMode()
        .field("handGunPage", &ReadGunInfoData::handGunPage)
        .field("machineGunPage", &ReadGunInfoData::machineGunPage)
        .field("runflag", &ReadGunInfoData::runflag);
}

void ReadGunInfoData::onFrame() {
    if (runflag) {
        runflag = false;
        Run();
        eng::Log::debug("run");
    }
}

void ReadGunInfoData::Run() {
    if (!Begin()) return;
    auto guns = [&](std::vector<ItemGunInfo>& list, int count, int firstRow, const char* what) {
        // This return leaves only the local function, so a hand gun list that fails here does not
        // stop the machine gun call.
        if (!Need(list, static_cast<size_t>(count), what)) return;
        for (int g = 0; g < count; ++g) {
            ItemGunInfo& gun = list[static_cast<size_t>(g)];
            // All five lists are checked before the level loop, which indexes entries 0 to 2 of
            // each.
            if (!Need(gun.damageLevelList, 3, "damageLevelList") ||
                !Need(gun.bulletNumLevelList, 3, "bulletNumLevelList") ||
                !Need(gun.shotIntervalLevelList, 3, "shotIntervalLevelList") ||
                !Need(gun.accuracyLevelList, 3, "accuracyLevelList") ||
                !Need(gun.reloadLevelList, 3, "reloadLevelList"))
                return;
            for (int l = 0; l < 3; ++l) {
                // The last hand gun, g = 5 at l = 2, reads row 2 + 15 + 2 = 19, just before the
                // machine guns start at 20. Changing a gun count means moving the rows as well.
                const int row = firstRow + 3 * g + l;
                const auto i = static_cast<size_t>(l);
                Put(gun.damageLevelList[i], GetFloat(row, 3));
                Put(gun.bulletNumLevelList[i], GetInt(row, 4));
                const float shotsPerSecond = GetFloat(row, 5);
                if (!failed() && shotsPerSecond <= 0.f)
                    FailAt(row, 5, "a gun must fire more than 0 shots per second");
                // The cell is a rate and the field an interval: 5 shots per second give 0.2.
                // FailAt does not leave the loop, so the division needs its own test.
                if (shotsPerSecond > 0.f) Put(gun.shotIntervalLevelList[i], 1.f / shotsPerSecond);
                Put(gun.accuracyLevelList[i], GetFloat(row, 6));
                // A reload of no time would leave the reload clip no speed to play at.
                const float reload = GetFloat(row, 7);
                if (!failed() && reload <= 0.f) FailAt(row, 7, "a gun's reload time must be above 0");
                Put(gun.reloadLevelList[i], reload);
            }
        }
    };
    HandGunPageController* hand = handGunPage.get();
    MachineGunPageController* machine = machineGunPage.get();
    if (!hand || !machine) {
        Fail(!hand ? "handGunPage is none" : "machineGunPage is none");
    } else {
        guns(hand->itemHandGunList, kHandGuns, 2, "handGunPage.itemHandGunList");
        guns(machine->itemMachineGunList, kMachineGuns, 20, "machineGunPage.itemMachineGunList");
    }
    Commit();
}

}  // namespace city
