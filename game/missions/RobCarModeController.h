#pragma once
// The ROBCAR mission mode. A stand-in so far: it switches in and out of the mode loop and does nothing else.
#include "game/city/GameModeController.h"

namespace city {

class RobCarModeController : public GameModeController {
    ENG_COMP(RobCarModeController, GameModeController)
  public:
    RobCarModeController() { mode = GAMEMODE::ROBCAR; }
    bool restartFlag = false;

    void MyUpdate() override;
    void Reset(int index) override;
    void Exit() override;
    /// Re-shows the robbery's own widgets after a HUD layout reset.
    void ResetUI();
};

}  // namespace city
