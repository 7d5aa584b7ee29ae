#pragma once
// The DELIVER mission mode. A stand-in so far: it switches in and out of the mode loop and does nothing else.
#include "game/city/GameModeController.h"

namespace city {

class DeliverModeController : public GameModeController {
    ENG_COMP(DeliverModeController, GameModeController)
  public:
    DeliverModeController() { mode = GAMEMODE::DELIVER; }
    bool restartFlag = false;

    void MyUpdate() override;
    void Reset(int index) override;
    void Exit() override;
};

}  // namespace city
