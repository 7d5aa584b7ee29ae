#pragma once
// The FIGHTING mission (assassination): an arena of armed guards placed all at once; the first guard is the
// target. Its death from any cause wins, scored by the whole seconds left; the time running out or the
// player's death loses.
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/foundation/Records.h"
#include "game/missions/FightingModeInfo.h"
#include "game/missions/MissionModeController.h"

namespace city {

class AIController;

class FightingModeController : public MissionModeController {
    ENG_COMP(FightingModeController, MissionModeController)
  public:
    static constexpr float kIntervalExecuteTime = 0.5f;
    static constexpr int kBoardWidth = 360;

    FightingModeController() { mode = GAMEMODE::FIGHTING; }

    eng::Ref<FightingModeInfo> fightingModeInfo;  ///< the arena of the running mission (owned)
    std::vector<int> levelTime;                   ///< seconds per mission, by mission index (tuning table)
    float restTime = 0.f;
    bool beforeGameFlag = false;
    float beforeGameCount = 0.f;
    int killNum = 0;  ///< guards killed this run
    float intervalCount = 0.f;
    float intervalExecuteTime = kIntervalExecuteTime;
    bool failFlag = false;
    eng::Ref<AIController> targetAI;  ///< the first guard placed
    eng::Ref<AIController> tempAI;
    const AIInfo* tempInfo = nullptr;
    bool restartFlag = false;  ///< unread: a restart builds a fresh arena

    void MyUpdate() override;
    void Reset(int index) override;
    void Exit() override;
    /// Player and arena placed, the guards placed, failFlag cleared.
    void InitFightingMode();
    /// Places the guards and takes the first as the target.
    void InitAI();
    /// The timer "ResetDelay": screen revealed, HUD reset, locate label on the target.
    void ResetDelay();
    void EndMission(bool isFail);
    void SuccessMission() { EndMission(false); }
    /// A person died while FIGHTING runs: the target's death wins.
    void AIDie(AIController* ai);
    void OnPlayerDie() override;
    void FailGame() override;
    /// Every person out goes back to its pool.
    void ClearAI();

    static void reflect(eng::Reflect<FightingModeController>& r);

  protected:
    eng::Node* LateTarget() override;
};

}  // namespace city
