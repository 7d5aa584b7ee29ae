#pragma once
// The SKILLDRIVING mission mode. A stand-in so far: it switches in and out of the mode loop and does nothing
// else.
#include "game/city/GameModeController.h"

namespace city {

class SkillDrivingMode : public GameModeController {
    ENG_COMP(SkillDrivingMode, GameModeController)
  public:
    SkillDrivingMode() { mode = GAMEMODE::SKILLDRIVING; }
    bool restartFlag = false;

    void MyUpdate() override;
    void Reset(int index) override;
    void Exit() override;
    /// Puts the player's car back at the last gate passed.
    void ResetPlayerCarPos();
};

}  // namespace city
