/*
 * Runs the guided tour as a state machine polled once per frame. The PRE_ states wait until a menu
 * is ready; their enter methods then lift the widgets to use, show text and finger, and listen to
 * one button. A click on that button puts the widgets back and moves curState to nextState, which
 * the enter method chose beforehand. The full path is buy, upgrade, back to the start menu, START,
 * and a step whose button is missing on the hand gun page or in the store is passed over. All
 * pages are reached through the live MenuSenceController.
 */
#include "game/menu/MenuSenceTutorialController.h"

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Fields.h"
#include "engine/ui/ClipPanel.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/TextWidget.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/StoreDateController.h"
#include "game/menu/HandGunPageController.h"
#include "game/menu/MenuSenceController.h"
#include "game/menu/StartMenuController.h"
#include "game/menu/StoreMenuController.h"

namespace city {

ENG_REGISTER(MenuSenceTutorialController)

using M = MENUTUTORIALSTATE;

namespace {

// Changes the node's own flag only and accepts null, so optional parts of the scene need no test
// at the call.
void setOn(eng::Node* n, bool on) {
    if (n) n->setOwnActive(on);
}
// An opening animation plays on the object's clip player.
bool animating(const eng::Ref<eng::Node>& obj) {
    // A missing object or clip player counts as not animating, so a waiting state moves on and
    // does not hang.
    const eng::Node* n = obj.get();
    const eng::ClipPlayer* clips = n ? n->find<eng::ClipPlayer>() : nullptr;
    return clips && clips->isPlaying();
}
// Looked up on every call and not stored, so the result is null once the menu root or its store is
// gone.
StoreMenuController* store() {
    MenuSenceController* m = MenuSenceController::instance.get();
    return m ? m->storeMenu.get() : nullptr;
}
StartMenuController* start() {
    MenuSenceController* m = MenuSenceController::instance.get();
    return m ? m->startMenu.get() : nullptr;
}
template <class C>
eng::Node* nodeOf(const eng::Ref<C>& c) {
    // Gives null for an empty reference, which both setOn and OnAddHighLightObj accept.
    return c ? c->node() : nullptr;
}

}  // namespace

void MenuSenceTutorialController::reflect(eng::Reflect<MenuSenceTutorialController>& r) {
    r.field("blackBack", &MenuSenceTutorialController::blackBack)
        .field("rootPannel", &MenuSenceTutorialController::rootPannel)
        .field("hightLightRootPanel", &MenuSenceTutorialController::hightLightRootPanel)
        .field("disWorld", &MenuSenceTutorialController::disWorld)
        .field("fingerRootObj", &MenuSenceTutorialController::fingerRootObj)
        .field("playBtnLabel", &MenuSenceTutorialController::playBtnLabel)
        .field("playBtnPic", &MenuSenceTutorialController::playBtnPic);
}

void MenuSenceTutorialController::onStart() {
    HandGunPageController* page = HandGunPage();
    // Buying is taught only with exactly one copy of the first gun: gunNum 1 starts at PRE_BUY,
    // while 0, 2 or a missing page starts at PRE_UPGRADE.
    if (page && !page->itemHandGunList.empty() && page->itemHandGunList[0].gunNum == 1) {
        curState = M::PRE_BUY;
        nextState = M::BUY;
    } else {
        curState = M::PRE_UPGRADE;
        nextState = M::UPGRADE;
    }
    // The backdrop stays up between steps; the text and the finger stay hidden until the first
    // step calls Show.
    setOn(blackBack.get(), true);
    setOn(rootPannel.get(), true);
    setOn(nodeOf(disWorld), false);
    setOn(fingerRootObj.get(), false);
}

void MenuSenceTutorialController::onFrame() {
    CheckState();
}

void MenuSenceTutorialController::CheckState() {
    // The states not listed wait for a click, so there is nothing to poll. PRE_BACKTOMAIN needs no
    // animation test because the store is already open at that point.
    switch (curState) {
        case M::PRE_UPGRADE:
            CheckPreUpgradeState();
            break;
        case M::PRE_BACKTOMAIN:
            OnEnterBackToMainState();
            break;
        case M::PRE_BACKTOGAME:
            PreBackToGameStateCheck();
            break;
        case M::PRE_BUY:
            CheckPreBuyState();
            break;
        default:
            break;
    }
}

void MenuSenceTutorialController::CheckPreBuyState() {
    StoreMenuController* s = store();
    // A missing store also enters the step; the step then finds no button and passes on. Entering
    // changes curState, so this runs once.
    if (!s || !animating(s->storeMenuObj)) OnEnterBuyState();
}

void MenuSenceTutorialController::CheckPreUpgradeState() {
    StoreMenuController* s = store();
    if (!s || !animating(s->storeMenuObj)) OnEnterUpgradeState();
}

void MenuSenceTutorialController::PreBackToGameStateCheck() {
    StartMenuController* s = start();
    // The start menu shows once the store has let go; its opening plays from then.
    if (!s || (s->node()->isActive() && !animating(s->startMenuObj))) OnEnterBackToGameState();
}

void MenuSenceTutorialController::OnEnterBuyState() {
    // Set before the button is looked up, so the normal path leaves the polled states at once and
    // the widgets are not lifted again on the next frame.
    curState = M::BUY;
    nextState = M::PRE_UPGRADE;
    HandGunPageController* page = HandGunPage();
    eng::TapListener* buy = page ? page->cashBuyBtn.get() : nullptr;
    if (!buy) {
        curState = M::PRE_UPGRADE;  // no buy button to point at: on to the upgrade
        return;
    }
    OnAddHighLightObj(nodeOf(page->gunLevel));
    OnAddHighLightObj(page->upgradeLineRoot.get());
    OnAddHighLightObj(buy->node());
    OnEnableHightLightObj();
    // The listener is added beside the ones already on the button, so the click still makes the
    // purchase while the tour moves on.
    BindTo(buy, &MenuSenceTutorialController::OnChangeState);
    Show("Guns and cars could be accumulated.", buy->node());
    setOn(page->buyBtnSignal.get(), false);
}

void MenuSenceTutorialController::OnEnterUpgradeState() {
    curState = M::UPGRADE;
    nextState = M::PRE_BACKTOMAIN;
    HandGunPageController* page = HandGunPage();
    eng::TapListener* upgrade = page ? page->upgradeBtn.get() : nullptr;
    // The page shows the upgrade only with enough copies; after a refused buy it is hidden, and a step that
    // waits for it would leave the menu locked under the backdrop. The tour goes on to the way back.
    if (!upgrade || !upgrade->node()->isActive()) {
        // Needs no click: the next frame's CheckState enters the way back.
        curState = M::PRE_BACKTOMAIN;
        return;
    }
    // The buy button is hidden for this step, leaving the upgrade as the control to press.
    setOn(nodeOf(page->cashBuyBtn), false);
    OnAddHighLightObj(nodeOf(page->gunLevel));
    OnAddHighLightObj(page->upgradeLineRoot.get());
    OnAddHighLightObj(upgrade->node());
    OnEnableHightLightObj();
    BindTo(upgrade, &MenuSenceTutorialController::OnChangeState);
    Show("You can upgrade it when it's enough.", upgrade->node());
}

void MenuSenceTutorialController::OnEnterBackToMainState() {
    curState = M::BACKTOMAIN;
    nextState = M::PRE_BACKTOGAME;
    // Saved as soon as the upgrade step is over, whether done or skipped. The live GlobalInf flag
    // stays true until START is clicked, so the two differ during the last two steps.
    StoreDateController::SetPrefInt("UpgradeTutorialFlag", 1);
    HandGunPageController* page = HandGunPage();
    if (page) setOn(nodeOf(page->upgradeBtn), false);
    StoreMenuController* s = store();
    eng::TapListener* back = s ? s->backBtn.get() : nullptr;
    if (!back) {
        curState = M::PRE_BACKTOGAME;
        return;
    }
    OnAddHighLightObj(back->node());
    OnEnableHightLightObj();
    BindTo(back, &MenuSenceTutorialController::OnChangeState);
    Show("Upgrade successful!\nNow let's get back.", back->node());
}

void MenuSenceTutorialController::OnEnterBackToGameState() {
    curState = M::BACKTOGAME;
    nextState = M::DONE;
    StartMenuController* s = start();
    eng::TapListener* play = s ? s->playBtn.get() : nullptr;
    if (!play) return;
    // The picture and the label are listed as well as the button, because they may be separate
    // nodes that would otherwise stay behind the backdrop.
    OnAddHighLightObj(play->node());
    OnAddHighLightObj(nodeOf(playBtnPic));
    OnAddHighLightObj(nodeOf(playBtnLabel));
    OnEnableHightLightObj();
    // START gets its own handler, which sets DONE itself and clears the live tutorial flag as
    // well.
    BindTo(play, &MenuSenceTutorialController::OnClickDoneBtn);
    Show("Press START and get back to the city.", play->node());
}

void MenuSenceTutorialController::OnAddHighLightObj(eng::Node* widget) {
    // A widget without a parent is not listed, as there would be nowhere to put it back. The three
    // lists grow together, so one index describes one widget.
    if (!widget || !widget->parent()) return;
    eng::Node* parent = widget->parent();
    prePannel.push_back(parent->findAbove<eng::ClipPanel>());
    preTransfrom.push_back(parent);
    highLightObjList.push_back(widget);
}

void MenuSenceTutorialController::OnEnableHightLightObj() {
    eng::Node* lift = hightLightRootPanel.get();
    if (!lift) return;
    for (auto& w : highLightObjList) {
        eng::Node* n = w.get();
        // Skips widgets that are gone or already lifted. If the label sits inside the play button,
        // lifting the button has carried it along, and it keeps its place there.
        if (!n || n->isUnder(lift)) continue;
        // The own flag is remembered so that a widget hidden before the lift is still hidden after
        // it.
        const bool on = n->ownActive();
        n->attach(lift);
        // Off and on again, so the toolkit draws it with its new panel.
        n->setOwnActive(false);
        n->setOwnActive(on);
    }
}

void MenuSenceTutorialController::OnDisableHighLightObj() {
    for (size_t i = 0; i < highLightObjList.size(); ++i) {
        eng::Node* n = highLightObjList[i].get();
        // The saved parent at the same index is where the widget returns. If either of the two has
        // been destroyed, the pair is skipped.
        eng::Node* parent = i < preTransfrom.size() ? preTransfrom[i].get() : nullptr;
        if (!n || !parent) continue;
        const bool on = n->ownActive();
        n->attach(parent);
        n->setOwnActive(false);
        n->setOwnActive(on);
    }
    if (eng::ClipPanel* p = hightLightRootPanel ? hightLightRootPanel->find<eng::ClipPanel>() : nullptr)
        p->refresh();
    // Emptied together so the indexes keep matching; leftovers would be lifted again with the next
    // step's widgets.
    prePannel.clear();
    preTransfrom.clear();
    highLightObjList.clear();
}

// On the way back this must run after the store's own handler for the same click, since that
// handler is what makes the start menu active. A refused click returns early with the highlight
// and the listener still in place.
void MenuSenceTutorialController::OnChangeState(eng::Node*) {
    // The store's back keeps a lock just after the store opens and refuses the click then; the way back
    // waits for a click the store takes, or the tour would point at a start menu that never showed.
    if (curState == M::BACKTOMAIN)
        if (StartMenuController* s = start(); s && !s->node()->isActive()) return;
    setOn(fingerRootObj.get(), false);
    setOn(nodeOf(disWorld), false);
    OnDisableHighLightObj();
    curState = nextState;
    // Without the removal, a later click on the same button would advance the tour again: a second
    // buy during UPGRADE would jump to PRE_BACKTOMAIN.
    if (eng::TapListener* b = preBtn.get())
        b->onClick.remove(this, &MenuSenceTutorialController::OnChangeState);
    preBtn = nullptr;
}

void MenuSenceTutorialController::OnClickDoneBtn(eng::Node*) {
    if (eng::TapListener* b = preBtn.get())
        b->onClick.remove(this, &MenuSenceTutorialController::OnClickDoneBtn);
    preBtn = nullptr;
    curState = M::DONE;
    // MenuSenceController switches the tutorial object on from this flag when it is created, so
    // the next menu starts without the tour.
    GlobalInf::upgradeTutorialFlag = false;
}

HandGunPageController* MenuSenceTutorialController::HandGunPage() const {
    StoreMenuController* s = store();
    // The cast yields null when the page is missing or of another class, and the steps treat both
    // as having no page.
    return s ? dynamic_cast<HandGunPageController*>(s->handGunPageController.get()) : nullptr;
}

void MenuSenceTutorialController::Show(const std::string& text, eng::Node* pointAt) {
    if (eng::TextWidget* t = disWorld.get()) {
        t->setText(text);
        t->node()->setOwnActive(true);
    }
    if (eng::Node* f = fingerRootObj.get(); f && pointAt) {
        // Copies pos() and not a local position, so the finger and the button need no common
        // parent. The steps call this after the lift, when the button is in its final place.
        f->setPos(pointAt->pos());
        f->setOwnActive(true);
    }
}

void MenuSenceTutorialController::BindTo(eng::TapListener* b,
                                         void (MenuSenceTutorialController::*fn)(eng::Node*)) {
    // Only one button is remembered, and the click handlers unbind themselves from it, so the
    // previous button must be released before another is bound. The button must not be null;
    // callers test it first.
    preBtn = b;
    b->onClick.add(this, fn);
}

}  // namespace city
