#pragma once
// The base of the character menu's three tab pages: the page's state and its content object, shown while
// the page is enabled.
#include "engine/core/Comp.h"
#include "game/foundation/GameEnums.h"

namespace city {

class CharacterPageRoot : public eng::Comp {
    ENG_COMP(CharacterPageRoot, eng::Comp)

  public:
    MENUUISTATE uiType = MENUUISTATE::CHARACTERPAGE;
    eng::Ref<eng::Node> pageRoot;

    static void reflect(eng::Reflect<CharacterPageRoot>& r);
    void onEnabled() override;
    void onDisabled() override;
};

}  // namespace city
