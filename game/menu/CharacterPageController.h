#pragma once
// The character page of the character menu: the outfits. Written here as far as the menu root's start-up
// calls it.
#include "engine/core/Comp.h"

namespace city {

class CharacterPageController : public eng::Comp {
    ENG_COMP(CharacterPageController, eng::Comp)

  public:
    /// Dresses the menu's player model in outfit index.
    void SetCloth(int index);
    /// Loads the owned-outfit flags.
    void InitClothData();

    /// The outfit last put on (tests read it).
    int shownCloth = -1;
};

}  // namespace city
