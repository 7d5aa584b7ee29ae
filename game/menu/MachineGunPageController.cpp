#include "game/menu/MachineGunPageController.h"

#include <memory>

#include "game/foundation/GlobalInf.h"
#include "game/foundation/StoreDateController.h"

namespace city {

void MachineGunPageController::reflect(eng::Reflect<MachineGunPageController>& r) {
    r.field("itemMachineGunList", &MachineGunPageController::itemMachineGunList);
}

void MachineGunPageController::Init() {
    StoreDateController::GetMachineGunInfoList(itemMachineGunList);
    WeaponPageController::Init();
    // placeholder: fills the carousel from the list and shows the equipped gun (the gun pages).
}

void MachineGunPageController::CopyMachineGunInfo(const GunsInfo& info) {
    // The loaded bullets belong to the record, not to the store entry.
    auto& rec = GlobalInf::machineGunInfo;
    if (!rec) rec = std::make_shared<GunsInfo>();
    const int loaded = rec->curBulletNum;
    *rec = info;
    rec->curBulletNum = loaded;
}

ENG_REGISTER(MachineGunPageController)

}  // namespace city
