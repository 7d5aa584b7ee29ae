#pragma once
// The base of the five store pages: the page's state, its content object, the two browsing arrows and the
// carousel or pager the arrows drive.
#include "engine/core/Comp.h"
#include "game/foundation/GameEnums.h"

namespace eng {
class TapListener;
class TweenAlpha;
class SpriteWidget;
}  // namespace eng

namespace city {

class MyUIScrollView;
class MyPackPageScrollView;

class WeaponPageController : public eng::Comp {
    ENG_COMP(WeaponPageController, eng::Comp)

  public:
    MENUUISTATE uiType = MENUUISTATE::HANDGUNPAGE;
    eng::Ref<eng::Node> weaponPageObj;
    eng::Ref<eng::TapListener> leftBtn;
    eng::Ref<eng::TapListener> rightBtn;
    eng::Ref<eng::TweenAlpha> rightBtnAnima;
    eng::Ref<eng::TweenAlpha> leftBtnAnima;
    eng::Ref<eng::SpriteWidget> leftBtnSprite;
    eng::Ref<eng::SpriteWidget> rightBtnSprite;
    eng::Ref<MyUIScrollView> myUIScrollView;
    eng::Ref<MyPackPageScrollView> myPackPageScrollView;
    bool playEnterAnimaFlag = false;
    bool signalFlag = false;

    /// Loads the page's saved items; the base binds the arrows.
    virtual void Init();
    void OnClickLeftBtn(eng::Node* clicked);
    void OnClickRightBtn(eng::Node* clicked);

    static void reflect(eng::Reflect<WeaponPageController>& r);
    /// The base opening: shows the content and both arrows, then hides the one at an end.
    void onEnabled() override;
    void onDisabled() override;

  protected:
    /// Index and last index of the carousel or pager the arrows drive (the pager has three packs).
    int CurIndex() const;
    int MaxIndex() const;
    void ShowArrow(bool left, bool on);
    /// Stops both pulses and makes both sprites opaque.
    void SteadyArrows();
    void PulseArrow(bool left);

  private:
    bool arrowsBound_ = false;
};

}  // namespace city
