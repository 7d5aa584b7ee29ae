#pragma once
// The FIGHTING mission mode. A stand-in so far: it switches in and out of the mode loop and does nothing
// else.
#include <vector>

#include "game/city/GameModeController.h"

namespace city {

class AIController;

class FightingModeController : public GameModeController {
    ENG_COMP(FightingModeController, GameModeController)
  public:
    std::vector<int> levelTime;  ///< seconds per mission, by mission index (tuning table)
    FightingModeController() { mode = GAMEMODE::FIGHTING; }
    bool restartFlag = false;
    int killNum = 0;  ///< kills of the running mission
    /// A person of the mission died.
    void AIDie(AIController* ai);

    static void reflect(eng::Reflect<FightingModeController>& r);
    void MyUpdate() override;
    void Reset(int index) override;
    void Exit() override;
};

}  // namespace city
