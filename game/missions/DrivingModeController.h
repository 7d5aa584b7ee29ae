#pragma once
// The DRIVING0 mission mode. A stand-in so far: it switches in and out of the mode loop and does nothing
// else.
#include <vector>

#include "game/city/GameModeController.h"

namespace city {

class DrivingModeController : public GameModeController {
    ENG_COMP(DrivingModeController, GameModeController)
  public:
    std::vector<float> startSetTime;  ///< seconds per mission, by mission index (tuning table)
    DrivingModeController() { mode = GAMEMODE::DRIVING0; }
    bool restartFlag = false;

    static void reflect(eng::Reflect<DrivingModeController>& r);
    void MyUpdate() override;
    void Reset(int index) override;
    void Exit() override;
};

}  // namespace city
