/*
 * Adapts the shared gun page to machine guns through two hooks, Kind() and PicSize(). Kind() hands
 * the base page the machine-gun index, save functions, events and tab flags, along with the
 * function that copies a gun's stats into the shared record. Picture sizes are measured from the
 * sprite itself, not read from a stored list.
 */
#include "game/menu/MachineGunPageController.h"

#include <memory>

#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TextWidget.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/Platform.h"
#include "game/foundation/StoreDateController.h"
#include "game/menu/MenuSenceController.h"

namespace city {

void MachineGunPageController::reflect(eng::Reflect<MachineGunPageController>& r) {
    r.field("itemMachineGunList", &MachineGunPageController::itemMachineGunList)
        .field("picAtlas", &MachineGunPageController::picAtlas)
        .field<eng::Ref<eng::TextWidget>>("unLockTips", &MachineGunPageController::unlockTip_)
        .field<int>("bulletTmepPrise", &MachineGunPageController::tempPrise_);
}

const GunPageController::GunKind& MachineGunPageController::Kind() const {
    static const GunKind kind{
        false,
        &GlobalInf::machineGunIndex,
        &StoreDateController::GetMachineGunInfoList,
        &StoreDateController::SetMachineGunInfo,
        &StoreDateController::SetMachineGunIndex,
        &MachineGunPageController::CopyMachineGunInfo,
        &Platform::flurryEvent_onEquipmentMachineGunPurchase,
        &Platform::flurryEvent_onEquipmentMachineGunGetPurchase,
        &Platform::flurryEvent_onEquipmentMachineGunUpgrade,
        [](bool up, bool fresh) {
            // Without a menu root both flags are dropped; nothing is kept for later.
            if (auto* root = MenuSenceController::instance.get()) {
                root->machineGunBtnSignal = up;
                root->machineGunBtnNewSignal = fresh;
            }
        },
    };
    return kind;
}

eng::vec2 MachineGunPageController::PicSize(int, eng::SpriteWidget* pic) const {
    if (!pic) return eng::vec2(0.f);
    // The atlas has to be in place before nativeSize() is read, since the size is taken from the
    // sprite. An empty picAtlas leaves the widget's own atlas, and an equal name skips the
    // reassignment.
    if (!picAtlas.empty() && pic->atlasName() != picAtlas) pic->setAtlas(picAtlas);
    const eng::ivec2 s = pic->nativeSize();
    return {static_cast<float>(s.x), static_cast<float>(s.y)};
}

void MachineGunPageController::CopyMachineGunInfo(const GunsInfo& info) {
    auto& rec = GlobalInf::machineGunInfo;
    // The first copy creates the record, so the count kept below is then a new GunsInfo's default,
    // not the entry's.
    if (!rec) rec = std::make_shared<GunsInfo>();
    const int loaded = rec->curBulletNum;
    *rec = info;
    rec->curBulletNum = loaded;
}

ENG_REGISTER(MachineGunPageController)

}  // namespace city
