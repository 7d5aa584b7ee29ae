#pragma once
// The SURVIVAL mission: an arena made for the mission, the player in its middle with the hand gun, and
// groups of gangsters sent at him wave after wave along the arena's attack paths. Won one second after the
// last of the last group dies, scored by the whole seconds used; lost by dying.
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/foundation/Records.h"
#include "game/missions/MissionModeController.h"
#include "game/missions/SurvivalModeInfo.h"

namespace city {

class AIController;

class SurvivalModeController : public MissionModeController {
    ENG_COMP(SurvivalModeController, MissionModeController)
  public:
    static constexpr float kGenInterval = 1.5f;
    static constexpr float kIntervalExecuteTime = 0.5f;
    static constexpr float kEndTimeDelay = 1.f;
    static constexpr int kBoardWidth = 360;

    SurvivalModeController() { mode = GAMEMODE::SURVIVAL; }

    eng::Ref<eng::Node> testPlayerMode0;  ///< the arena of the running mission
    float waveInterval = -1.f;            ///< delay before the next wave; −1 once the group is out
    float countTime = 0.f;                ///< time waited for the next wave
    eng::Ref<SurvivalModeInfo> info;      ///< the arena's data
    int curGroupNum = 0, curWaveNum = 0;
    bool genAIFlag = false;            ///< a wave is spawning
    int genNumCount = 0;               ///< entries of the current wave spawned so far
    bool NoAILeftFlag = false;         ///< the last group is cleared; the end is pending
    float genInterval = kGenInterval;  ///< seconds between two spawn steps of a wave
    float countGenInterval = 0.f;
    int killNum = 0;      ///< kills of the running mission (not the score)
    float useTime = 0.f;  ///< seconds used: the score
    bool beforeGameFlag = false;
    float beforeGameCount = 0.f;
    bool genDoneFlag = false;  ///< unread
    float intervalCount = 0.f;
    float intervalExecuteTime = kIntervalExecuteTime;  ///< the auto-targeting period
    bool failFlag = false;                             ///< the player died
    float countEndTime = 0.f;
    float endTimeDelay = kEndTimeDelay;  ///< between clearing the last group and the result page
    bool endShowFlag = false;            ///< the result page has been asked for
    eng::Ref<AIController> tempAI;
    const AIInfo* tempInfo = nullptr;
    int randomNum = 0, preRandomNum = 0;  ///< the spawn point chosen now and the one before
    bool restartFlag = false;

    void MyUpdate() override;
    void Reset(int index) override;
    void Exit() override;
    /// Places the player and resets the wave machine to the first wave of the first group.
    void InitSurvivalMode();
    /// The timer "ResetDelay": screen revealed, HUD reset.
    void ResetDelay();
    /// The current group is cleared: the next one starts, or the end is pending.
    void GroupDone();
    /// A person of the mission died (called after its kill was counted, while it is still listed out).
    void AIDie();
    void EndMission(bool isFail);
    void SuccessMission() { EndMission(false); }
    void OnPlayerDie() override;
    void FailGame() override;
    /// Every person out goes back to its pool.
    void ClearAI();

    /// Gives a mission person the stats row of (type, level): health, the shared gun record of its weapon
    /// with the row's damage, interval and accuracy, police flag cleared, weapon flags and drops. False
    /// (nothing changed) when there is no such row.
    static bool SetStats(AIController* ai, NPCTYPE type, int level);
    /// Takes every person of the pool's list back (a mission's clean-up), one by one until none is out.
    static void RecycleEveryAI();

    static void reflect(eng::Reflect<SurvivalModeController>& r);

  private:
    void SpawnEntry(const WaveAIList& e);
    int GroupCount() const;
    void ShowWaveText(const std::string& text, bool waveLabel) const;
};

}  // namespace city
