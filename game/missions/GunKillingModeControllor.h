#pragma once
// The GUNKILLING mission: kill as many people as possible with the hand gun before the time runs out. The
// city keeps living meanwhile; every NPC that dies while the mode is current counts, whatever killed it.
#include <vector>

#include "game/missions/MissionModeController.h"

namespace city {

class GunKillingModeControllor : public MissionModeController {
    ENG_COMP(GunKillingModeControllor, MissionModeController)
  public:
    static constexpr float kNpcProduceTime = 2.f;  ///< pedestrian spawn interval during the run
    static constexpr int kBoardWidth = 380;

    GunKillingModeControllor() { mode = GAMEMODE::GUNKILLING; }
    bool countTimeFlag = false;                ///< unread
    float restTime = 0.f;                      ///< seconds left
    float setTime = 0.f;                       ///< unread
    int killNum = 0;                           ///< the score: people killed in this run
    std::vector<float> gunKillingMissionTime;  ///< seconds per mission, by mission index (tuning table)
    bool failFlag = false;                     ///< the player died in this run
    bool restartFlag = false;                  ///< set by the result page's restart; nothing here skips on it
    bool beforeGameFlag = false;               ///< the countdown runs
    float beforeGameCount = 0.f;               ///< countdown seconds left

    /// The result page with the kill count; time stops.
    void EndMission(bool isFail);

    void FailGame() override;
    void OnPlayerDie() override;
    static void reflect(eng::Reflect<GunKillingModeControllor>& r);
    void MyUpdate() override;
    void Reset(int index) override;
    void Exit() override;
};

}  // namespace city
