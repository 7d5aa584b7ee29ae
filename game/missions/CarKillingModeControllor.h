#pragma once
// The CARKILLING mission: knock down as many citizens as possible with the player's car before the time
// runs out. Gangsters, hostile by kind, do not count. The city keeps living meanwhile.
#include <vector>

#include "engine/core/Ref.h"
#include "game/missions/MissionModeController.h"

namespace city {

class CarKillingModeControllor : public MissionModeController {
    ENG_COMP(CarKillingModeControllor, MissionModeController)
  public:
    static constexpr float kNpcProduceTime = 2.f;  ///< pedestrian spawn interval during the run
    static constexpr float kSmokeHealth = 50.f;    ///< above this the car starts without smoke
    static constexpr int kBoardWidth = 380;

    CarKillingModeControllor() { mode = GAMEMODE::CARKILLING; }
    bool countTimeFlag = false;                ///< unread
    float restTime = 0.f;                      ///< seconds left
    float setTime = 0.f;                       ///< unread
    int killNum = 0;                           ///< the score: citizens knocked down by the car in this run
    std::vector<float> carKillingMissionTime;  ///< seconds per mission, by mission index (tuning table)
    bool failFlag = false;                     ///< the player died in this run
    bool restartFlag = false;                  ///< set by the result page's restart
    eng::Ref<VechicleController> playerCar;    ///< unread
    bool beforeGameFlag = false;
    float beforeGameCount = 0.f;
    float enterCarHealthVal = 0.f;  ///< the car's health at the start
    bool endGameFlag = false;       ///< the result page is up

    /// The result page with the kill count; time stops.
    void EndMission(bool isFail);
    /// The player's car at the record's start, the player getting in.
    void ResetPlayerCar(int index);

    void FailGame() override;
    void OnPlayerDie() override;
    static void reflect(eng::Reflect<CarKillingModeControllor>& r);
    void MyUpdate() override;
    void Reset(int index) override;
    void Exit() override;
};

}  // namespace city
