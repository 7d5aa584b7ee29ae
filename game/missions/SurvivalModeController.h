#pragma once
// The SURVIVAL mission mode. A stand-in so far: it switches in and out of the mode loop and does nothing
// else.
#include "engine/core/Ref.h"
#include "game/city/GameModeController.h"
#include "game/missions/SurvivalModeInfo.h"

namespace city {

class SurvivalModeController : public GameModeController {
    ENG_COMP(SurvivalModeController, GameModeController)
  public:
    SurvivalModeController() { mode = GAMEMODE::SURVIVAL; }
    bool restartFlag = false;
    int killNum = 0;  ///< kills of the running mission
    /// A person of the mission died.
    void AIDie();
    eng::Ref<SurvivalModeInfo> info;  ///< the arena of the mission running

    void MyUpdate() override;
    void Reset(int index) override;
    void Exit() override;
};

}  // namespace city
