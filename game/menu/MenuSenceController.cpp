/*
 * Prepares the menu scene in two stages, then moves between the start menu, the store and the
 * character menu. Creation loads saved progress, initialises the store's pages and copies the
 * equipped items into shared state; the start step then reads two shared flags to open either the
 * start menu or a store tab. Each later switch shows its screen at once and queues the hide of
 * what it replaces by method name, so it must first cancel any hide still pending for the screen
 * it shows. The day test runs during creation, or after the launch wait on a process's first
 * entry.
 */
#include "game/menu/MenuSenceController.h"

#include <cstdint>
#include <memory>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/Emitter.h"
#include "engine/ui/TapListener.h"
#include "game/foundation/AudioController.h"
#include "game/foundation/FoundationHooks.h"
#include "game/foundation/GlobalDefine.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/Platform.h"
#include "game/foundation/StoreDateController.h"
#include "game/menu/AchievementPageController.h"
#include "game/menu/CarPageControllor.h"
#include "game/menu/CharacterMenuController.h"
#include "game/menu/CharacterPageController.h"
#include "game/menu/DailyTaskController.h"
#include "game/menu/ExitUIController.h"
#include "game/menu/GetItemPageController.h"
#include "game/menu/HandGunPageController.h"
#include "game/menu/MachineGunPageController.h"
#include "game/menu/MenuNodes.h"
#include "game/menu/MenuPages.h"
#include "game/menu/MenuSenceBackBtnCtl.h"
#include "game/menu/MenuSenceVideoCheckUI.h"
#include "game/menu/StartMenuController.h"
#include "game/menu/StoreItemModel.h"
#include "game/menu/StoreMenuController.h"
#include "game/menu/TopLineController.h"

