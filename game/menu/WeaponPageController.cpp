#include "game/menu/WeaponPageController.h"

#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/TweenAlpha.h"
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

void WeaponPageController::OnClickLeftBtn(eng::Node*) {
    // placeholder: steps the carousel or pager one page back and updates the arrows (store shell step).
}

void WeaponPageController::OnClickRightBtn(eng::Node*) {
    // placeholder: steps the carousel or pager one page on and updates the arrows (store shell step).
}

ENG_REGISTER(WeaponPageController)

}  // namespace city
