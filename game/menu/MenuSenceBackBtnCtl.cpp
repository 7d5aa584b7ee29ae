/*
 * Tracks which menu page is current and turns a Back key release into that page's own closing
 * action. Pages report themselves through ChangeMenuUIState() and PopMenuUIState(), which keep
 * curState and the history in preState in step. On a key release, OnBackKey() first lets the
 * tutorial, a full-screen ad or a video ad claim the key, then Dispatch() picks the handler for
 * curState. The handlers look their page up at call time and do nothing when a link on the way to
 * it is missing.
 */
#include "game/menu/MenuSenceBackBtnCtl.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "game/foundation/FoundationHooks.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/Platform.h"
#include "game/gameui/BuyHartPageController.h"
#include "game/menu/CharacterMenuController.h"
#include "game/menu/DailyBonusController.h"
#include "game/menu/DailyTaskController.h"
#include "game/menu/GetItemPageController.h"
#include "game/menu/MenuSenceController.h"
#include "game/menu/RechargeController.h"
#include "game/menu/SettingController.h"
#include "game/menu/StartMenuController.h"
#include "game/menu/StoreMenuController.h"
#include "game/menu/TopLineController.h"

namespace city {

void MenuSenceBackBtnCtl::onCreate() {
    // The first instance wins. A later one neither replaces it nor installs the hook.
    if (!instance) instance = this;
    if (instance.get() == this) {
        // The hook captures nothing and looks the instance up on each call, so it holds no pointer
        // to this object and answers MAINPAGE when there is none.
        FoundationHooks::menuPageState = [] {
            MenuSenceBackBtnCtl* s = instance.get();
            return s ? s->curState : MENUUISTATE::MAINPAGE;
        };
    }
}

void MenuSenceBackBtnCtl::onDestroyed() {
    // Only the registered instance may clear the hook; otherwise destroying a duplicate would cut
    // off the one still in use.
    if (instance.get() == this) {
        instance = nullptr;
        FoundationHooks::menuPageState = nullptr;
    }
}

void MenuSenceBackBtnCtl::ChangeMenuUIState(MENUUISTATE newState) {
    // The old state must be pushed before it is overwritten, or the new page would be stored as
    // its own predecessor. Going from MAINPAGE to SETTINGPAGE pushes MAINPAGE, and the matching
    // pop makes it current again.
    preState.Push(curState);
    curState = newState;
}

void MenuSenceBackBtnCtl::PopMenuUIState() {
    // The state being left is not stored anywhere. Each pop should answer one earlier
    // ChangeMenuUIState(), or the history drifts from the pages on screen.
    curState = preState.Pop();
}

void MenuSenceBackBtnCtl::onFrame() {
    auto* input = engine().get<eng::Input>();
    // Acts on release, so holding the key down does not close several pages in a row.
    if (input && input->keyUp(eng::Key::Back)) OnBackKey();
}

void MenuSenceBackBtnCtl::OnBackKey() {
    // The order of the checks matters: the tutorial blocks the key completely, even for closing an
    // ad.
    if (GlobalInf::upgradeTutorialFlag) return;
    // A showing ad takes the key for itself, so one press closes the ad and leaves the page
    // beneath open.
    if (Platform::isFullScreenSmallShowing()) {
        ADPageBack();
        return;
    }
    // While this flag is set the key is swallowed, with no page or ad reacting.
    if (GlobalInf::videoAdsFlag) return;
    Dispatch(curState);
}

void MenuSenceBackBtnCtl::Dispatch(MENUUISTATE s) {
    // There is no default case, so a state without an entry here ignores the key. A new
    // MENUUISTATE value needs its own case. The switch itself changes neither curState nor the
    // history; that is left to whatever the handlers call.
    switch (s) {
        case MENUUISTATE::MAINPAGE:
            MainPageBack();
            break;
        case MENUUISTATE::SETTINGPAGE:
            SettingPageBack();
            break;
        case MENUUISTATE::DAILYBOUNSEPAGE:
            DailyBounsePageBack();
            break;
        case MENUUISTATE::CHARACTERPAGE:
            CharacterPageBack();
            break;
        case MENUUISTATE::ACHIEVEMENTPAGE:
            AchievementPageBack();
            break;
        case MENUUISTATE::COLLECTINGPAGE:
            CollectingPageBack();
            break;
        case MENUUISTATE::PACKSPAGE:
            PacksPageBack();
            break;
        case MENUUISTATE::HANDGUNPAGE:
            HandGunPageBack();
            break;
        case MENUUISTATE::MACHINEGUNPAGE:
            MachineGunPageBack();
            break;
        case MENUUISTATE::VECHICLESPAGE:
            VechiclesPageBack();
            break;
        case MENUUISTATE::ITEMSPAGE:
            ItemsPageBack();
            break;
        case MENUUISTATE::BUYCASHPAGE:
            BuyCashPageBack();
            break;
        case MENUUISTATE::BUYGOLDPAGE:
            BuyGoldPageBack();
            break;
        case MENUUISTATE::SALEPAGE:
            SalePageBack();
            break;
        case MENUUISTATE::EXITPAGE:
            ExitPageBack();
            break;
        case MENUUISTATE::CLAIMPAGE:
            ClaimPageBack();
            break;
        case MENUUISTATE::DAILYTASKPAGE:
            DailyTaskPageBack();
            break;
        case MENUUISTATE::BUYHARTPAGE:
            BuyHartPageBack();
            break;
    }
}

void MenuSenceBackBtnCtl::MainPageBack() {
    if (auto* root = MenuSenceController::instance.get()) root->OnEnableExitUI();
}

void MenuSenceBackBtnCtl::SettingPageBack() {
    // Null is passed because the key press has no clicked node, so the page's handler must not
    // rely on its argument.
    if (auto* page = SettingController::instance.get()) page->OnClickBackBtn(nullptr);
}

void MenuSenceBackBtnCtl::DailyBounsePageBack() {
    if (auto* page = DailyBonusController::instance.get()) page->OnClickBackBtn(nullptr);
}

// Character, achievement and collecting states end here, since one menu object holds the back
// action for all three.
void MenuSenceBackBtnCtl::CharacterMenuBack() {
    auto* root = MenuSenceController::instance.get();
    if (auto* menu = root ? root->characterMenu.get() : nullptr) menu->OnClickBackBtn(nullptr);
}

void MenuSenceBackBtnCtl::CharacterPageBack() {
    CharacterMenuBack();
}
void MenuSenceBackBtnCtl::AchievementPageBack() {
    CharacterMenuBack();
}
void MenuSenceBackBtnCtl::CollectingPageBack() {
    CharacterMenuBack();
}

// The five store tabs share one back action, so Back leaves through the store menu whichever tab
// is current.
void MenuSenceBackBtnCtl::StorePageBack() {
    auto* root = MenuSenceController::instance.get();
    if (auto* store = root ? root->storeMenu.get() : nullptr) store->OnClickBackBtn(nullptr);
}

void MenuSenceBackBtnCtl::PacksPageBack() {
    StorePageBack();
}
void MenuSenceBackBtnCtl::HandGunPageBack() {
    StorePageBack();
}
void MenuSenceBackBtnCtl::MachineGunPageBack() {
    StorePageBack();
}
void MenuSenceBackBtnCtl::VechiclesPageBack() {
    StorePageBack();
}
void MenuSenceBackBtnCtl::ItemsPageBack() {
    StorePageBack();
}

void MenuSenceBackBtnCtl::BuyCashPageBack() {
    auto* bar = TopLineController::instance.get();
    // The cash and gold pages hang off the top line bar, not the menu root, so they are looked up
    // through it.
    if (auto* page = bar ? bar->rechargeCashObj.get() : nullptr) page->OnClickBackBtn(nullptr);
}

void MenuSenceBackBtnCtl::BuyGoldPageBack() {
    auto* bar = TopLineController::instance.get();
    if (auto* page = bar ? bar->rechargeGoldObj.get() : nullptr) page->OnClickBackBtn(nullptr);
}

void MenuSenceBackBtnCtl::SalePageBack() {}

void MenuSenceBackBtnCtl::ExitPageBack() {
    if (auto* root = MenuSenceController::instance.get()) root->OnDisableExitUI();
}

void MenuSenceBackBtnCtl::ClaimPageBack() {
    auto* root = MenuSenceController::instance.get();
    // Back counts as pressing Claim here, so the key runs the claim action instead of a separate
    // close.
    if (auto* claim = root ? root->getItemPage.get() : nullptr) claim->OnClickClaimBtn(nullptr);
}

void MenuSenceBackBtnCtl::DailyTaskPageBack() {
    auto* root = MenuSenceController::instance.get();
    // Two links are followed, root to start menu to task page, and each is checked because either
    // may be empty.
    StartMenuController* start = root ? root->startMenu.get() : nullptr;
    if (auto* page = start ? start->dailyTaskPage.get() : nullptr) page->OnClickBackBtn(nullptr);
}

void MenuSenceBackBtnCtl::BuyHartPageBack() {
    if (auto* page = BuyHartPageController::instance.get()) page->OnClickBackBtn(nullptr);
}

void MenuSenceBackBtnCtl::ADPageBack() {
    // curState is left alone, so the next Back press goes to the page that was current under the
    // ad.
    Platform::hideFullScreenSmall();
}

std::string MenuSenceBackBtnCtl::Describe() {
    const MenuSenceBackBtnCtl* self = instance.get();
    if (!self) return "";
    // Stays "?" when the enum table has no name for the state: with two stored states the result
    // is "menu page ?, history 2".
    std::string name = "?";
    for (const auto& [value, text] : eng::EnumTraits<MENUUISTATE>::names())
        if (value == self->curState) name = text;
    return "menu page " + name + ", history " + std::to_string(self->preState.Count);
}

ENG_REGISTER(MenuSenceBackBtnCtl)

}  // namespace city
