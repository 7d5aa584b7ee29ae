#pragma once
// The SKILLDRIVING mission mode. A stand-in so far: it switches in and out of the mode loop and does nothing
// else.
#include <vector>

#include "game/city/GameModeController.h"

namespace city {

class SkillDrivingMode : public GameModeController {
    ENG_COMP(SkillDrivingMode, GameModeController)
  public:
    std::vector<float> skillDrivingMissionTime;  ///< seconds per mission, by mission index (tuning table)
    SkillDrivingMode() { mode = GAMEMODE::SKILLDRIVING; }
    bool restartFlag = false;

    static void reflect(eng::Reflect<SkillDrivingMode>& r);
    void MyUpdate() override;
    void Reset(int index) override;
    void Exit() override;
    /// Puts the player's car back at the last gate passed.
    void ResetPlayerCarPos();
};

}  // namespace city
