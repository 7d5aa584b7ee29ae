/*
 * Connects the pack buttons and the close button of a recharge page to their handlers. A press is
 * matched back to its button by node, turned into a product id and handed to the host's billing
 * call; no balance changes here. The top line holds a reference to the open page, which both
 * closing and destruction clear.
 */
#include "game/menu/RechargeController.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/TapListener.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/Platform.h"
#include "game/menu/MenuSenceBackBtnCtl.h"
#include "game/menu/TopLineController.h"

namespace city {

void RechargeController::reflect(eng::Reflect<RechargeController>& r) {
    r.field("cashFlag", &RechargeController::cashFlag)
        .field("btn", &RechargeController::btn)
        .field("backBtn", &RechargeController::backBtn);
}

void RechargeController::onStart() {
    if (auto* b = backBtn.get()) b->onClick.add(this, &RechargeController::OnClickBackBtn);
    for (auto& b : btn)
        if (auto* l = b.get()) l->onClick.add(this, &RechargeController::OnClickBuyBtn);
    Platform::hideFeatureView();
}

void RechargeController::OnClickBuyBtn(eng::Node* clicked) {
    // The position in btn decides the product, so the order of the buttons matters: button 2 is
    // product 2 on the cash page and 2 + 6 = 8 on the gold page.
    for (size_t i = 0; i < btn.size(); ++i) {
        eng::TapListener* l = btn[i].get();
        if (!l || !clicked || l->node() != clicked) continue;
        // A purchase the host does not take (no host, an id outside the table) credits nothing: only the
        // host's success callback pays a pack.
        Platform::callBilling(ProductId(static_cast<int>(i)));
    }
    Platform::OnChargeEvent(static_cast<int>(GlobalInf::chargeShowType), 1);
}

void RechargeController::OnClickBackBtn(eng::Node*) {
    if (auto* bar = TopLineController::instance.get()) {
        bar->showFlag = false;
        (cashFlag ? bar->rechargeCashObj : bar->rechargeGoldObj) = nullptr;
        if (auto* stack = MenuSenceBackBtnCtl::instance.get()) {
            stack->PopMenuUIState();
            bar->CheckAdsBtn();
        }
        // The city's page stack is popped by the city HUD's stack once it exists.
        if (bar->checkPageFlag) Platform::showFeatureView(static_cast<int>(FeatureViewPosType::MIDDLE));
    }
    if (!node()->destroyPending()) world().destroyLater(node());
}

// Covers a page that is destroyed without its close button. Comparing with this leaves the
// reference alone when the top line already points at another page.
void RechargeController::onDestroyed() {
    auto* bar = TopLineController::instance.get();
    if (!bar) return;
    if (bar->rechargeCashObj.get() == this) bar->rechargeCashObj = nullptr;
    if (bar->rechargeGoldObj.get() == this) bar->rechargeGoldObj = nullptr;
}

ENG_REGISTER(RechargeController)

}  // namespace city
