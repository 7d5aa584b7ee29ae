/*
 * Shows, hides and pulses the two browsing arrows of a store page and passes their taps to the
 * carousel or, without one, to the pack pager. Enabling the page derives the arrows from the
 * current index; after that a tap changes them only when it reaches or leaves an end. Init has to
 * run before taps arrive, since it binds both handlers.
 */
#include "game/menu/WeaponPageController.h"

#include "engine/core/Node.h"
#include "engine/ui/ScreenAnchor.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/TweenAlpha.h"
#include "game/menu/MenuNodes.h"
#include "game/menu/MyPackPageScrollView.h"
#include "game/menu/MyUIScrollView.h"

namespace city {

void WeaponPageController::reflect(eng::Reflect<WeaponPageController>& r) {
    r.field("uiType", &WeaponPageController::uiType)
        .field("weaponPageObj", &WeaponPageController::weaponPageObj)
        .field("leftBtn", &WeaponPageController::leftBtn)
        .field("rightBtn", &WeaponPageController::rightBtn)
        .field("rightBtnAnima", &WeaponPageController::rightBtnAnima)
        .field("leftBtnAnima", &WeaponPageController::leftBtnAnima)
        .field("leftBtnSprite", &WeaponPageController::leftBtnSprite)
        .field("rightBtnSprite", &WeaponPageController::rightBtnSprite)
        .field("myUIScrollView", &WeaponPageController::myUIScrollView)
        .field("myPackPageScrollView", &WeaponPageController::myPackPageScrollView)
        .field("playEnterAnimaFlag", &WeaponPageController::playEnterAnimaFlag)
        .field("signalFlag", &WeaponPageController::signalFlag);
}

void WeaponPageController::Init() {
    // Bound once: the menu root runs Init once per scene start, but a second call must not double the taps.
    if (arrowsBound_) return;
    arrowsBound_ = true;
    if (auto* l = leftBtn.get()) l->onClick.add(this, &WeaponPageController::OnClickLeftBtn);
    if (auto* r = rightBtn.get()) r->onClick.add(this, &WeaponPageController::OnClickRightBtn);
}

namespace {
constexpr int kLastPack = 2;
}

// The carousel wins if both are set. With neither, the index is 0 and the page opens as if at its
// first item.
int WeaponPageController::CurIndex() const {
    if (auto* c = myUIScrollView.get()) return c->curIndex;
    if (auto* p = myPackPageScrollView.get()) return p->curIndex;
    return 0;
}

int WeaponPageController::MaxIndex() const {
    if (auto* c = myUIScrollView.get()) return c->maxIndex;
    return kLastPack;
}

void WeaponPageController::ShowArrow(bool left, bool on) {
    if (auto* b = (left ? leftBtn : rightBtn).get()) menu::setActive(b->node(), on);
}

void WeaponPageController::SteadyArrows() {
    for (auto* a : {leftBtnAnima.get(), rightBtnAnima.get()})
        if (a) a->setEnabled(false);
    // A pulse can be stopped at any alpha, so the sprites are made opaque again; otherwise an
    // arrow could stay half faded.
    for (auto* s : {leftBtnSprite.get(), rightBtnSprite.get()})
        if (s) s->setAlpha(1.f);
}

void WeaponPageController::PulseArrow(bool left) {
    if (auto* a = (left ? leftBtnAnima : rightBtnAnima).get()) a->playFwd();
}

void WeaponPageController::OnClickLeftBtn(eng::Node*) {
    // The carousel and the pager change their index on their next frame: decide on the index before.
    const int idx = CurIndex();
    if (auto* c = myUIScrollView.get())
        c->OnChangeLeft();
    else if (auto* p = myPackPageScrollView.get())
        p->OnChangeLeft();
    // With five items, index 1 means this tap lands on 0: the left arrow goes and the right one
    // pulses. Index 4 means it leaves the end, so the right arrow returns. At index 0 neither case
    // applies.
    if (idx == 1) {
        ShowArrow(true, false);
        PulseArrow(false);
    }
    if (idx == MaxIndex()) {
        ShowArrow(false, true);
        SteadyArrows();
    }
}

void WeaponPageController::OnClickRightBtn(eng::Node*) {
    const int idx = CurIndex();
    if (auto* c = myUIScrollView.get())
        c->OnChangeRight();
    else if (auto* p = myPackPageScrollView.get())
        p->OnChangeRight();
    // The mirror case: with five items, index 3 lands on 4, the last, and index 0 leaves the
    // start. Anything in between leaves the arrows as they are.
    if (idx == MaxIndex() - 1) {
        ShowArrow(false, false);
        PulseArrow(true);
    }
    if (idx == 0) {
        ShowArrow(true, true);
        SteadyArrows();
    }
}

void WeaponPageController::onEnabled() {
    menu::setActive(weaponPageObj, true);
    // The flag is used up here, so enabling the page again opens it without the clip until the
    // flag is set anew.
    if (playEnterAnimaFlag) {
        playEnterAnimaFlag = false;
        menu::playClip(weaponPageObj.get(), "StorePageEnter");
    }
    // An arrow hidden at an end last time is shown again before the end rules run.
    ShowArrow(true, true);
    ShowArrow(false, true);
    for (auto* b : {leftBtn.get(), rightBtn.get()})
        if (b)
            if (auto* a = b->node()->find<eng::ScreenAnchor>()) a->run();
    const int idx = CurIndex();
    // Only an opening at the first item pulses an arrow; the other openings also stop a pulse left
    // from the last visit.
    if (idx == 0) {
        ShowArrow(true, false);
        PulseArrow(false);
    } else if (idx == MaxIndex()) {
        ShowArrow(false, false);
        SteadyArrows();
    } else {
        SteadyArrows();
    }
}

void WeaponPageController::onDisabled() {
    menu::setActive(weaponPageObj, false);
}

ENG_REGISTER(WeaponPageController)

}  // namespace city
