/*
 * Loads prices and upgrade costs for the store's hand guns, machine guns and cars from one table
 * with a row per item. All three pages must be set before any price is handed over. Row numbers
 * follow list order, so the lists and the table must be kept in the same order.
 */
#include "authoring/tools/ReadGunPriseData.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace city {

ENG_REGISTER(ReadGunPriseData)

void ReadGunPriseData::reflect(eng::Reflect<ReadGunPriseData>& r) {
    r.editMode()
        .field("handGunPage", &ReadGunPriseData::handGunPage)
        .field("machineGunPage", &ReadGunPriseData::machineGunPage)
        .field("carPage", &ReadGunPriseData::carPage)
        .field("runflag", &ReadGunPriseData::runflag);
}

void ReadGunPriseData::onFrame() {
    if (runflag) {
        runflag = false;
        Run();
        eng::Log::debug("run");
    }
}

void ReadGunPriseData::Run() {
    if (!Begin()) return;
    auto guns = [&](std::vector<ItemGunInfo>& list, int firstRow) {
        for (size_t k = 0; k < list.size(); ++k) {
            ItemGunInfo& gun = list[k];
            const int row = firstRow + static_cast<int>(k);
            // A failed check ends this gun list only; the calls and the car loop after it still
            // run.
            if (!Need(gun.upgradeGunNum, 2, "upgradeGunNum")) return;
            Put(gun.gunPrise, GetInt(row, 4));
            Put(gun.gunGoldPrise, GetInt(row, 5));
            Put(gun.upgradeGunNum[0], GetInt(row, 6));
            Put(gun.upgradeGunNum[1], GetInt(row, 7));
            // The bullet price sits in the nested gunInfo, unlike the gun's other prices.
            Put(gun.gunInfo.bulletPrise, GetInt(row, 8));
        }
    };
    HandGunPageController* hand = handGunPage.get();
    MachineGunPageController* machine = machineGunPage.get();
    CarPageControllor* cars = carPage.get();
    if (!hand || !machine || !cars) {
        Fail(!hand ? "handGunPage is none" : !machine ? "machineGunPage is none" : "carPage is none");
    } else {
        // Rows 1 to 6 are for hand guns, 7 to 11 for machine guns, and cars start at 12, so a
        // longer gun list needs the later start rows moved.
        guns(hand->itemHandGunList, 1);
        guns(machine->itemMachineGunList, 7);
        for (size_t k = 0; k < cars->itemCarList.size(); ++k) {
            ItemCarInfo& car = cars->itemCarList[k];
            const int row = 12 + static_cast<int>(k);
            if (!Need(car.upgradeCarNum, 2, "upgradeCarNum")) break;
            Put(car.carPrise, GetInt(row, 4));
            Put(car.carGoldPrise, GetInt(row, 5));
            Put(car.upgradeCarNum[0], GetInt(row, 6));
            Put(car.upgradeCarNum[1], GetInt(row, 7));
        }
    }
    Commit();
}

}  // namespace city
