/*
 * Supplies what the shared gun page needs to work on hand guns: a table of save functions, events
 * and tab flags, a picture size per gun, and the copy into the shared hand-gun record. The base
 * page reaches these through Kind() and PicSize(), so the buying and upgrading logic stays out of
 * this class.
 */
#include "game/menu/HandGunPageController.h"

#include <memory>

#include "engine/ui/TextWidget.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/Platform.h"
#include "game/foundation/StoreDateController.h"
#include "game/menu/MenuSenceController.h"
#include "game/menu/StoreWidgets.h"

namespace city {

void HandGunPageController::reflect(eng::Reflect<HandGunPageController>& r) {
    r.field("itemHandGunList", &HandGunPageController::itemHandGunList)
        .field("picSize", &HandGunPageController::picSize)
        .field<eng::Ref<eng::TextWidget>>("unLockTipsLabel", &HandGunPageController::unlockTip_)
        .field<int>("bulletTempPrise", &HandGunPageController::tempPrise_);
}

const GunPageController::GunKind& HandGunPageController::Kind() const {
    // Filled by position, so the entries must follow GunKind's field order. saveIndex and the two
    // purchase events share one signature, so swapping them would still compile.
    static const GunKind kind{
        true,
        &GlobalInf::handgunIndex,
        &StoreDateController::GetHandGunInfoList,
        &StoreDateController::SetHandGunInfo,
        &StoreDateController::SetHandGunIndex,
        &HandGunPageController::CopyHandGunInfo,
        &Platform::flurryEvent_onEquipmentHandGunPurchase,
        &Platform::flurryEvent_onEquipmentHandGunGetPurchase,
        &Platform::flurryEvent_onEquipmentHandGunUpgrade,
        [](bool up, bool fresh) {
            if (auto* root = MenuSenceController::instance.get()) {
                root->handGunBtnSignal = up;
                root->handGunBtnNewSignal = fresh;
            }
        },
    };
    return kind;
}

eng::vec2 HandGunPageController::PicSize(int i, eng::SpriteWidget*) const {
    return store::at(picSize, i);
}

void HandGunPageController::CopyHandGunInfo(const GunsInfo& info) {
    // The loaded bullets belong to the record, not to the store entry.
    auto& rec = GlobalInf::handGunInfo;
    if (!rec) rec = std::make_shared<GunsInfo>();
    // Read before the assignment below overwrites the whole record: with 7 rounds loaded, copying
    // an entry that holds 12 still leaves 7.
    const int loaded = rec->curBulletNum;
    *rec = info;
    rec->curBulletNum = loaded;
}

ENG_REGISTER(HandGunPageController)

}  // namespace city
