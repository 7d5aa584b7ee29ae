#pragma once
// The menu's one-time store tour after the first stars: a dark backdrop with the one control to use next
// lifted above it, a finger and a line of text. Buy a second copy of the first hand gun (only when exactly
// one is owned), upgrade it, go back to the start menu and press START.
#include <string>
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"

namespace eng {
class ClipPanel;
class TapListener;
class TextWidget;
class SpriteWidget;
}  // namespace eng

namespace city {

class HandGunPageController;

enum class MENUTUTORIALSTATE {
    PRE_UPGRADE = 0,
    UPGRADE = 1,
    PRE_BACKTOMAIN = 2,
    BACKTOMAIN = 3,
    PRE_BACKTOGAME = 4,
    BACKTOGAME = 5,
    DONE = 6,
    PRE_BUY = 7,
    BUY = 8,
};

class MenuSenceTutorialController : public eng::Comp {
    ENG_COMP(MenuSenceTutorialController, eng::Comp)
  public:
    eng::Ref<eng::Node> blackBack;
    eng::Ref<eng::Node> rootPannel;
    eng::Ref<eng::Node> hightLightRootPanel;          ///< carries the ClipPanel drawn above the backdrop
    std::vector<eng::Ref<eng::ClipPanel>> prePannel;  ///< per lifted widget, the panel it drew in
    std::vector<eng::Ref<eng::Node>> preTransfrom;    ///< per lifted widget, its parent before the lift
    std::vector<eng::Ref<eng::Node>> highLightObjList;
    MENUTUTORIALSTATE curState = MENUTUTORIALSTATE::PRE_UPGRADE;
    MENUTUTORIALSTATE nextState = MENUTUTORIALSTATE::UPGRADE;
    eng::Ref<eng::TextWidget> disWorld;
    eng::Ref<eng::TapListener> preBtn;
    eng::Ref<eng::Node> fingerRootObj;
    eng::Ref<eng::TextWidget> playBtnLabel;
    eng::Ref<eng::SpriteWidget> playBtnPic;

    /// The step of the current state; the PRE_ states wait for the menus' opening animations.
    void CheckState();
    void CheckPreBuyState();
    void CheckPreUpgradeState();
    void PreBackToGameStateCheck();
    void OnEnterBuyState();
    void OnEnterUpgradeState();
    void OnEnterBackToMainState();
    void OnEnterBackToGameState();
    /// Remembers a widget's panel and parent and lists it for the lift.
    void OnAddHighLightObj(eng::Node* widget);
    /// Lifts every listed widget under hightLightRootPanel, keeping its place on screen.
    void OnEnableHightLightObj();
    /// Puts every listed widget back under its own parent (and so in its own panel); empties the lists.
    void OnDisableHighLightObj();
    /// The highlighted button was clicked: back to the menu, on to the next step.
    void OnChangeState(eng::Node* obj);
    /// START was clicked in BACKTOGAME.
    void OnClickDoneBtn(eng::Node* obj);

    static void reflect(eng::Reflect<MenuSenceTutorialController>& r);
    void onStart() override;
    void onFrame() override;

  private:
    HandGunPageController* HandGunPage() const;
    void Show(const std::string& text, eng::Node* pointAt);
    void BindTo(eng::TapListener* b, void (MenuSenceTutorialController::*fn)(eng::Node*));
};

}  // namespace city

ENG_ENUM(city::MENUTUTORIALSTATE, {city::MENUTUTORIALSTATE::PRE_UPGRADE, "PRE_UPGRADE"},
         {city::MENUTUTORIALSTATE::UPGRADE, "UPGRADE"},
         {city::MENUTUTORIALSTATE::PRE_BACKTOMAIN, "PRE_BACKTOMAIN"},
         {city::MENUTUTORIALSTATE::BACKTOMAIN, "BACKTOMAIN"},
         {city::MENUTUTORIALSTATE::PRE_BACKTOGAME, "PRE_BACKTOGAME"},
         {city::MENUTUTORIALSTATE::BACKTOGAME, "BACKTOGAME"}, {city::MENUTUTORIALSTATE::DONE, "DONE"},
         {city::MENUTUTORIALSTATE::PRE_BUY, "PRE_BUY"}, {city::MENUTUTORIALSTATE::BUY, "BUY"})
