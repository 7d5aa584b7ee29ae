#pragma once
// The character menu: the player's model turned by dragging, and three tabs (clothes, achievements,
// collection) behind one back button, keeping one page-stack entry; the tab badges.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/math/Types.h"
#include "game/foundation/GameEnums.h"

namespace eng {
class CheckToggle;
class TapListener;
}  // namespace eng

namespace city {

class AchievementPageController;
class CharacterPageController;
class CharacterPageRoot;
class CollectingPageController;

class CharacterMenuController : public eng::Comp {
    ENG_COMP(CharacterMenuController, eng::Comp)

  public:
    eng::Ref<eng::Node> characterMenuObj;
    eng::Ref<eng::TapListener> backBtn;
    eng::Ref<eng::TapListener> characterBtn;
    eng::Ref<eng::TapListener> achievementBtn;
    eng::Ref<eng::TapListener> collectingBtn;
    std::vector<eng::Ref<eng::CheckToggle>> bottomLineUIBtn;
    eng::Ref<eng::Node> bottomLine;
    eng::Ref<eng::Node> topLine;
    eng::Ref<eng::Node> characterPageRoot;
    eng::Ref<eng::Node> defaultPage;
    /// The tab to open when the menu is next shown (the last tab shown).
    MENUUISTATE prePage = MENUUISTATE::CHARACTERPAGE;
    eng::Ref<CharacterPageRoot> prePageController;
    eng::Ref<CharacterPageRoot> curPageController;
    eng::Ref<CharacterPageController> characterPageController;
    eng::Ref<AchievementPageController> achievementPageController;
    eng::Ref<CollectingPageController> collectingPageController;
    /// Tabs and back accept taps.
    bool enableBtnFlag = false;
    /// Back accepts taps (1.1 s after opening).
    bool backEnableFlag = false;
    bool tempDisableFlag = false;
    eng::Ref<eng::Node> achievementBtnSignal;
    eng::Ref<eng::Node> collectingBtnSignal;
    eng::Ref<eng::TapListener> dragPlayerBtn;
    eng::Ref<eng::Node> player;
    eng::Ref<eng::Node> downPlane;
    float rotateSpeed = 0.f;

    void OnClickCharacterBtn(eng::Node* clicked);
    void OnClickAchievementBtn(eng::Node* clicked);
    void OnClickCollectingBtn(eng::Node* clicked);
    /// Leaves the character menu for the start menu.
    void OnClickBackBtn(eng::Node* clicked);
    /// Turns the model: a drag to the right lowers the yaw by half a degree per unit.
    void OnDragDragPlayerBtn(eng::Node* clicked, eng::vec2 delta);
    /// Recomputes the character, achievement and collection badges of the menu root.
    void CheckSignal();
    /// Shows the two tab badges from the root's flags.
    void CheckUISignal();
    /// Binds the buttons and the drag.
    void Init();
    void EnableBack();
    void EnableBtn();
    void TempDisableBtn();
    void TempEnableBtn();
    void DisablePrePage();
    /// Hides the three pages.
    void DisActiveController();

    static void reflect(eng::Reflect<CharacterMenuController>& r);
    void onStart() override;
    void onEnabled() override;
    void onDisabled() override;
    void onLateFrame() override;

  private:
    void SwitchTab(MENUUISTATE s, CharacterPageRoot* page);
    bool bound_ = false;
};

}  // namespace city
