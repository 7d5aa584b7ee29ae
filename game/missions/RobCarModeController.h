#pragma once
// The ROBCAR mission mode. A stand-in so far: it switches in and out of the mode loop, and holds the target
// kind and the per-task caps the traffic reads while it runs.
#include <vector>

#include "game/city/GameModeController.h"

namespace city {

class RobCarModeController : public GameModeController {
    ENG_COMP(RobCarModeController, GameModeController)
  public:
    std::vector<float> setTime;  ///< seconds per mission, by mission index (tuning table)
    RobCarModeController() { mode = GAMEMODE::ROBCAR; }
    bool restartFlag = false;
    std::vector<int>
        targetCarMaxNum;    ///< per task index: cars of the target kind the traffic may hold at once
    int targetCarType = 0;  ///< the CARTYPE to steal, 0 to 4

    static void reflect(eng::Reflect<RobCarModeController>& r);
    void MyUpdate() override;
    void Reset(int index) override;
    void Exit() override;
    /// Re-shows the robbery's own widgets after a HUD layout reset.
    void ResetUI();
};

}  // namespace city
