#pragma once
// The ROBMOTOR mission mode. A stand-in so far: it switches in and out of the mode loop and does nothing
// else.
#include "game/city/GameModeController.h"

namespace city {

class RobMotorModeController : public GameModeController {
    ENG_COMP(RobMotorModeController, GameModeController)
  public:
    RobMotorModeController() { mode = GAMEMODE::ROBMOTOR; }
    bool restartFlag = false;

    void MyUpdate() override;
    void Reset(int index) override;
    void Exit() override;
};

}  // namespace city
