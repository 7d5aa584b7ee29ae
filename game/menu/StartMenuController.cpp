/*
 * Drives the start menu: its buttons open other pages or start the city, and its frame update
 * keeps the offer countdown and the hearts counter current. Badges are computed from flags on the
 * shared menu root, from stored preferences and from the daily task page, and are refreshed when
 * the menu is enabled. Handlers that open a page also tell the back stack which state was entered,
 * so that the way back can be found; the daily bonus page is the exception.
 */
#include "game/menu/StartMenuController.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/TextWidget.h"
#include "engine/ui/TweenColour.h"
#include "engine/ui/TweenScale.h"
#include "game/foundation/GlobalDefine.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/Platform.h"
#include "game/foundation/StoreDateController.h"
#include "game/menu/CharacterMenuController.h"
#include "game/menu/DailyTaskController.h"
#include "game/menu/MenuNodes.h"
#include "game/menu/MenuPages.h"
#include "game/menu/MenuSenceBackBtnCtl.h"
#include "game/menu/MenuSenceController.h"
#include "game/menu/MyPackPageScrollView.h"
#include "game/menu/StoreMenuController.h"
#include "game/menu/TopLineController.h"
#include "game/menu/WeaponPageController.h"

namespace city {

void StartMenuController::reflect(eng::Reflect<StartMenuController>& r) {
    r.field("startMenuObj", &StartMenuController::startMenuObj)
        .field("startBackGroundObj", &StartMenuController::startBackGroundObj)
        .field("playBtn", &StartMenuController::playBtn)
        .field("moreGameBtn", &StartMenuController::moreGameBtn)
        .field("storeBtn", &StartMenuController::storeBtn)
        .field("characterBtn", &StartMenuController::characterBtn)
        .field("settingBtn", &StartMenuController::settingBtn)
        .field("dailyBounsBtn", &StartMenuController::dailyBounsBtn)
        .field("saleBtn", &StartMenuController::saleBtn)
        .field("dailyTaskBtn", &StartMenuController::dailyTaskBtn)
        .field("storeBtnSignal", &StartMenuController::storeBtnSignal)
        .field("storeBtnNewSignal", &StartMenuController::storeBtnNewSignal)
        .field("characterBtnSignal", &StartMenuController::characterBtnSignal)
        .field("moreGamesBtnSignal", &StartMenuController::moreGamesBtnSignal)
        .field("dailyTaskSignal", &StartMenuController::dailyTaskSignal)
        .field("dailyBonuseSignal", &StartMenuController::dailyBonuseSignal)
        .field("saleRoot", &StartMenuController::saleRoot)
        .field("remainTimeLabel", &StartMenuController::remainTimeLabel)
        .field("dailyBounseDisableObj", &StartMenuController::dailyBounseDisableObj)
        .field("dailyTaskPage", &StartMenuController::dailyTaskPage)
        .field("hartCountLabel", &StartMenuController::hartCountLabel)
        .field("hartCountTimeLabel", &StartMenuController::hartCountTimeLabel)
        .method("DelayDisableDailyBounseLabel", &StartMenuController::DelayDisableDailyBounseLabel);
}

void StartMenuController::onCreate() {
    auto bind = [this](const eng::Ref<eng::TapListener>& b, void (StartMenuController::*fn)(eng::Node*)) {
        if (auto* l = b.get()) l->onClick.add(this, fn);
    };
    bind(playBtn, &StartMenuController::OnClickPlayBtn);
    bind(moreGameBtn, &StartMenuController::OnClickMoreGameBtn);
    bind(storeBtn, &StartMenuController::OnClickStoreBtn);
    bind(characterBtn, &StartMenuController::OnClickCharacterBtn);
    bind(settingBtn, &StartMenuController::OnClickSettingBtn);
    bind(dailyBounsBtn, &StartMenuController::OnClickDailyBonusBtn);
    bind(saleBtn, &StartMenuController::OnClickSaleBtn);
    bind(dailyTaskBtn, &StartMenuController::OnClickDailyTaskBtn);
    // Starts at a full second, so the first frame with an offer on writes the countdown at once.
    counttt = 1.f;
}

void StartMenuController::onEnabled() {
    menu::setActive(startMenuObj, true);
    menu::setActive(startBackGroundObj, true);
    MenuSenceController* root = MenuSenceController::instance.get();
    // loadEnterFlag picks the entry animation and is used up here. When it is set, only the menu
    // node plays a clip, the load one; otherwise the menu and the background each play their own.
    if (root && root->loadEnterFlag) {
        root->loadEnterFlag = false;
        menu::playClip(startMenuObj.get(), "StartMenuLoadEnter");
    } else {
        menu::playClip(startMenuObj.get(), "StatMenuEnter");
        menu::playClip(startBackGroundObj.get(), "StartMenuBackEnter");
    }
    // Runs before this menu's own CheckSignal, which copies root->characterBtnSignal to the badge
    // on the character button.
    if (root)
        if (auto* cm = root->characterMenu.get()) cm->CheckSignal();
    CheckSignal();
    menu::setActive(dailyBounseDisableObj, false);
    menu::setActive(saleRoot, Platform::limitedTimeOfferFlag);
    // No separate host read of the regained hearts here: the count below adds them, and a read before it
    // would throw them away.
    ResetHartLabel();
}

void StartMenuController::onDisabled() {
    menu::setActive(startMenuObj, false);
    menu::setActive(startBackGroundObj, false);
}

void StartMenuController::CheckSignal() {
    MenuSenceController* root = MenuSenceController::instance.get();
    if (root) {
        const bool up =
            root->handGunBtnSignal || root->machineGunBtnSignal || root->packBtnSignal || root->carBtnSignal;
        const bool fresh = root->handGunBtnNewSignal || root->machineGunBtnNewSignal || root->carBtnNewSignal;
        menu::setActive(storeBtnSignal, up);
        // The store button shows one badge at most, and the plain signal wins over the new one:
        // with packBtnSignal and carBtnNewSignal both set, only storeBtnSignal shows.
        menu::setActive(storeBtnNewSignal, !up && fresh);
        menu::setActive(characterBtnSignal, root->characterBtnSignal);
    }
    menu::setActive(moreGamesBtnSignal, StoreDateController::GetPrefInt("ClickMoreGames", 0) == 0);
    if (auto* page = dailyTaskPage.get()) menu::setActive(dailyTaskSignal, page->CheckDailySignal());
    CheckDailyBounseSignal();
}

void StartMenuController::CheckDailyBounseSignal() {
    menu::setActive(dailyBonuseSignal, StoreDateController::GetPrefInt("ClickDailyBonuseFlag", 0) == 0);
}

// After the clamp the minutes run from 0 to 5, so one fixed leading zero is enough and only the
// seconds need a padding test. 125 splits into 2 and 5 and reads "02:05"; 300 reads "05:00", and a
// negative count reads "00:00".
std::string StartMenuController::ChangeSecToMin(int seconds) {
    // A host value outside the refill period would read "010:00" or worse.
    const int s = std::clamp(seconds, 0, 300);
    const int m = s / 60;
    const int r = s % 60;
    return "0" + std::to_string(m) + ":" + (r < 10 ? "0" : "") + std::to_string(r);
}

// CountHarts comes first, so that hearts regained since the last call are in hartCount before it
// is compared with the cap. The cap grows with the level: at gameLevel 2 it is 5, so 3 hearts read
// "3/5" with a time beside them, and 5 or more read "MAX". At the cap remainHartTime keeps its old
// value.
void StartMenuController::ResetHartLabel() {
    Platform::CountHarts();
    const int cap = GlobalInf::gameLevel + 3;
    if (auto* l = hartCountLabel.get())
        l->setText(std::to_string(GlobalInf::hartCount) + "/" + std::to_string(cap));
    std::string t;
    if (GlobalInf::hartCount >= cap) {
        t = "MAX";
    } else {
        remainHartTime = Platform::GetRemainHartCountTime();
        t = ChangeSecToMin(remainHartTime);
    }
    if (auto* l = hartCountTimeLabel.get()) l->setText(t);
}

void StartMenuController::onFrame() {
    const float dt = time().realDt();
    if (Platform::limitedTimeOfferFlag) {
        counttt += dt;
        if (counttt >= 1.f) {
            counttt = 0.f;
            if (auto* l = remainTimeLabel.get()) l->setText(Platform::GetRemainTime());
            // The flag is read again because the offer can be over by the time the remaining time
            // has been fetched; the sale button then goes in the same tick.
            if (!Platform::limitedTimeOfferFlag) menu::setActive(saleRoot, false);
        }
    } else if (menu::isShown(saleRoot)) {
        // The offer ended between two ticks.
        menu::setActive(saleRoot, false);
    }
    // Subtracting a second instead of clearing keeps the remainder, so the refresh does not drift:
    // 1.02 leaves 0.02. A long frame that brings it to 2.5 leaves 1.5, and the next frame
    // refreshes again.
    countHartTime += dt;
    if (countHartTime >= 1.f) {
        countHartTime -= 1.f;
        ResetHartLabel();
    }
}

// With a heart left, nextSence is set before scene 0 is loaded, so the destination is in place
// when that scene starts; no heart is taken here. With none left, the hearts page opens under the
// start menu's parent, and if it cannot be opened the top line, the store's back button and the
// back stack stay as they were.
void StartMenuController::OnClickPlayBtn(eng::Node*) {
    if (GlobalInf::hartCount > 0) {
        GlobalInf::nextSence = "Trivanes";
        if (auto* scenes = engine().get<eng::Scenes>()) scenes->loadScene(0);
        return;
    }
    eng::Node* parent = startMenuObj ? startMenuObj->parent() : nullptr;
    if (!MenuPages::Open(world(), "UI/BuyHartUI", parent)) return;
    const float srw = GlobalDefine::screenRatioWidth;
    MenuSenceController* root = MenuSenceController::instance.get();
    if (auto* bar = root ? root->topLineUI.get() : nullptr) {
        if (auto* b = bar->cashBtn.get()) b->node()->setLocalPos({0.15f * srw, 0.f, 0.f});
        if (auto* b = bar->goldBtn.get()) b->node()->setLocalPos({0.36f * srw, 0.f, 0.f});
        menu::playClip(bar->topLineObj.get(), "topLineEnter");
    }
    if (auto* store = root ? root->storeMenu.get() : nullptr)
        if (auto* b = store->backBtn.get()) menu::setActive(b->node(), false);
    if (auto* stack = MenuSenceBackBtnCtl::instance.get()) stack->ChangeMenuUIState(MENUUISTATE::BUYHARTPAGE);
}

// The store's prePage decides which state is entered, so a caller that wants a certain page sets
// prePage first, as OnClickSaleBtn does. The clicked node is not used, which lets that caller pass
// null.
void StartMenuController::OnClickStoreBtn(eng::Node*) {
    MenuSenceController* root = MenuSenceController::instance.get();
    if (!root) return;
    if (auto* stack = MenuSenceBackBtnCtl::instance.get())
        if (auto* store = root->storeMenu.get()) stack->ChangeMenuUIState(store->prePage);
    root->OnChangeStore();
    menu::playClip(startMenuObj.get(), "StatMenuExit");
    menu::playClip(startBackGroundObj.get(), "StartMenuBackExit");
}

void StartMenuController::OnClickCharacterBtn(eng::Node*) {
    MenuSenceController* root = MenuSenceController::instance.get();
    if (!root) return;
    if (auto* stack = MenuSenceBackBtnCtl::instance.get())
        if (auto* cm = root->characterMenu.get()) stack->ChangeMenuUIState(cm->prePage);
    root->OnChangeCharacterMenu();
    menu::playClip(startMenuObj.get(), "StatMenuExit");
    menu::playClip(startBackGroundObj.get(), "StartMenuBackExit");
}

// The page is opened before the menu is hidden, so a failed open leaves the start menu on screen.
// SettingController::OnClickBackBtn shows both nodes again.
void StartMenuController::OnClickSettingBtn(eng::Node*) {
    eng::Node* parent = startMenuObj ? startMenuObj->parent() : nullptr;
    if (!MenuPages::Open(world(), "UI/Setting", parent)) return;
    if (auto* stack = MenuSenceBackBtnCtl::instance.get()) stack->ChangeMenuUIState(MENUUISTATE::SETTINGPAGE);
    menu::setActive(startMenuObj, false);
    menu::setActive(startBackGroundObj, false);
}

void StartMenuController::OnClickMoreGameBtn(eng::Node*) {
    Platform::showMoreGames();
    // Stored so that later CheckSignal calls keep the badge hidden; the next line hides it at
    // once.
    StoreDateController::SetPrefInt("ClickMoreGames", 1);
    menu::setActive(moreGamesBtnSignal, false);
    Platform::flurryEvent_onMoreGameClick();
}

// A server time of 0 counts as unavailable: the bonus page stays closed and a label is shown for 2
// seconds instead.
void StartMenuController::OnClickDailyBonusBtn(eng::Node*) {
    if (Platform::getServerTime() != 0) {
        eng::Node* parent = startMenuObj ? startMenuObj->parent() : nullptr;
        if (!MenuPages::Open(world(), "UI/DailyBounseUI", parent)) return;
        menu::setActive(startMenuObj, false);
        menu::setActive(startBackGroundObj, false);
        return;
    }
    if (eng::Node* label = dailyBounseDisableObj.get()) {
        if (auto* tw = label->find<eng::TweenColour>()) tw->restart();
        menu::setActive(label, true);
    }
    // Drops the timer of an earlier press, so the label gets its full time again: presses at 0 and
    // 1.5 seconds hide it at 3.5, not at 2. The timer finds its target by name, which must match
    // the one registered in reflect.
    cancelAfter("DelayDisableDailyBounseLabel");
    after("DelayDisableDailyBounseLabel", 2.f);
}

void StartMenuController::DelayDisableDailyBounseLabel() {
    menu::setActive(dailyBounseDisableObj, false);
}

void StartMenuController::OnClickDailyTaskBtn(eng::Node*) {
    Platform::showFeatureView(static_cast<int>(FeatureViewPosType::MIDDLE));
    DailyTaskController* page = dailyTaskPage.get();
    if (!page) return;
    // Before the launch wait has decided the day, run the day test instead of a blind reset.
    if (!GlobalInf::dailyTaskInitFlag) {
        // The menu root runs the day test when there is one; without it the page resumes its own
        // tasks. Both come before InitDailyTask below, since they may change what it has to show.
        if (auto* root = MenuSenceController::instance.get())
            root->RunDayTest(!Platform::hasWaitFakeLoadingOver);
        else
            page->ResumeDailyTask();
    }
    menu::setActive(page->node(), true);
    // Restarting from zero scale makes the page grow in at each opening, not just the first.
    if (auto* tw = page->node()->find<eng::TweenScale>()) {
        tw->from = eng::vec3(0.f);
        tw->restart();
    }
    page->InitDailyTask();
    if (auto* stack = MenuSenceBackBtnCtl::instance.get())
        stack->ChangeMenuUIState(MENUUISTATE::DAILYTASKPAGE);
}

// The order matters: curIndex and prePage are set before OnClickStoreBtn, which reads prePage to
// choose the state, and the pack page's left-button handler runs last. Without a menu root, store
// and packs are null too, and the press does nothing.
void StartMenuController::OnClickSaleBtn(eng::Node*) {
    MenuSenceController* root = MenuSenceController::instance.get();
    StoreMenuController* store = root ? root->storeMenu.get() : nullptr;
    WeaponPageController* packs = store ? store->packPageController.get() : nullptr;
    if (packs)
        if (auto* pager = packs->myPackPageScrollView.get()) pager->curIndex = 1;
    if (store) store->prePage = MENUUISTATE::SALEPAGE;
    OnClickStoreBtn(nullptr);
    if (packs) packs->OnClickLeftBtn(nullptr);
}

void StartMenuController::OnClickRateBtn(eng::Node*) {}

ENG_REGISTER(StartMenuController)

}  // namespace city
