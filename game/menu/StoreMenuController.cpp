/*
 * Runs the store screen as a set of tabs over pages, with at most one current page. Opening the
 * store and tapping a tab both go through SwitchTab, which swaps the current page, starts the exit
 * of the last one and keeps the back button's state stack in step. Timed calls made by name then
 * lift the locks and turn the old page off. enableBtnFlag guards tabs and back alike, while
 * backEnableFlag guards back alone. prePage outlives a visit, so the store reopens on the tab last
 * shown.
 */
#include "game/menu/StoreMenuController.h"

#include "engine/core/Node.h"
#include "engine/ui/CheckToggle.h"
#include "engine/ui/TapListener.h"
#include "game/menu/MenuNodes.h"
#include "game/menu/MenuSenceBackBtnCtl.h"
#include "game/menu/MenuSenceController.h"
#include "game/menu/WeaponPageController.h"

namespace city {

namespace {
// Seconds that the tabs stay locked after a switch or after leaving, and that back stays locked
// after opening. It must stay longer than the 1 s wait for DisablePrePage, so that no tap can
// replace prePageController before that call has used it.
constexpr float kLock = 1.1f;
}

// The three methods at the end are registered under the names that after() and cancelAfter() pass
// as strings, so a rename has to change both places.
void StoreMenuController::reflect(eng::Reflect<StoreMenuController>& r) {
    r.field("storeMenuObj", &StoreMenuController::storeMenuObj)
        .field("backBtn", &StoreMenuController::backBtn)
        .field("machineGunBtn", &StoreMenuController::machineGunBtn)
        .field("carBtn", &StoreMenuController::carBtn)
        .field("handGunBtn", &StoreMenuController::handGunBtn)
        .field("saleBtn", &StoreMenuController::saleBtn)
        .field("suppliesBtn", &StoreMenuController::suppliesBtn)
        .field("bottomLineUIBtn", &StoreMenuController::bottomLineUIBtn)
        .field("bottomLine", &StoreMenuController::bottomLine)
        .field("shopPageRoot", &StoreMenuController::shopPageRoot)
        .field("prePage", &StoreMenuController::prePage)
        .field("machineGunPageController", &StoreMenuController::machineGunPageController)
        .field("handGunPageController", &StoreMenuController::handGunPageController)
        .field("carPageController", &StoreMenuController::carPageController)
        .field("packPageController", &StoreMenuController::packPageController)
        .field("supplyPageController", &StoreMenuController::supplyPageController)
        .field("bootomLineLight", &StoreMenuController::bootomLineLight)
        .field("packBtnSignal", &StoreMenuController::packBtnSignal)
        .field("handGunBtnSignal", &StoreMenuController::handGunBtnSignal)
        .field("machineGunBtnSignal", &StoreMenuController::machineGunBtnSignal)
        .field("carBtnSignal", &StoreMenuController::carBtnSignal)
        .field("handGunBtnNewSignal", &StoreMenuController::handGunBtnNewSignal)
        .field("machineGunBtnNewSignal", &StoreMenuController::machineGunBtnNewSignal)
        .field("carBtnNewSignal", &StoreMenuController::carBtnNewSignal)
        .field("gunBackParticle", &StoreMenuController::gunBackParticle)
        .method("EnableBack", &StoreMenuController::EnableBack)
        .method("EnableBtn", &StoreMenuController::EnableBtn)
        .method("DisablePrePage", &StoreMenuController::DisablePrePage);
}

void StoreMenuController::onStart() {
    Init();
}

// The handlers are added to the listeners, so a second run would make one tap fire twice; bound_
// makes repeated calls harmless. A button that is not wired is skipped.
void StoreMenuController::Init() {
    if (bound_) return;
    bound_ = true;
    auto bind = [this](const eng::Ref<eng::TapListener>& b, void (StoreMenuController::*fn)(eng::Node*)) {
        if (auto* l = b.get()) l->onClick.add(this, fn);
    };
    bind(backBtn, &StoreMenuController::OnClickBackBtn);
    bind(machineGunBtn, &StoreMenuController::OnClickMachineGunBtn);
    bind(carBtn, &StoreMenuController::OnClickCarBtn);
    bind(handGunBtn, &StoreMenuController::OnClickHandGunBtn);
    bind(saleBtn, &StoreMenuController::OnClickSaleBtn);
    bind(suppliesBtn, &StoreMenuController::OnClickSuppliesBtn);
}

// Opens the store on the tab held in prePage by calling that tab's own click handler with null,
// which tells SwitchTab that nobody tapped and the page should skip its enter animation.
// enableBtnFlag has to be raised first, because SwitchTab returns at once while it is down, as it
// may be after a quick exit and return.
void StoreMenuController::onEnabled() {
    enableBtnFlag = true;
    menu::setActive(storeMenuObj, true);
    if (auto* b = backBtn.get()) menu::setActive(b->node(), true);
    menu::setActive(bottomLine, true);
    menu::setActive(shopPageRoot, true);
    // Showing the store's objects with their children showed every page: only the current one stays.
    for (auto* p : {packPageController.get(), handGunPageController.get(), machineGunPageController.get(),
                    carPageController.get(), supplyPageController.get()})
        if (p && p != curPageController.get()) p->node()->setOwnActive(false);
    // Back is refused until EnableBack runs, 1.1 s from here.
    backEnableFlag = false;
    // Index into bottomLineUIBtn, whose order is packs 0, hand guns 1, machine guns 2, vehicles 3,
    // supplies 4. With prePage at VECHICLESPAGE, the car page opens and toggle 3 is set.
    int toggle = 0;
    switch (prePage) {
        case MENUUISTATE::HANDGUNPAGE:
            OnClickHandGunBtn(nullptr);
            toggle = 1;
            break;
        case MENUUISTATE::MACHINEGUNPAGE:
            OnClickMachineGunBtn(nullptr);
            toggle = 2;
            break;
        case MENUUISTATE::VECHICLESPAGE:
            OnClickCarBtn(nullptr);
            toggle = 3;
            break;
        case MENUUISTATE::ITEMSPAGE:
            OnClickSuppliesBtn(nullptr);
            toggle = 4;
            break;
        // Takes PACKSPAGE as well as any state that is not a store tab.
        default:
            OnClickSaleBtn(nullptr);
            toggle = 0;
            break;
    }
    if (toggle < static_cast<int>(bottomLineUIBtn.size()))
        if (auto* t = bottomLineUIBtn[static_cast<size_t>(toggle)].get()) t->setValue(true);
    menu::playClip(storeMenuObj.get(), "StoreMenuEnter");
    // A call still pending from an earlier opening would unlock back too early, so it is dropped
    // before the new wait starts.
    cancelAfter("EnableBack");
    after("EnableBack", kLock);
    CheckSignal();
}

void StoreMenuController::onDisabled() {
    menu::setActive(storeMenuObj, false);
    if (auto* b = backBtn.get()) menu::setActive(b->node(), false);
    menu::setActive(bottomLine, false);
    // The light is moved far aside to x 2000 instead of being switched off.
    menu::setLocalPos(bootomLineLight.get(), {2000.f, 0.f, 0.f});
}

// Makes page the current one and s the state to reopen with. tapped asks the page for its enter
// animation, and resetPos puts its object back at the origin. Nothing happens during the lock or
// when the current page already has state s, so tapping the open tab starts no new lock. A missing
// page still counts as a switch: the old page leaves and the state changes, with nothing shown in
// its place.
void StoreMenuController::SwitchTab(MENUUISTATE s, const eng::Ref<WeaponPageController>& page, int,
                                    bool tapped, bool resetPos) {
    if (!enableBtnFlag) return;
    if (auto* shown = curPageController.get(); shown && shown->uiType == s) return;
    enableBtnFlag = false;
    // The toggles are locked in onLateFrame, not here, so when the store opens, onEnabled can
    // still set the chosen toggle before the lock reaches it.
    tempDisableFlag = true;
    cancelAfter("EnableBtn");
    after("EnableBtn", kLock);
    prePageController = curPageController;
    curPageController = page;
    WeaponPageController* p = page.get();
    if (p) {
        // Set before the page is activated, because a page reads this flag in its onEnabled, as
        // SupplyPageController does.
        p->playEnterAnimaFlag = tapped;
        p->node()->setOwnActive(true);
    }
    prePage = s;
    WeaponPageController* prev = prePageController.get();
    // The old page stays active for 1 s to play its exit clip. That ends inside the 1.1 s lock, so
    // prePageController still names the leaving page when DisablePrePage runs. On the first switch
    // after back there is no previous page and this is skipped.
    if (prev && prev != p) {
        menu::playClip(prev->weaponPageObj.get(), "StorePageExit");
        cancelAfter("DisablePrePage");
        after("DisablePrePage", 1.f);
    }
    if (p && resetPos) menu::setLocalPos(p->weaponPageObj.get(), {0.f, 0.f, 0.f});
    // The old state is popped before the new one goes in, so tabs replace each other on the stack
    // instead of piling up and back leaves the store in one step.
    if (auto* stack = MenuSenceBackBtnCtl::instance.get()) {
        stack->PopMenuUIState();
        stack->ChangeMenuUIState(s);
    }
}

void StoreMenuController::OnClickSaleBtn(eng::Node* b) {
    SwitchTab(MENUUISTATE::PACKSPAGE, packPageController, 0, b != nullptr, true);
}
void StoreMenuController::OnClickHandGunBtn(eng::Node* b) {
    SwitchTab(MENUUISTATE::HANDGUNPAGE, handGunPageController, 1, b != nullptr, true);
}
void StoreMenuController::OnClickMachineGunBtn(eng::Node* b) {
    SwitchTab(MENUUISTATE::MACHINEGUNPAGE, machineGunPageController, 2, b != nullptr, true);
}
void StoreMenuController::OnClickCarBtn(eng::Node* b) {
    SwitchTab(MENUUISTATE::VECHICLESPAGE, carPageController, 3, b != nullptr, true);
}
// Unlike the other tabs, supplies keeps the position its page object already has.
void StoreMenuController::OnClickSuppliesBtn(eng::Node* b) {
    SwitchTab(MENUUISTATE::ITEMSPAGE, supplyPageController, 4, b != nullptr, false);
}

// Applies the toggle lock once per request, later in the frame than the switch that asked for it.
void StoreMenuController::onLateFrame() {
    if (!tempDisableFlag) return;
    tempDisableFlag = false;
    TempDisableBtn();
}

void StoreMenuController::TempDisableBtn() {
    for (auto& t : bottomLineUIBtn)
        if (auto* tg = t.get()) tg->tempDisableFlag = true;
}

void StoreMenuController::TempEnableBtn() {
    for (auto& t : bottomLineUIBtn)
        if (auto* tg = t.get()) tg->tempDisableFlag = false;
}

// Ends the lock for both the handlers and the toggles; freeing just one would leave toggles that
// react while SwitchTab ignores them, or the reverse.
void StoreMenuController::EnableBtn() {
    enableBtnFlag = true;
    TempEnableBtn();
}

void StoreMenuController::EnableBack() {
    backEnableFlag = true;
}

void StoreMenuController::DisablePrePage() {
    WeaponPageController* prev = prePageController.get();
    // The page may have been shown again since the switch.
    if (prev && prev != curPageController.get()) prev->node()->setOwnActive(false);
}

void StoreMenuController::DisActiveController() {
    for (auto* p : {packPageController.get(), handGunPageController.get(), machineGunPageController.get(),
                    carPageController.get(), supplyPageController.get()})
        if (p) p->node()->setOwnActive(false);
}

// Needs both flags, so a tap is dropped in the first 1.1 s after opening and during a tab switch.
// Both go down at once, which makes a double tap leave only once. EnableBtn returns after the
// lock, but back waits for the next opening.
void StoreMenuController::OnClickBackBtn(eng::Node*) {
    if (!backEnableFlag || !enableBtnFlag) return;
    backEnableFlag = false;
    enableBtnFlag = false;
    cancelAfter("EnableBtn");
    after("EnableBtn", kLock);
    if (auto* root = MenuSenceController::instance.get()) root->OnChangeStartMenu();
    menu::playClip(storeMenuObj.get(), "StoreMenuExit");
    if (auto* stack = MenuSenceBackBtnCtl::instance.get()) stack->PopMenuUIState();
    // Without this the next opening would find the same page current and SwitchTab would return
    // early, with no page activated and no state put on the stack. prePage is kept, so the same
    // tab comes back.
    curPageController = nullptr;
}

// Copies the menu root's flags to the dots; without a root the dots stay as they are.
void StoreMenuController::CheckSignal() {
    MenuSenceController* root = MenuSenceController::instance.get();
    if (!root) return;
    menu::setActive(packBtnSignal, root->packBtnSignal);
    // The first dot wins over the new-item dot. With both flags set only the first shows; with
    // upFlag false and newFlag true only the second does.
    auto dots = [](const eng::Ref<eng::Node>& up, const eng::Ref<eng::Node>& fresh, bool upFlag,
                   bool newFlag) {
        menu::setActive(up, upFlag);
        menu::setActive(fresh, !upFlag && newFlag);
    };
    dots(handGunBtnSignal, handGunBtnNewSignal, root->handGunBtnSignal, root->handGunBtnNewSignal);
    dots(machineGunBtnSignal, machineGunBtnNewSignal, root->machineGunBtnSignal,
         root->machineGunBtnNewSignal);
    dots(carBtnSignal, carBtnNewSignal, root->carBtnSignal, root->carBtnNewSignal);
}

ENG_REGISTER(StoreMenuController)

}  // namespace city
