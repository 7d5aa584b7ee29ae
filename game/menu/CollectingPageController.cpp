/*
 * Shows the progress of three collections and turns each finished one into a reward, once. Init
 * draws the rows through showOne from the counters and done flags in GlobalInf and binds the claim
 * buttons. A click handler checks the same counter and flag again, finds the matching shop page,
 * marks the collection done, then grants, equips and saves the reward. It ends by redrawing
 * through Init and opening the claim dialog. A claim therefore needs the menu root, its store menu
 * and a filled item list on the shop page.
 */
#include "game/menu/CollectingPageController.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/TextWidget.h"
#include "game/foundation/GlobalDefine.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/StoreDateController.h"
#include "game/menu/CarPageControllor.h"
#include "game/menu/GetItemPageController.h"
#include "game/menu/HandGunPageController.h"
#include "game/menu/MachineGunPageController.h"
#include "game/menu/MenuSenceBackBtnCtl.h"
#include "game/menu/MenuSenceController.h"
#include "game/menu/StoreMenuController.h"
#include "game/menu/StoreWidgets.h"

namespace city {

namespace {
// Looked up anew for each claim; null when the menu root or its store menu is absent, which the
// handlers treat like a missing reward.
StoreMenuController* shop() {
    auto* root = MenuSenceController::instance.get();
    return root ? root->storeMenu.get() : nullptr;
}

// Without a dialog the menu state is left alone too, so the back handling does not enter CLAIMPAGE
// for a dialog that is not on screen.
void openDialog(ITEMTYPE t) {
    auto* root = MenuSenceController::instance.get();
    GetItemPageController* dialog = root ? root->getItemPage.get() : nullptr;
    if (!dialog) return;
    menu::setActive(dialog->node(), true);
    dialog->InitPage(t);
    if (auto* stack = MenuSenceBackBtnCtl::instance.get()) stack->ChangeMenuUIState(MENUUISTATE::CLAIMPAGE);
}

// Puts a row in one of three states: claimed, incomplete, or complete with the claim button in
// place of the percentage. With count 3 and max 8, fraction becomes 0.375, the number label reads
// 3/8 and the cast cuts 37.5 to 37%. The fraction is also handed back to the caller's field.
void showOne(const eng::Ref<eng::SpriteWidget>& bar, const eng::Ref<eng::TextWidget>& percent,
             const eng::Ref<eng::TapListener>& btn, const eng::Ref<eng::TextWidget>& num, float& fraction,
             int count, int max, bool done) {
    fraction = max > 0 ? static_cast<float>(count) / static_cast<float>(max) : 0.f;
    store::fill(bar, fraction);
    store::text(num, std::to_string(count) + "/" + std::to_string(max));
    // Both widgets are reset first because a row is redrawn right after its claim, when the button
    // is still visible from the previous drawing.
    store::show(btn, false);
    store::show(percent, true);
    // Tested before the count, so a claimed collection reads 100% whatever the counter holds.
    if (done) {
        store::text(percent, "100%");
    } else if (count < max) {
        store::text(percent, std::to_string(static_cast<int>(fraction * 100.f)) + "%");
    } else {
        store::show(btn, true);
        store::show(percent, false);
    }
}
}  // namespace

void CollectingPageController::reflect(eng::Reflect<CollectingPageController>& r) {
    r.field("handGunValLine", &CollectingPageController::handGunValLine)
        .field("machineGunValLine", &CollectingPageController::machineGunValLine)
        .field("carValLine", &CollectingPageController::carValLine)
        .field("handGunPercentLabel", &CollectingPageController::handGunPercentLabel)
        .field("machineGunPercentLabel", &CollectingPageController::machineGunPercentLabel)
        .field("carPercentLabel", &CollectingPageController::carPercentLabel)
        .field("handGunBtn", &CollectingPageController::handGunBtn)
        .field("machineGunBtn", &CollectingPageController::machineGunBtn)
        .field("carBtn", &CollectingPageController::carBtn)
        .field("handGunNumLabel", &CollectingPageController::handGunNumLabel)
        .field("machineGunNumLabel", &CollectingPageController::machineGunNumLabel)
        .field("carNumLabel", &CollectingPageController::carNumLabel)
        .field("handGunBackLine", &CollectingPageController::handGunBackLine)
        .field("machineGunBackLine", &CollectingPageController::machineGunBackLine)
        .field("carBackLine", &CollectingPageController::carBackLine);
}

void CollectingPageController::onEnabled() {
    CharacterPageRoot::onEnabled();
    Init();
}

// Also runs at the end of a successful claim; the done flag must be set by then, or the row would
// offer its button again.
void CollectingPageController::Init() {
    showOne(handGunValLine, handGunPercentLabel, handGunBtn, handGunNumLabel, handGunPercent,
            GlobalInf::collectHandGunNum, GlobalDefine::COLLECT_HAND_GUN_MAXNUM,
            GlobalInf::collectHandGunDoneFlag);
    showOne(machineGunValLine, machineGunPercentLabel, machineGunBtn, machineGunNumLabel, machineGunPercent,
            GlobalInf::collectMachineGunNum, GlobalDefine::COLLECT_MACHINE_GUN_MAXNUM,
            GlobalInf::collectMachineGunDoneFlag);
    showOne(carValLine, carPercentLabel, carBtn, carNumLabel, carPercent, GlobalInf::collectCarNum,
            GlobalDefine::COLLECT_CAR_MAXNUM, GlobalInf::collectCarDoneFlag);
    if (auto* b = handGunBtn.get()) b->onClick.set(this, &CollectingPageController::OnClickHandGunBtn);
    if (auto* b = machineGunBtn.get()) b->onClick.set(this, &CollectingPageController::OnClickMachineGunBtn);
    if (auto* b = carBtn.get()) b->onClick.set(this, &CollectingPageController::OnClickCarBtn);
}

void CollectingPageController::OnClickHandGunBtn(eng::Node*) {
    // The same condition under which showOne hides the button, so a click arriving in another
    // state gives nothing.
    if (GlobalInf::collectHandGunNum < GlobalDefine::COLLECT_HAND_GUN_MAXNUM ||
        GlobalInf::collectHandGunDoneFlag)
        return;
    StoreMenuController* s = shop();
    auto* page = s ? s->handGunPageController.as<HandGunPageController>().get() : nullptr;
    // Without the reward in the list nothing is claimed, so the collection stays claimable.
    if (!page || page->itemHandGunList.size() <= kHandGunReward) {
        eng::Log::error("collection: no hand gun " + std::to_string(kHandGunReward) + " to give");
        return;
    }
    // Set only once the reward is known to exist; from here on a further click stops at the first
    // check.
    GlobalInf::collectHandGunDoneFlag = true;
    StoreDateController::SetCollectHandGunDoneFlag(true);
    // This refers into the page's list, so nothing may add or remove entries there until the last
    // use of g below.
    ItemGunInfo& g = page->itemHandGunList[kHandGunReward];
    g.unlockFlag = true;
    // Copies already owned stay.
    g.gunNum = std::max(g.gunNum, 1);
    // Runs before the buy and equip flags are set, so that it cannot undo them on the reward.
    page->ResetEquip();
    g.buyFlag = true;
    g.equipedFlag = true;
    // What is equipped is recorded in the item's flag, the copied info and the index in GlobalInf,
    // so these change together; the index and count are then saved.
    HandGunPageController::CopyHandGunInfo(g.gunInfo);
    GlobalInf::handgunIndex = kHandGunReward;
    StoreDateController::SetHandGunNum(kHandGunReward, g.gunNum);
    StoreDateController::SetHandGunIndex(kHandGunReward);
    Init();
    openDialog(ITEMTYPE::HANDGUN);
}

// Follows the order of the hand gun claim, with the machine gun's own counter, flag, list and
// saved values.
void CollectingPageController::OnClickMachineGunBtn(eng::Node*) {
    if (GlobalInf::collectMachineGunNum < GlobalDefine::COLLECT_MACHINE_GUN_MAXNUM ||
        GlobalInf::collectMachineGunDoneFlag)
        return;
    StoreMenuController* s = shop();
    auto* page = s ? s->machineGunPageController.as<MachineGunPageController>().get() : nullptr;
    // The reward index is 4, so a list needs at least five entries to pass.
    if (!page || page->itemMachineGunList.size() <= kMachineGunReward) {
        eng::Log::error("collection: no machine gun " + std::to_string(kMachineGunReward) + " to give");
        return;
    }
    GlobalInf::collectMachineGunDoneFlag = true;
    StoreDateController::SetCollectMachineGunDoneFlag(true);
    ItemGunInfo& g = page->itemMachineGunList[kMachineGunReward];
    g.unlockFlag = true;
    // A count of 0 becomes 1, while a count of 3 stays 3.
    g.gunNum = std::max(g.gunNum, 1);
    page->ResetEquip();
    g.buyFlag = true;
    g.equipedFlag = true;
    MachineGunPageController::CopyMachineGunInfo(g.gunInfo);
    GlobalInf::machineGunIndex = kMachineGunReward;
    StoreDateController::SetMachineGunNum(kMachineGunReward, g.gunNum);
    StoreDateController::SetMachineGunIndex(kMachineGunReward);
    Init();
    openDialog(ITEMTYPE::MACHINEGUN);
}

// Same order again for the vehicle: refuse first, then mark as done, grant, equip, save and
// redraw.
void CollectingPageController::OnClickCarBtn(eng::Node*) {
    if (GlobalInf::collectCarNum < GlobalDefine::COLLECT_CAR_MAXNUM || GlobalInf::collectCarDoneFlag) return;
    StoreMenuController* s = shop();
    auto* page = s ? s->carPageController.as<CarPageControllor>().get() : nullptr;
    if (!page || page->itemCarList.size() <= kCarReward) {
        eng::Log::error("collection: no vehicle " + std::to_string(kCarReward) + " to give");
        return;
    }
    GlobalInf::collectCarDoneFlag = true;
    StoreDateController::SetCollectCarDoneFlag(true);
    ItemCarInfo& c = page->itemCarList[kCarReward];
    c.unlockFlag = true;
    c.carNum = std::max(c.carNum, 1);
    page->ResetEquip();
    c.buyFlag = true;
    c.equipedFlag = true;
    CarPageControllor::CopyCarInfo(c.carInfo);
    GlobalInf::playerCarIndex = kCarReward;
    StoreDateController::SetCarNum(kCarReward, c.carNum);
    StoreDateController::SetCarIndex(kCarReward);
    // Redrawn before the dialog opens, so the row already reads 100% without a button when the
    // player returns to it.
    Init();
    openDialog(ITEMTYPE::CAR);
}

ENG_REGISTER(CollectingPageController)

}  // namespace city
