/*
 * Runs the character menu, where one tab page at a time is shown beside a model that turns with
 * drags. Opening resets the model and the button gates, hides the three pages, then reopens the
 * remembered tab through the same handler a tap uses. The tab handlers all go through SwitchTab,
 * which moves the current page to the previous slot, shows the new one and swaps the page-stack
 * entry. Badges work in two steps: CheckSignal writes flags on the menu root and CheckUISignal
 * copies them to the icons. Two flags gate input: one covers tabs and back together, the other
 * holds back alone until a delay has passed.
 */
#include "game/menu/CharacterMenuController.h"

#include "engine/core/Node.h"
#include "engine/ui/CheckToggle.h"
#include "engine/ui/TapListener.h"
#include "game/foundation/GlobalDefine.h"
#include "game/foundation/GlobalInf.h"
#include "game/menu/AchievementPageController.h"
#include "game/menu/CharacterPageController.h"
#include "game/menu/CharacterPageRoot.h"
#include "game/menu/CollectingPageController.h"
#include "game/menu/MenuNodes.h"
#include "game/menu/MenuSenceBackBtnCtl.h"
#include "game/menu/MenuSenceController.h"

namespace city {

namespace {
constexpr double kBackLock = 1.1;
// The opening pose of the model and its ground disc, for small phones and the rest, in the menu stage's
// units: the figure stands at the stage's centre, a little further right on a small phone's narrower
// screen (the same shift as the original's, a ninth of the screen height), the disc under its feet.
const eng::vec3 kModelSmall{0.3f, 0.f, 0.f};
const eng::vec3 kModel{0.f, 0.f, 0.f};
const eng::vec3 kPlaneSmall{0.3f, 0.f, 0.f};
const eng::vec3 kPlane{0.f, 0.f, 0.f};

// Page references may be empty, so a missing page is skipped here and callers need no check of
// their own.
void showPage(CharacterPageRoot* p, bool on) {
    if (p) p->node()->setOwnActive(on);
}
}  // namespace

// The current and previous page references and the gate flags are left out because they are
// run-time state set by the methods below. The remembered tab is a field, so data can choose which
// tab opens first.
void CharacterMenuController::reflect(eng::Reflect<CharacterMenuController>& r) {
    r.field("characterMenuObj", &CharacterMenuController::characterMenuObj)
        .field("backBtn", &CharacterMenuController::backBtn)
        .field("characterBtn", &CharacterMenuController::characterBtn)
        .field("achievementBtn", &CharacterMenuController::achievementBtn)
        .field("collectingBtn", &CharacterMenuController::collectingBtn)
        .field("bottomLineUIBtn", &CharacterMenuController::bottomLineUIBtn)
        .field("bottomLine", &CharacterMenuController::bottomLine)
        .field("topLine", &CharacterMenuController::topLine)
        .field("characterPageRoot", &CharacterMenuController::characterPageRoot)
        .field("defaultPage", &CharacterMenuController::defaultPage)
        .field("prePage", &CharacterMenuController::prePage)
        .field("characterPageController", &CharacterMenuController::characterPageController)
        .field("achievementPageController", &CharacterMenuController::achievementPageController)
        .field("collectingPageController", &CharacterMenuController::collectingPageController)
        .field("achievementBtnSignal", &CharacterMenuController::achievementBtnSignal)
        .field("collectingBtnSignal", &CharacterMenuController::collectingBtnSignal)
        .field("dragPlayerBtn", &CharacterMenuController::dragPlayerBtn)
        .field("player", &CharacterMenuController::player)
        .field("downPlane", &CharacterMenuController::downPlane)
        .field("rotateSpeed", &CharacterMenuController::rotateSpeed)
        .method("EnableBack", &CharacterMenuController::EnableBack)
        .method("EnableBtn", &CharacterMenuController::EnableBtn)
        .method("DisablePrePage", &CharacterMenuController::DisablePrePage);
}

void CharacterMenuController::onStart() {
    Init();
}

void CharacterMenuController::Init() {
    // A second call returns here, so the handlers are bound once however often Init is called.
    if (bound_) return;
    bound_ = true;
    if (auto* b = backBtn.get()) b->onClick.set(this, &CharacterMenuController::OnClickBackBtn);
    if (auto* b = characterBtn.get()) b->onClick.set(this, &CharacterMenuController::OnClickCharacterBtn);
    if (auto* b = achievementBtn.get()) b->onClick.set(this, &CharacterMenuController::OnClickAchievementBtn);
    if (auto* b = collectingBtn.get()) b->onClick.set(this, &CharacterMenuController::OnClickCollectingBtn);
    if (auto* b = dragPlayerBtn.get()) b->onDrag.set(this, &CharacterMenuController::OnDragDragPlayerBtn);
}

void CharacterMenuController::onEnabled() {
    // This has to come before the tab handler below: SwitchTab returns at once while the gate is
    // closed, and OnClickBackBtn left it closed when the menu was last exited.
    enableBtnFlag = true;
    menu::setActive(characterMenuObj, true);
    if (auto* b = backBtn.get()) menu::setActive(b->node(), true);
    menu::setActive(bottomLine, true);
    menu::setActive(topLine, true);
    menu::setActive(defaultPage, true);
    if (auto* n = characterPageRoot.get()) n->setOwnActive(true);
    const bool small = GlobalDefine::smallPhoneFlag;
    if (auto* p = player.get()) {
        // Each opening discards the turn left by earlier drags, so the model starts from the same
        // yaw.
        p->setLocalEuler({0.f, 170.f, 0.f});
        p->setLocalPos(small ? kModelSmall : kModel);
    }
    if (auto* d = downPlane.get()) d->setLocalPos(small ? kPlaneSmall : kPlane);
    backEnableFlag = false;
    // Showing the menu with its children showed every tab page, and the tab handlers skip the tab already
    // current: the opening starts from none shown.
    DisActiveController();
    // With a stale current page, SwitchTab would take the remembered tab for the one already open
    // and return, leaving all three pages hidden. Clearing it also empties the previous page on
    // the first switch.
    curPageController = nullptr;
    // A remembered state other than the two named ones falls back to the character tab.
    switch (prePage) {
        case MENUUISTATE::COLLECTINGPAGE:
            OnClickCollectingBtn(nullptr);
            break;
        case MENUUISTATE::ACHIEVEMENTPAGE:
            OnClickAchievementBtn(nullptr);
            break;
        default:
            OnClickCharacterBtn(nullptr);
            break;
    }
    menu::playClip(characterMenuObj.get(), "CharacterUIEnter");
    // A pending unlock from an earlier opening would end the new lock early: reopened 0.5 s after
    // the last opening, back would respond after 0.6 s instead of 1.1 s.
    cancelAfter("EnableBack");
    after("EnableBack", kBackLock);
    // This shows the flags as they stand on the root; it doesn't recompute them, which is
    // CheckSignal's work.
    CheckUISignal();
}

void CharacterMenuController::onDisabled() {
    menu::setActive(characterMenuObj, false);
    if (auto* b = backBtn.get()) menu::setActive(b->node(), false);
    menu::setActive(bottomLine, false);
    menu::setActive(topLine, false);
}

// Common path of the three tabs, for taps and for the opening. A closed gate or the tab already
// current changes nothing, so neither the pages nor the page stack are touched.
void CharacterMenuController::SwitchTab(MENUUISTATE s, CharacterPageRoot* page) {
    if (!enableBtnFlag) return;
    if (auto* cur = curPageController.get(); cur && cur->uiType == s) return;
    // The old page has to be saved before it is overwritten, since it is hidden below and
    // DisablePrePage reads it later.
    prePageController = curPageController;
    curPageController = page;
    showPage(page, true);
    // Stored at each switch so that the next onEnabled reopens this tab.
    prePage = s;
    // The comparison keeps the page just shown from being hidden again when both references point
    // to the same one.
    if (auto* pre = prePageController.get(); pre && pre != page) showPage(pre, false);
    // One history entry for the whole menu: the tab replaces the one before it.
    if (auto* stack = MenuSenceBackBtnCtl::instance.get()) {
        // Pop comes before the change; reversed, the new tab's own entry would be the one removed.
        // The tab picked in onEnabled takes this path too, so opening replaces the top entry as
        // well.
        stack->PopMenuUIState();
        stack->ChangeMenuUIState(s);
    }
}

void CharacterMenuController::OnClickCharacterBtn(eng::Node*) {
    SwitchTab(MENUUISTATE::CHARACTERPAGE, characterPageController.get());
}

void CharacterMenuController::OnClickAchievementBtn(eng::Node*) {
    SwitchTab(MENUUISTATE::ACHIEVEMENTPAGE, achievementPageController.get());
}

void CharacterMenuController::OnClickCollectingBtn(eng::Node*) {
    SwitchTab(MENUUISTATE::COLLECTINGPAGE, collectingPageController.get());
}

void CharacterMenuController::OnClickBackBtn(eng::Node*) {
    if (!backEnableFlag || !enableBtnFlag) return;
    // Both gates close at the first accepted tap, so further taps during the exit clip can't pop
    // the page stack again. They stay closed until the menu is enabled again or their Enable
    // methods run.
    backEnableFlag = false;
    enableBtnFlag = false;
    if (auto* root = MenuSenceController::instance.get()) root->OnChangeStartMenu();
    menu::playClip(characterMenuObj.get(), "CharacterUIExit");
    if (auto* stack = MenuSenceBackBtnCtl::instance.get()) stack->PopMenuUIState();
    curPageController = nullptr;
}

void CharacterMenuController::OnDragDragPlayerBtn(eng::Node*, eng::vec2 delta) {
    eng::Node* p = player.get();
    if (!p) return;
    const float yaw = p->localEuler().y;
    // Pitch and roll are written as zero, so dragging turns the model about the vertical axis
    // alone. From a yaw of 170, a drag of 40 units to the right gives 170 - 20 = 150.
    p->setLocalEuler({0.f, yaw - 0.5f * delta.x, 0.f});
}

void CharacterMenuController::CheckSignal() {
    MenuSenceController* root = MenuSenceController::instance.get();
    if (!root) return;
    // All three flags start from false, so a badge whose reason has gone disappears on this pass.
    // The character flag is raised if either tab has something to show.
    root->characterBtnSignal = false;
    root->achievementBtnSignal = false;
    root->collectingBtnSignal = false;
    if (AchievementPageController* a = achievementPageController.get()) {
        a->GetAchievementLevel();
        // One achievement that passes the check is enough to light the badge, so the search stops
        // there.
        for (int i = 0; i < AchievementPageController::kCount; ++i)
            if (a->CheckAchievementState(i)) {
                root->characterBtnSignal = true;
                root->achievementBtnSignal = true;
                break;
            }
    }
    // A set counts when its number has reached the maximum and its done flag is still unset. With
    // a maximum of 10, counts of 10 or 12 light the badge, 9 doesn't, and setting the done flag
    // puts it out.
    const bool collect =
        (GlobalInf::collectHandGunNum >= GlobalDefine::COLLECT_HAND_GUN_MAXNUM &&
         !GlobalInf::collectHandGunDoneFlag) ||
        (GlobalInf::collectMachineGunNum >= GlobalDefine::COLLECT_MACHINE_GUN_MAXNUM &&
         !GlobalInf::collectMachineGunDoneFlag) ||
        (GlobalInf::collectCarNum >= GlobalDefine::COLLECT_CAR_MAXNUM && !GlobalInf::collectCarDoneFlag);
    if (collect) {
        root->characterBtnSignal = true;
        root->collectingBtnSignal = true;
    }
    CheckUISignal();
}

void CharacterMenuController::CheckUISignal() {
    MenuSenceController* root = MenuSenceController::instance.get();
    if (!root) return;
    menu::setActive(achievementBtnSignal, root->achievementBtnSignal);
    menu::setActive(collectingBtnSignal, root->collectingBtnSignal);
}

void CharacterMenuController::onLateFrame() {
    // One request disables the toggles once: the flag is cleared before the work, which happens in
    // the late step of the frame.
    if (!tempDisableFlag) return;
    tempDisableFlag = false;
    TempDisableBtn();
}

void CharacterMenuController::EnableBack() {
    backEnableFlag = true;
}

void CharacterMenuController::EnableBtn() {
    // Reopens tabs and back together and lifts the block on the bottom toggles; back still waits
    // for its own flag.
    enableBtnFlag = true;
    TempEnableBtn();
}

void CharacterMenuController::TempDisableBtn() {
    for (auto& t : bottomLineUIBtn)
        if (t) t->tempDisableFlag = true;
}

void CharacterMenuController::TempEnableBtn() {
    for (auto& t : bottomLineUIBtn)
        if (t) t->tempDisableFlag = false;
}

void CharacterMenuController::DisablePrePage() {
    // The previous page may have become current again, and then it has to stay visible.
    if (auto* pre = prePageController.get(); pre && pre != curPageController.get()) showPage(pre, false);
}

// Changes visibility alone. The current page reference survives, so a caller that wants a tab
// opened afterwards must clear it, as onEnabled does.
void CharacterMenuController::DisActiveController() {
    showPage(characterPageController.get(), false);
    showPage(achievementPageController.get(), false);
    showPage(collectingPageController.get(), false);
}

ENG_REGISTER(CharacterMenuController)

}  // namespace city
