#pragma once
// The ROBMOTOR mission mode. A stand-in so far: it switches in and out of the mode loop and does nothing
// else.
#include "engine/core/Ref.h"
#include "game/city/GameModeController.h"

namespace city {

class VechicleController;

class RobMotorModeController : public GameModeController {
    ENG_COMP(RobMotorModeController, GameModeController)
  public:
    RobMotorModeController() { mode = GAMEMODE::ROBMOTOR; }
    bool restartFlag = false;
    eng::Ref<VechicleController> targetMotor;  ///< the motorbike to steal

    /// The rider was thrown off the target: the mission's title changes.
    void CheckTitle();

    void MyUpdate() override;
    void Reset(int index) override;
    void Exit() override;
};

}  // namespace city
