#pragma once
// The player's animation: aiming, punch combos. Only the flags the targeting reads and writes are here so
// far.
#include "engine/core/Comp.h"

namespace city {

enum class FIGHTCOMBOSTATE { LEFTPUNCH = 0, RIGHTPUNCH = 1, LEFTKICK = 2, RIGHTKICK = 3, NONE = 4 };

class PlayerAnimationCtl : public eng::Comp {
    ENG_COMP(PlayerAnimationCtl, eng::Comp)
  public:
    bool needToAimFlag = false;  ///< the gun is raised to aim
    bool fightFlag = false;
    bool comboFlag = false;
    FIGHTCOMBOSTATE comboState = FIGHTCOMBOSTATE::NONE;

    /// Raises (true) or lowers the gun to aim.
    void OnChangeAimState(bool aim);

    static void reflect(eng::Reflect<PlayerAnimationCtl>& r);
};

}  // namespace city