namespace city {

namespace {
// Seconds between showing the new screen and hiding the old one. Both are active during that time,
// which is why the switches below cancel pending hides and restart screens that are still shown.
constexpr float kSwitch = 1.1f;
}

// The four method names are the strings that after() and cancelAfter() are given in this class, so
// a rename has to change both places.
void MenuSenceController::reflect(eng::Reflect<MenuSenceController>& r) {
    r.field("menuSenceObj", &MenuSenceController::menuSenceObj)
        .field("startMenu", &MenuSenceController::startMenu)
        .field("storeMenu", &MenuSenceController::storeMenu)
        .field("topLineUI", &MenuSenceController::topLineUI)
        .field("characterMenu", &MenuSenceController::characterMenu)
        .field("exitUI", &MenuSenceController::exitUI)
        .field("menuTutorialController", &MenuSenceController::menuTutorialController)
        .field("getItemPage", &MenuSenceController::getItemPage)
        .field("mainScreenParticle", &MenuSenceController::mainScreenParticle)
        .method("DelayDisableFakeLoading", &MenuSenceController::DelayDisableFakeLoading)
        .method("DisactiveStartMenu", &MenuSenceController::DisactiveStartMenu)
        .method("DisactiveStoreMenu", &MenuSenceController::DisactiveStoreMenu)
        .method("DisactiveChacterMenu", &MenuSenceController::DisactiveChacterMenu);
}

// The order matters: the shared info objects must exist before the equipped items are copied, and
// the pages are initialised before their lists are measured and indexed.
void MenuSenceController::onCreate() {
    if (!instance) instance = this;
    menu::setActive(menuTutorialController, GlobalInf::upgradeTutorialFlag);
    // DelayDisableFakeLoading sets this flag, so only a menu created before the launch wait has
    // ended takes the timed branch. Later menus run the day test at once, as a non-first entry.
    if (Platform::hasWaitFakeLoadingOver)
        CheckLastDay();
    else
        after("DelayDisableFakeLoading", Platform::lanuchWaitTime);
    InitMenuSence();

    // New default-built objects replace whatever an earlier menu left in these globals. They stay
    // in place when a copy further down is skipped.
    GlobalInf::handGunInfo = std::make_shared<GunsInfo>();
    GlobalInf::machineGunInfo = std::make_shared<GunsInfo>();
    GlobalInf::carInfo = std::make_shared<CarInfo>();
    GlobalInf::preCarInfo = std::make_shared<CarInfo>();

    StoreMenuController* store = storeMenu.get();
    // Each pointer is null when the store or the page is absent, or when the page is not of the
    // requested type, so each use below tests it separately.
    auto* hand = store ? store->handGunPageController.as<HandGunPageController>().get() : nullptr;
    auto* machine = store ? store->machineGunPageController.as<MachineGunPageController>().get() : nullptr;
    auto* car = store ? store->carPageController.as<CarPageControllor>().get() : nullptr;
    if (hand) hand->Init();
    if (machine) machine->Init();
    if (car) car->Init();
    if (auto* cm = characterMenu.get())
        if (auto* page = cm->characterPageController.get()) page->InitClothData();

    packBtnSignal = Platform::limitedTimeOfferFlag;

    // Equipped items whose index the list does not hold (a damaged save) copy nothing.
    auto inRange = [](int i, size_t n) { return i >= 0 && static_cast<size_t>(i) < n; };
    // The index is tested for being negative before it is cast to size_t, where -1 would turn into
    // a huge number. With five guns in the list, 0 to 4 copy and 5 or -1 do not.
    if (hand && inRange(GlobalInf::handgunIndex, hand->itemHandGunList.size()))
        HandGunPageController::CopyHandGunInfo(
            hand->itemHandGunList[static_cast<size_t>(GlobalInf::handgunIndex)].gunInfo);
    if (machine && inRange(GlobalInf::machineGunIndex, machine->itemMachineGunList.size()))
        MachineGunPageController::CopyMachineGunInfo(
            machine->itemMachineGunList[static_cast<size_t>(GlobalInf::machineGunIndex)].gunInfo);
    if (car && inRange(GlobalInf::playerCarIndex, car->itemCarList.size())) {
        CarPageControllor::CopyCarInfo(
            car->itemCarList[static_cast<size_t>(GlobalInf::playerCarIndex)].carInfo);
        // Nested on purpose in the player car's test: with four cars, playerCarIndex 4 skips both
        // copies even if preCarIndex is a valid 2.
        if (inRange(GlobalInf::preCarIndex, car->itemCarList.size()))
            CarPageControllor::CopyPreCarInfo(
                car->itemCarList[static_cast<size_t>(GlobalInf::preCarIndex)].carInfo);
    }

    // The hook captures nothing and looks up the live menu on each call, so it holds no pointer
    // that could outlive the scene. The dialog that OpenVideoDialog returns is dropped here.
    FoundationHooks::openMenuVideoDialog = [](bool cashFlag) {
        if (auto* self = instance.get()) self->OpenVideoDialog(cashFlag);
    };
}

// Only the menu that registered itself clears the reference and the hook. A second one, created
// while the first was live, leaves both alone when it goes.
void MenuSenceController::onDestroyed() {
    if (instance.get() == this) {
        instance = nullptr;
        FoundationHooks::openMenuVideoDialog = nullptr;
    }
}

MenuSenceVideoCheckUI* MenuSenceController::OpenVideoDialog(bool cashFlag) {
    TopLineController* bar = topLineUI.get();
    // Without a bar or its rechargeRoot the dialog hangs under the menu root instead, so a missing
    // bar does not lose the dialog.
    eng::Node* parent = bar && bar->rechargeRoot ? bar->rechargeRoot.get() : node();
    eng::Node* page = MenuPages::Open(world(), "UI/MenuVideo", parent);
    auto* dialog = page ? page->find<MenuSenceVideoCheckUI>() : nullptr;
    if (!dialog) {
        // A page that loaded without the dialog component is of no use to the caller and would
        // stay on screen, so it is removed before null is returned.
        if (page) world().destroyLater(page);
        return nullptr;
    }
    dialog->Reset(cashFlag);
    return dialog;
}

void MenuSenceController::InitMenuSence() {
    // Comes first because the outfit index and the bar's amounts used below are part of the saved
    // progress it loads.
    StoreDateController::InitDate();
    // onStart turns this off again when the menu opens straight on a store tab.
    loadEnterFlag = true;
    if (auto* cm = characterMenu.get())
        if (auto* page = cm->characterPageController.get()) page->SetCloth(GlobalInf::clothIndex);
    if (auto* bar = topLineUI.get()) {
        bar->RefreshCash();
        bar->RefreshGold();
    }
}

void MenuSenceController::onStart() {
    if (auto* audio = AudioController::instance.get()) audio->play(AudioType::MENU);
    bool chosen = false;
    MENUUISTATE tab = MENUUISTATE::HANDGUNPAGE;
    // Each return flag is cleared as it is used, so it steers one start only. The hand gun flag is
    // tested first and wins if both are set.
    if (GlobalInf::backToHandGunPageFlag) {
        GlobalInf::backToHandGunPageFlag = false;
        chosen = true;
        tab = MENUUISTATE::HANDGUNPAGE;
    } else if (GlobalInf::backToCarPageFlag) {
        GlobalInf::backToCarPageFlag = false;
        chosen = true;
        tab = MENUUISTATE::VECHICLESPAGE;
    }
    StartMenuController* start = startMenu.get();
    if (chosen) {
        // Has to be stored before OnChangeStore switches the store on, because being enabled is
        // what runs the store's opening, including its choice of tab.
        if (auto* s = storeMenu.get()) s->prePage = tab;
        loadEnterFlag = false;
        // Everything is switched off first so that OnChangeStore starts from a known state. The
        // start menu is already hidden here, so the hide queued for it 1.1 s later finds nothing
        // to do.
        if (start) menu::setActive(start->node(), false);
        if (auto* s = storeMenu.get()) menu::setActive(s->node(), false);
        if (auto* c = characterMenu.get()) menu::setActive(c->node(), false);
        if (auto* e = exitUI.get()) menu::setActive(e->node(), false);
        if (start) menu::setActive(start->startBackGroundObj, false);
        if (auto* bar = topLineUI.get()) menu::setActive(bar->node(), true);
        OnChangeStore();
    } else {
        if (start) menu::setActive(start->node(), true);
        if (auto* s = storeMenu.get()) menu::setActive(s->node(), false);
        if (auto* bar = topLineUI.get()) menu::setActive(bar->node(), true);
        if (auto* c = characterMenu.get()) menu::setActive(c->node(), false);
        if (auto* e = exitUI.get()) menu::setActive(e->node(), false);
    }
    Platform::internalCancelNotification();
}

void MenuSenceController::DelayDisableFakeLoading() {
    Platform::disableFakeLoading();
    // Tells the next menu created in this process to skip the launch wait.
    Platform::hasWaitFakeLoadingOver = true;
    // A once-per-process latch: the full screen ad is requested on the first pass and not again.
    if (!Platform::hasMainMenuShowFullScreen) {
        Platform::hasMainMenuShowFullScreen = true;
        Platform::showFullScreenSmall();
    }
    RunDayTest(true);
}

void MenuSenceController::CheckLastDay() {
    RunDayTest(false);
}

// A new day means the server's day number is above the saved one. At 176400 s the day is 176400 /
// 86400 = 2: a saved 1 gives a difference of 1 and resets, a saved 2 gives 0 and resumes. A server
// time of 0 counts as unknown, and a clock that went back gives a negative difference; both resume
// the saved tasks and leave the saved day untouched.
void MenuSenceController::RunDayTest(bool firstEntry) {
    StartMenuController* start = startMenu.get();
    DailyTaskController* tasks = start ? start->dailyTaskPage.get() : nullptr;
    const int64_t server = Platform::getServerTime();
    const auto day = static_cast<int32_t>(server / 86400);
    const int last = StoreDateController::GetPrefInt("LastAutoClickDay", 0);
    // Widened: a damaged saved day far below zero must not overflow the difference.
    if (server == 0 || int64_t{day} - int64_t{last} < 1) {
        if (tasks) tasks->ResumeDailyTask();
        return;
    }
    // Stored at once, so another test on the same day takes the resume branch and does not reset
    // the tasks twice.
    StoreDateController::SetPrefInt("LastAutoClickDay", day);
    if (tasks) tasks->ResetDailyTask();
    // Cleared before the badge check that follows, so the check meets the new day's value.
    StoreDateController::SetPrefInt("ClickDailyBonuseFlag", 0);
    if (start) start->CheckDailyBounseSignal();
    // When the new day is first noticed on a later entry, the video offers and the gold video
    // count below keep their values.
    if (!firstEntry) return;
    for (const char* key : {"AdsHandGunBullet", "AdsMachineGunBullet", "AdsHealthKit", "AdsToolKit"})
        StoreDateController::SetPrefInt(key, 0);
    GlobalInf::adsHandGunBulletFlag = true;
    GlobalInf::adsMachineGunBulletFlag = true;
    GlobalInf::adsHealthKitFlag = true;
    GlobalInf::adsToolKitFlag = true;
    // SetGoldVideoCount takes no argument, so the shared count has to be zeroed before the call.
    GlobalInf::goldVideoCount = 0;
    StoreDateController::SetGoldVideoCount();
}

void MenuSenceController::InitSignal() {
    // As the character menu's badge check, but it only ever sets the flags.
    CharacterMenuController* cm = characterMenu.get();
    if (AchievementPageController* a = cm ? cm->achievementPageController.get() : nullptr) {
        // Brings the levels up to date before the loop asks for each achievement's state.
        a->GetAchievementLevel();
        for (int i = 0; i < AchievementPageController::kCount; ++i)
            if (a->CheckAchievementState(i)) {
                characterBtnSignal = true;
                achievementBtnSignal = true;
                // One hit sets both flags, so further achievements could add nothing.
                break;
            }
    }
    // A set earns the badge while its count has reached the maximum and its done flag is still
    // false. One such set of the three is enough.
    if ((GlobalInf::collectHandGunNum >= GlobalDefine::COLLECT_HAND_GUN_MAXNUM &&
         !GlobalInf::collectHandGunDoneFlag) ||
        (GlobalInf::collectMachineGunNum >= GlobalDefine::COLLECT_MACHINE_GUN_MAXNUM &&
         !GlobalInf::collectMachineGunDoneFlag) ||
        (GlobalInf::collectCarNum >= GlobalDefine::COLLECT_CAR_MAXNUM && !GlobalInf::collectCarDoneFlag)) {
        characterBtnSignal = true;
        collectingBtnSignal = true;
    }
}

// Offsets are fractions of the screen ratio width: at 1000 the cash button goes to 150, the gold
// button to 360 and the back button to -430. The back button is placed even when the bar is
// missing.
void MenuSenceController::PlaceBarButtons(eng::Node* backButton) {
    const float srw = GlobalDefine::screenRatioWidth;
    if (auto* bar = topLineUI.get()) {
        if (auto* b = bar->cashBtn.get()) b->node()->setLocalPos({0.15f * srw, 0.f, 0.f});
        if (auto* b = bar->goldBtn.get()) b->node()->setLocalPos({0.36f * srw, 0.f, 0.f});
        menu::playClip(bar->topLineObj.get(), "topLineEnter");
    }
    menu::setLocalPos(backButton, {-0.43f * srw, 0.f, 0.f});
}

void MenuSenceController::Reactivate(eng::Node* m) {
    // A menu still shown from the last switch is not enabled again by showing it, so its opening (entry
    // clip, back lock, tab) would not run and its back button would stay locked: switch it off first.
    if (!m) return;
    if (m->isActive()) m->setActiveTree(false);
    m->setActiveTree(true);
}

void MenuSenceController::OnChangeStore() {
    cancelAfter("DisactiveStoreMenu");
    after("DisactiveStartMenu", kSwitch);
    StoreMenuController* store = storeMenu.get();
    if (store) Reactivate(store->node());
    eng::Node* back = store && store->backBtn ? store->backBtn->node() : nullptr;
    PlaceBarButtons(back);
    // Set by the store and the character menu alike. OnChangeStartMenu plays the bar's exit clip
    // only when this is set, since before that the enter clip has not run.
    storeFlag = true;
    menu::setActive(back, true);
    // Both back buttons get the same offset and the two menus can overlap during a switch, so the
    // other one is hidden.
    if (auto* cm = characterMenu.get())
        if (auto* b = cm->backBtn.get()) menu::setActive(b->node(), false);
    if (eng::Node* p = mainScreenParticle.get())
        if (auto* e = p->find<eng::Emitter>()) e->stop();
    ShowFigure(false);
}

void MenuSenceController::ShowFigure(bool on) {
    // The store's pages show the turntable's item; the figure would stand behind them.
    if (CharacterMenuController* cm = characterMenu.get()) {
        menu::setActive(cm->player, on);
        menu::setActive(cm->downPlane, on);
    }
    // Hiding the figure must leave the turntable alone: OnChangeStore makes that call after the
    // store has been switched on, and clearing then could remove an item just put up.
    if (on)
        if (StoreItemModel* model = StoreItemModel::instance.get()) model->Clear();
}

// Mirrors OnChangeStore, except that the background particles keep their state and the figure is
// shown. A pending hide of the store is left to run, as the store is not wanted here.
void MenuSenceController::OnChangeCharacterMenu() {
    cancelAfter("DisactiveChacterMenu");
    CharacterMenuController* cm = characterMenu.get();
    if (cm) Reactivate(cm->node());
    after("DisactiveStartMenu", kSwitch);
    eng::Node* back = cm && cm->backBtn ? cm->backBtn->node() : nullptr;
    PlaceBarButtons(back);
    if (auto* store = storeMenu.get())
        if (auto* b = store->backBtn.get()) menu::setActive(b->node(), false);
    menu::setActive(back, true);
    storeFlag = true;
    ShowFigure(true);
}

void MenuSenceController::OnChangeStartMenu() {
    // A hide still pending from a switch made less than 1.1 s ago would take the start menu away again.
    cancelAfter("DisactiveStartMenu");
    // Still shown when the switch came within 1.1 s: showing it again would show every child it hides
    // (labels, badges, the offer) without running its opening, so switch it off and on.
    if (auto* start = startMenu.get()) Reactivate(start->node());
    // Both hides are queued without asking which menu was open; for one already hidden the call
    // changes nothing. Whichever is opened next cancels its own.
    after("DisactiveStoreMenu", kSwitch);
    after("DisactiveChacterMenu", kSwitch);
    if (eng::Node* p = mainScreenParticle.get())
        if (auto* e = p->find<eng::Emitter>()) e->play();
    if (storeFlag)
        if (auto* bar = topLineUI.get()) menu::playClip(bar->topLineObj.get(), "topLineExit");
    ShowFigure(true);
}

// This and the next two methods run by name after the delay, so they look the menu up again
// instead of relying on it still being there.
void MenuSenceController::DisactiveStartMenu() {
    if (auto* start = startMenu.get()) menu::setActive(start->node(), false);
}

void MenuSenceController::DisactiveStoreMenu() {
    if (auto* store = storeMenu.get()) menu::setActive(store->node(), false);
}

void MenuSenceController::DisactiveChacterMenu() {
    if (auto* cm = characterMenu.get()) menu::setActive(cm->node(), false);
}

// Without a dialog nothing is pushed, which keeps the page stack in step with the screen. Opened
// from MAINPAGE, the stack then holds EXITPAGE on top and MAINPAGE below it.
void MenuSenceController::OnEnableExitUI() {
    ExitUIController* dialog = exitUI.get();
    if (!dialog) return;
    menu::setActive(dialog->node(), true);
    dialog->Reset(Platform::isFullScreenSmallReady());
    if (auto* stack = MenuSenceBackBtnCtl::instance.get()) stack->ChangeMenuUIState(MENUUISTATE::EXITPAGE);
}

// Pops whether or not the dialog was showing, so it must be paired with an OnEnableExitUI that
// pushed; an extra call would take another page off the stack.
void MenuSenceController::OnDisableExitUI() {
    if (auto* dialog = exitUI.get()) menu::setActive(dialog->node(), false);
    Platform::hideFullScreenSmall();
    if (auto* stack = MenuSenceBackBtnCtl::instance.get()) stack->PopMenuUIState();
}

// Leaving the app schedules the notification and returning cancels it. onStart makes the same
// cancel call for the menu's first appearance.
void MenuSenceController::onFocus(bool focused) {
    if (focused)
        Platform::internalCancelNotification();
    else
        Platform::SetNotification();
}

ENG_REGISTER(MenuSenceController)

}  // namespace city
