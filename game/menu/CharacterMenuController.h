#pragma once
// The character menu: character page, achievements and collection behind one back button. Written here as
// far as the menu root and the back key reach it.
#include "engine/core/Comp.h"
#include "game/foundation/GameEnums.h"

namespace eng {
class TapListener;
}

namespace city {

class CharacterPageController;

class CharacterMenuController : public eng::Comp {
    ENG_COMP(CharacterMenuController, eng::Comp)

  public:
    eng::Ref<eng::Node> characterMenuObj;
    eng::Ref<eng::TapListener> backBtn;
    eng::Ref<CharacterPageController> characterPage;
    /// The tab to open when the menu is next shown.
    MENUUISTATE prePage = MENUUISTATE::CHARACTERPAGE;

    /// Leaves the character menu for the start menu.
    void OnClickBackBtn(eng::Node* clicked);
    /// Recomputes the character, achievement and collection badges of the menu root.
    void CheckSignal();

    static void reflect(eng::Reflect<CharacterMenuController>& r);
};

}  // namespace city
