#pragma once
// The DELIVER mission mode. A stand-in so far: it switches in and out of the mode loop and does nothing else.
#include <vector>

#include "game/city/GameModeController.h"

namespace city {

class DeliverModeController : public GameModeController {
    ENG_COMP(DeliverModeController, GameModeController)
  public:
    std::vector<float> setTime;  ///< seconds per mission, by mission index (tuning table)
    DeliverModeController() { mode = GAMEMODE::DELIVER; }
    bool restartFlag = false;

    static void reflect(eng::Reflect<DeliverModeController>& r);
    void MyUpdate() override;
    void Reset(int index) override;
    void Exit() override;
};

}  // namespace city
