#pragma once
// The SURVIVAL mission mode. A stand-in so far: it switches in and out of the mode loop and does nothing
// else.
#include "game/city/GameModeController.h"

namespace city {

class SurvivalModeController : public GameModeController {
    ENG_COMP(SurvivalModeController, GameModeController)
  public:
    SurvivalModeController() { mode = GAMEMODE::SURVIVAL; }
    bool restartFlag = false;

    void MyUpdate() override;
    void Reset(int index) override;
    void Exit() override;
};

}  // namespace city
