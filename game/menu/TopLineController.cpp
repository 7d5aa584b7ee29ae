/*
 * Shows the cash and gold balances and opens the recharge page for either, keeping at most one of
 * the two open. The first live bar claims the shared instance and installs hooks through which the
 * foundation refreshes the labels and the video button. OpenPage keeps showFlag, cashFlag, the
 * page references and the back button's stack in agreement. The video button's face follows the
 * kind of offer last chosen, and that choice is kept in GlobalInf for the later tap.
 */
#include "game/menu/TopLineController.h"

#include <string>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/TextWidget.h"
#include "game/foundation/FoundationHooks.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/Platform.h"
#include "game/menu/MenuNodes.h"
#include "game/menu/MenuPages.h"
#include "game/menu/MenuSenceBackBtnCtl.h"
#include "game/menu/MenuSenceController.h"
#include "game/menu/RechargeController.h"

namespace city {

void TopLineController::reflect(eng::Reflect<TopLineController>& r) {
    r.field("topLineObj", &TopLineController::topLineObj)
        .field("cashLabel", &TopLineController::cashLabel)
        .field("goldLabel", &TopLineController::goldLabel)
        .field("cashBtn", &TopLineController::cashBtn)
        .field("goldBtn", &TopLineController::goldBtn)
        .field("checkPageFlag", &TopLineController::checkPageFlag)
        .field("rechargeRoot", &TopLineController::rechargeRoot)
        .field("backLine", &TopLineController::backLine)
        .field("adsEnableBtn", &TopLineController::adsEnableBtn)
        .field("adsEnableBtnSprite", &TopLineController::adsEnableBtnSprite)
        .field("adsEnableBtnPicSprite", &TopLineController::adsEnableBtnPicSprite)
        .field("adsDisableBtnPicSprite", &TopLineController::adsDisableBtnPicSprite)
        .field("adsDisableBtn", &TopLineController::adsDisableBtn);
}

// True while a menu root is live; the video button is bound and refreshed only then.
bool TopLineController::InMenu() {
    return static_cast<bool>(MenuSenceController::instance);
}

void TopLineController::onCreate() {
    if (!instance) instance = this;
    // A second bar leaves the hooks to the first. The hooks look up instance when called instead
    // of capturing this, so they do nothing once it is gone.
    if (instance.get() != this) return;
    // The foundation refreshes the bar after every saved amount and every fetched video.
    FoundationHooks::refreshCash = [] {
        if (auto* b = instance.get()) b->RefreshCash();
    };
    FoundationHooks::refreshGold = [] {
        if (auto* b = instance.get()) b->RefreshGold();
    };
    FoundationHooks::refreshVideoButton = [](bool cash) {
        auto* b = instance.get();
        if (!b || !InMenu()) return;
        cash ? b->CheckCashAdsBtn() : b->CheckAdsBtn();
    };
}

void TopLineController::onDestroyed() {
    // Only the bar that owns the hooks may clear them; otherwise removing a spare bar would stop
    // the live one from refreshing.
    if (instance.get() != this) return;
    instance = nullptr;
    FoundationHooks::refreshCash = nullptr;
    FoundationHooks::refreshGold = nullptr;
    FoundationHooks::refreshVideoButton = nullptr;
}

void TopLineController::onStart() {
    if (auto* b = cashBtn.get()) {
        b->onClick.add(this, &TopLineController::OnClickCashBtn);
        b->onClick.add(this, &TopLineController::OnPlayerClick);
    }
    if (auto* b = goldBtn.get()) {
        b->onClick.add(this, &TopLineController::OnClickGoldBtn);
        b->onClick.add(this, &TopLineController::OnPlayerClick);
    }
    if (InMenu())
        if (auto* b = adsEnableBtn.get()) b->onClick.add(this, &TopLineController::OnClickAdsEnableBtn);
}

void TopLineController::onEnabled() {
    menu::setActive(topLineObj, true);
    RefreshCash();
    RefreshGold();
    // The video button starts on the gold offer each time the bar is enabled.
    if (InMenu()) CheckAdsBtn();
}

void TopLineController::onDisabled() {
    if (menu::isShown(topLineObj)) menu::setActive(topLineObj, false);
}

void TopLineController::RefreshCash() {
    if (auto* l = cashLabel.get()) l->setText(std::to_string(GlobalInf::cash));
}

void TopLineController::RefreshGold() {
    if (auto* l = goldLabel.get()) l->setText(std::to_string(GlobalInf::gold));
}

// Kept apart from the handlers that open the pages, so code that opens a page by calling those, as
// the supplies page does, can report its own reason.
void TopLineController::OnPlayerClick(eng::Node*) {
    GlobalInf::chargeShowType = CHARGESHOWTYPE::DIRECT;
    Platform::OnChargeEvent(static_cast<int>(CHARGESHOWTYPE::DIRECT), 0);
}

void TopLineController::OnClickCashBtn(eng::Node*) {
    if (InMenu()) CheckCashAdsBtn();
    OpenPage(true);
}

void TopLineController::OnClickGoldBtn(eng::Node*) {
    if (InMenu()) CheckAdsBtn();
    OpenPage(false);
}

// Opens the cash or gold page, or swaps one for the other. With the gold page open, a cash request
// has showFlag true and cashFlag false: the cash page is created, the gold page destroyed, and the
// gold state replaced by the cash state.
void TopLineController::OpenPage(bool cash) {
    eng::Ref<RechargeController>& mine = cash ? rechargeCashObj : rechargeGoldObj;
    eng::Ref<RechargeController>& other = cash ? rechargeGoldObj : rechargeCashObj;
    auto* stack = MenuSenceBackBtnCtl::instance.get();
    const MENUUISTATE state = cash ? MENUUISTATE::BUYCASHPAGE : MENUUISTATE::BUYGOLDPAGE;
    const char* path = cash ? "UI/RechargeUI/CashPage" : "UI/RechargeUI/GoldPage";

    if (showFlag && cashFlag == cash) return;  // this page is open already
    bool swap = showFlag;
    if (swap && !other) {
        // The other page went behind the bar's back: nothing is open any more, and its state goes too.
        showFlag = false;
        const MENUUISTATE otherState = cash ? MENUUISTATE::BUYGOLDPAGE : MENUUISTATE::BUYCASHPAGE;
        // Popped only when it is on top, since otherwise the state of some other page would be
        // lost.
        if (stack && stack->curState == otherState) stack->PopMenuUIState();
        swap = false;
    }
    // The new page is created before the old one is touched, so if it fails to load during a swap,
    // the old page stays open with its flags and state intact.
    eng::Node* page = MenuPages::Open(world(), path, rechargeRoot ? rechargeRoot.get() : node());
    auto* ctl = page ? page->find<RechargeController>() : nullptr;
    if (!ctl) {
        if (page) world().destroyLater(page);
        return;  // a missing page opens nothing and pushes nothing
    }
    cashFlag = cash;
    mine = ctl;
    if (swap) {
        // The old page may already be on its way out, so it is not queued for destruction twice.
        if (eng::Node* n = other->node(); n && !n->destroyPending()) world().destroyLater(n);
        other = nullptr;
        if (stack) {
            stack->PopMenuUIState();
            stack->ChangeMenuUIState(state);
        }
        return;
    }
    showFlag = true;
    if (stack) stack->ChangeMenuUIState(state);
}

// Dresses the video button for a cash or a gold offer, then shows either the enabled or the
// disabled button. At a low API level both are hidden and the stored offer kind is left alone.
void TopLineController::SetAdsFaces(bool cashOffer) {
    if (Platform::isLowAPILevel) {
        if (auto* b = adsEnableBtn.get()) menu::setActive(b->node(), false);
        menu::setActive(adsDisableBtn, false);
        return;
    }
    GlobalInf::cashVideoFlag = cashOffer;
    // The gold face is used while goldVideoCount is 0 to 4; from 5 on, a gold request gets the
    // same sprites as a cash one, though cashVideoFlag stays false.
    const bool goldFace = !cashOffer && GlobalInf::goldVideoCount < 5;
    const char* face = goldFace ? "upgrate" : "play";
    const char* pic = goldFace ? "free-jinbi" : "vedio";
    if (auto* s = adsEnableBtnSprite.get()) s->setSprite(face);
    if (auto* s = adsEnableBtnPicSprite.get()) s->setSprite(pic);
    if (auto* s = adsDisableBtnPicSprite.get()) s->setSprite(pic);
    // Exactly one of the two buttons is meant to show, so both take their state from this single
    // answer.
    const bool ready = Platform::CheckAdsCanShow();
    if (auto* b = adsEnableBtn.get()) menu::setActive(b->node(), ready);
    menu::setActive(adsDisableBtn, !ready);
}

void TopLineController::CheckAdsBtn() {
    SetAdsFaces(false);
}

void TopLineController::CheckCashAdsBtn() {
    SetAdsFaces(true);
}

// Clears the completion flag before the video is requested, and refreshes the faces for the offer
// already on show, so a cash offer does not turn into a gold one.
void TopLineController::OnClickAdsEnableBtn(eng::Node*) {
    GlobalInf::onFetchCompletedFlag = false;
    GlobalInf::cashVideoFlag ? CheckCashAdsBtn() : CheckAdsBtn();
    Platform::internalShowKestuAds();
    Platform::flurryEvent_onClickKestuAddMoneyAds();
}

ENG_REGISTER(TopLineController)

}  // namespace city
