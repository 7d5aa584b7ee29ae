#pragma once
// The control that opens (enterFlag) or closes the full-screen map. Written here as far as the HUD's
// mission entry and the back key call it; the map's opening and closing come with the maps.
#include "engine/core/Comp.h"

namespace city {

class OnClickMapEnter : public eng::Comp {
    ENG_COMP(OnClickMapEnter, eng::Comp)
  public:
    bool enterFlag = false;         ///< true opens the map, false closes it
    bool entermissionFlag = false;  ///< the close leads into a mission

    /// The control's click (and the back key in MAP).
    void OnClick(eng::Node* clicked);
    /// Opens or closes the map.
    void Execute();

    static void reflect(eng::Reflect<OnClickMapEnter>& r);
};

}  // namespace city
