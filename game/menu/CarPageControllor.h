#pragma once
// The store's vehicle page. Written here as far as the menu root's start-up needs it: the saved list and
// the copies of the equipped and the remembered vehicle's stats into the shared state.
#include <vector>

#include "game/foundation/Records.h"
#include "game/menu/WeaponPageController.h"

namespace city {

class CarPageControllor : public WeaponPageController {
    ENG_COMP(CarPageControllor, WeaponPageController)

  public:
    /// The vehicles in list order.
    std::vector<ItemCarInfo> itemCarList;

    /// Loads the saved vehicle list, then the base set-up.
    void Init() override;
    /// Copies the six stats into GlobalInf::carInfo.
    static void CopyCarInfo(const CarInfo& info);
    /// Copies the six stats into GlobalInf::preCarInfo.
    static void CopyPreCarInfo(const CarInfo& info);

    static void reflect(eng::Reflect<CarPageControllor>& r);
};

}  // namespace city
