/*
 * Sells kits for gold on a store page that has no single item on show. The three buttons differ
 * only in the arguments they hand to Buy, which either sends a player short of gold to the
 * recharge page or takes the price, adds and saves the kits, and refreshes the counts. The amounts
 * live in GlobalInf, so the page holds no balance of its own.
 */
#include "game/menu/SupplyPageController.h"
#include "game/menu/StoreItemModel.h"

#include "engine/core/Node.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/TextWidget.h"
#include "engine/ui/TweenColour.h"
#include "game/foundation/AudioController.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/Platform.h"
#include "game/foundation/StoreDateController.h"
#include "game/menu/StoreWidgets.h"
#include "game/menu/TopLineController.h"

namespace city {

void SupplyPageController::reflect(eng::Reflect<SupplyPageController>& r) {
    r.field("healthKitMoney", &SupplyPageController::healthKitMoney)
        .field("toolKitMoney", &SupplyPageController::toolKitMoney)
        .field("packKitMoney", &SupplyPageController::packKitMoney)
        .field("healthKitBtn", &SupplyPageController::healthKitBtn)
        .field("toolKitBtn", &SupplyPageController::toolKitBtn)
        .field("packKitBtn", &SupplyPageController::packKitBtn)
        .field("healthKitNumLabel", &SupplyPageController::healthKitNumLabel)
        .field("toolKitNumLabel", &SupplyPageController::toolKitNumLabel)
        .field("healthKitBackLight", &SupplyPageController::healthKitBackLight)
        .field("toolKitBackLight", &SupplyPageController::toolKitBackLight)
        .field("packKitBackLight", &SupplyPageController::packKitBackLight);
}

void SupplyPageController::onStart() {
    if (auto* b = healthKitBtn.get()) b->onClick.set(this, &SupplyPageController::OnClickHealthKitBtn);
    if (auto* b = toolKitBtn.get()) b->onClick.set(this, &SupplyPageController::OnClickToolKitBtn);
    if (auto* b = packKitBtn.get()) b->onClick.set(this, &SupplyPageController::OnClickPackKitBtn);
}

void SupplyPageController::onEnabled() {
    // No single item to turn: the turntable stays empty on this page.
    if (StoreItemModel* model = StoreItemModel::instance.get()) model->Clear();
    menu::setActive(weaponPageObj, true);
    // The flag is used up here, so enabling the page again without a tab tap plays no enter clip.
    if (playEnterAnimaFlag) {
        playEnterAnimaFlag = false;
        menu::playClip(weaponPageObj.get(), "StorePageEnter");
    }
    ShowOwned();
}

void SupplyPageController::ShowOwned() {
    store::text(healthKitNumLabel, "Owned : " + std::to_string(GlobalInf::healthKitNum));
    store::text(toolKitNumLabel, "Owned : " + std::to_string(GlobalInf::toolKitNum));
}

// health and tool are the numbers of kits to add, and 0 leaves that kit untouched. light may be
// null. kind is used just for the purchase report.
void SupplyPageController::Buy(int price, int health, int tool, eng::TweenColour* light, int kind) {
    // Widened so the subtraction cannot overflow. With 7 gold and a price of 8 the result is -1
    // and the gold page opens with nothing taken; with exactly 8 the purchase goes through and
    // leaves 0.
    if (static_cast<long long>(GlobalInf::gold) - price < 0) {
        if (auto* bar = TopLineController::instance.get()) bar->OnClickGoldBtn(nullptr);
        // The handler is called directly, without the bar's OnPlayerClick, so this visit is
        // reported as MENUKIT and not as DIRECT.
        GlobalInf::chargeShowType = CHARGESHOWTYPE::MENUKIT;
        Platform::OnChargeEvent(static_cast<int>(CHARGESHOWTYPE::MENUKIT), 0);
        return;
    }
    // SetGold takes no amount, so the new balance must be in GlobalInf before it is called.
    GlobalInf::gold -= price;
    StoreDateController::SetGold();
    if (health > 0) {
        // The sum stops at the int maximum, so a huge count cannot wrap to a negative one.
        GlobalInf::healthKitNum = store::addCapped(GlobalInf::healthKitNum, health);
        StoreDateController::SetHealthKitNum(GlobalInf::healthKitNum);
    }
    if (tool > 0) {
        GlobalInf::toolKitNum = store::addCapped(GlobalInf::toolKitNum, tool);
        StoreDateController::SetToolKitNum(GlobalInf::toolKitNum);
    }
    // Comes after both counts have changed, since the labels are read from GlobalInf.
    ShowOwned();
    if (auto* audio = AudioController::instance.get()) audio->play(AudioType::GET_ITEM);
    if (light) light->restart();
    Platform::flurryEvent_onEquipmentKitPurchase(kind);
}

void SupplyPageController::OnClickHealthKitBtn(eng::Node*) {
    Buy(healthKitMoney, kKitsPerPurchase, 0, healthKitBackLight.get(), 0);
}
void SupplyPageController::OnClickToolKitBtn(eng::Node*) {
    Buy(toolKitMoney, 0, kKitsPerPurchase, toolKitBackLight.get(), 1);
}
// Adds 3 health kits and 3 tool kits for one price, so both branches of Buy run.
void SupplyPageController::OnClickPackKitBtn(eng::Node*) {
    Buy(packKitMoney, kKitsPerPurchase, kKitsPerPurchase, packKitBackLight.get(), 2);
}

ENG_REGISTER(SupplyPageController)

}  // namespace city
