#include "game/menu/HandGunPageController.h"

#include <memory>

#include "game/foundation/GlobalInf.h"
#include "game/foundation/StoreDateController.h"

namespace city {

void HandGunPageController::reflect(eng::Reflect<HandGunPageController>& r) {
    r.field("itemHandGunList", &HandGunPageController::itemHandGunList);
}

void HandGunPageController::Init() {
    StoreDateController::GetHandGunInfoList(itemHandGunList);
    WeaponPageController::Init();
    // placeholder: fills the carousel from the list and shows the equipped gun (the gun pages).
}

void HandGunPageController::CopyHandGunInfo(const GunsInfo& info) {
    // The loaded bullets belong to the record, not to the store entry.
    auto& rec = GlobalInf::handGunInfo;
    if (!rec) rec = std::make_shared<GunsInfo>();
    const int loaded = rec->curBulletNum;
    *rec = info;
    rec->curBulletNum = loaded;
}

ENG_REGISTER(HandGunPageController)

}  // namespace city
