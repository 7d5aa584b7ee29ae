#include "game/menu/CarPageControllor.h"

#include <memory>

#include "game/foundation/GlobalInf.h"
#include "game/foundation/StoreDateController.h"

namespace city {

void CarPageControllor::reflect(eng::Reflect<CarPageControllor>& r) {
    r.field("itemCarList", &CarPageControllor::itemCarList);
}

void CarPageControllor::Init() {
    StoreDateController::GetCarInfoList(itemCarList);
    WeaponPageController::Init();
    // placeholder: fills the carousel in display order and shows the equipped vehicle (the vehicle page).
}

void CarPageControllor::CopyCarInfo(const CarInfo& info) {
    if (!GlobalInf::carInfo) GlobalInf::carInfo = std::make_shared<CarInfo>();
    *GlobalInf::carInfo = info;
}

void CarPageControllor::CopyPreCarInfo(const CarInfo& info) {
    if (!GlobalInf::preCarInfo) GlobalInf::preCarInfo = std::make_shared<CarInfo>();
    *GlobalInf::preCarInfo = info;
}

ENG_REGISTER(CarPageControllor)

}  // namespace city
