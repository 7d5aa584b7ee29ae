/*
 * Turns the back key into the close action of whichever page is on top. Code that opens a page
 * calls ChangeGameUIState and code that closes one calls PopGameUIState, so curState and the
 * preState history must be kept in step with what is on the screen. Every frame onFrame polls the
 * key; a release passes through the tutorial, fade, interstitial and video guards before Dispatch
 * picks a handler from curState. The handlers do not pop the stack themselves: they call the
 * page's own button handler with a null node, as if the button had been tapped.
 */
#include "game/gameui/GameSenceBackBtnCtl.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Widget.h"
#include "game/city/GameController.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/Platform.h"
#include "game/gameui/BlackScreen.h"
#include "game/gameui/BuyHartPageController.h"
#include "game/gameui/BuyKitPageController.h"
#include "game/gameui/GameUIController.h"
#include "game/gameui/LevelUpUIController.h"
#include "game/gameui/OnClickMapEnter.h"
#include "game/gameui/PauseUIControllor.h"
#include "game/gameui/RatePageController.h"
#include "game/gameui/TaskEndUIController.h"
#include "game/menu/RechargeController.h"
#include "game/menu/SettingController.h"
#include "game/menu/TopLineController.h"
#include "game/missions/SlotModeController.h"

namespace city {

ENG_REGISTER(GameSenceBackBtnCtl)

void GameSenceBackBtnCtl::onCreate() {
    // The first component created keeps the slot; a later one leaves it alone, and the checks in
    // onDestroyed and Destroy stop it from clearing a slot it does not own.
    if (!instance) instance = this;
    preState = MyStack<GAMEUISTATE>{};
    curState = GAMEUISTATE::NORMAL;
}

void GameSenceBackBtnCtl::onDestroyed() {
    if (instance.get() == this) instance = nullptr;
}

void GameSenceBackBtnCtl::Destroy() {
    if (instance.get() == this) instance = nullptr;
}

void GameSenceBackBtnCtl::ChangeGameUIState(GAMEUISTATE newState) {
    // The old state has to be pushed before it is overwritten. Going from NORMAL to PAUSE and on
    // to SETTING leaves curState at SETTING with PAUSE on top of NORMAL in the history, so two
    // pops lead back to NORMAL.
    preState.Push(curState);
    curState = newState;
}

void GameSenceBackBtnCtl::PopGameUIState() {
    curState = preState.Pop();
}

void GameSenceBackBtnCtl::onFrame() {
    auto* input = engine().get<eng::Input>();
    const bool up = input && input->keyUp(eng::Key::Back);
    GameUIController* hud = GameUIController::instance.get();
    // During the first game or a kit tutorial the key can do no more than close the host's
    // interstitial. Returning here keeps the pause page and the other handlers from breaking into
    // the guided steps.
    if (GlobalInf::firstOpenGameFlag || (hud && (hud->healthKitTutorialFlag || hud->toolKitTutorialFlag))) {
        if (up && Platform::isFullScreenSmallShowing()) Platform::hideFullScreenSmall();
        return;
    }
    if (up) OnBackKey();
}

void GameSenceBackBtnCtl::OnBackKey() {
    // A fade to black hides whatever page is under it: the key waits until the picture is clear again.
    if (BlackScreen* black = BlackScreen::instance.get())
        if (black->PictureAlpha() > kOpaqueAlpha) return;
    // The interstitial lies over the game's own pages, so one key press closes it and stops there;
    // the page below needs a press of its own.
    if (Platform::isFullScreenSmallShowing()) {
        Platform::hideFullScreenSmall();
        return;
    }
    if (GlobalInf::videoAdsFlag) return;
    Dispatch(curState);
}

void GameSenceBackBtnCtl::Dispatch(GAMEUISTATE s) {
    switch (s) {
        case GAMEUISTATE::NORMAL:
            NormalStateBack();
            break;
        case GAMEUISTATE::PAUSE:
            PauseStateBack();
            break;
        case GAMEUISTATE::SETTING:
            SettingStateBack();
            break;
        case GAMEUISTATE::TASKCHECK:
            TaskCheckStateBack();
            break;
        case GAMEUISTATE::ENDMISSION:
            EndMissionStateBack();
            break;
        case GAMEUISTATE::SLOT:
            SlotStateBack();
            break;
        case GAMEUISTATE::BUYCASH:
            BuyCashStateBack();
            break;
        case GAMEUISTATE::BUYGOLD:
            BuyGoldStateBack();
            break;
        case GAMEUISTATE::MAP:
            MapStateBack();
            break;
        case GAMEUISTATE::DEAD:
            DeadStateBack();
            break;
        case GAMEUISTATE::LEVELUP:
            LevelUpStateBack();
            break;
        case GAMEUISTATE::RATE:
            RatePageBack();
            break;
        case GAMEUISTATE::BUYHART:
            BuyHartBack();
            break;
        case GAMEUISTATE::BUYKIT:
            BuyKitPageBack();
            break;
        case GAMEUISTATE::ADD:
        case GAMEUISTATE::NONE:
            break;
    }
}

void GameSenceBackBtnCtl::NormalStateBack() {
    if (auto* hud = GameUIController::instance.get()) hud->OnClickPauseBtn(nullptr);
}

void GameSenceBackBtnCtl::PauseStateBack() {
    auto* hud = GameUIController::instance.get();
    if (auto* page = hud ? hud->pauseUIControllor.get() : nullptr) page->OnClickResumeBtn(nullptr);
}

void GameSenceBackBtnCtl::SettingStateBack() {
    if (auto* page = SettingController::instance.get()) page->OnClickBackBtn(nullptr);
}

void GameSenceBackBtnCtl::TaskCheckStateBack() {
    if (auto* hud = GameUIController::instance.get()) hud->OnClickBackTaskBtn(nullptr);
}

void GameSenceBackBtnCtl::EndMissionStateBack() {
    auto* hud = GameUIController::instance.get();
    if (auto* page = hud ? hud->taskEndUIControllor.get() : nullptr) page->OnClickOKBtn(nullptr);
}

void GameSenceBackBtnCtl::SlotStateBack() {
    auto* gc = GameController::instance.get();
    // The cast gives null when the slot mode is unset or is of another type, and the key then does
    // nothing.
    if (auto* slot = gc ? dynamic_cast<SlotModeController*>(gc->slotMode.get()) : nullptr)
        slot->OnClickSlotBackBtn(nullptr);
}

void GameSenceBackBtnCtl::BuyCashStateBack() {
    auto* bar = TopLineController::instance.get();
    if (auto* page = bar ? bar->rechargeCashObj.get() : nullptr) page->OnClickBackBtn(nullptr);
}

void GameSenceBackBtnCtl::BuyGoldStateBack() {
    auto* bar = TopLineController::instance.get();
    if (auto* page = bar ? bar->rechargeGoldObj.get() : nullptr) page->OnClickBackBtn(nullptr);
}

void GameSenceBackBtnCtl::MapStateBack() {
    auto* hud = GameUIController::instance.get();
    if (auto* exit = hud ? hud->exitMapBtn.get() : nullptr) exit->OnClick(nullptr);
}

void GameSenceBackBtnCtl::DeadStateBack() {
    if (auto* hud = GameUIController::instance.get()) hud->OnClickDieCheckBtn(nullptr);
}

void GameSenceBackBtnCtl::LevelUpStateBack() {
    auto* hud = GameUIController::instance.get();
    auto* result = hud ? hud->taskEndUIControllor.get() : nullptr;
    // The level-up page has no instance of its own to ask here; it is reached through the result
    // page, so each link of the chain is tested before the next is used.
    if (auto* page = result ? result->levelUpUIController.get() : nullptr) page->OnClickOKBtn(nullptr);
}

void GameSenceBackBtnCtl::RatePageBack() {
    if (auto* page = RatePageController::instance.get()) page->OnClickCloseBtn(nullptr);
}

void GameSenceBackBtnCtl::BuyHartBack() {
    if (auto* page = BuyHartPageController::instance.get()) page->OnClickBackBtn(nullptr);
}

void GameSenceBackBtnCtl::BuyKitPageBack() {
    auto* hud = GameUIController::instance.get();
    if (auto* page = hud ? hud->buyKitPage.get() : nullptr) page->OnClickCloseBtn(nullptr);
}

}  // namespace city
