#pragma once
// The CARKILLING mission mode. A stand-in so far: it switches in and out of the mode loop and does nothing
// else.
#include <vector>

#include "game/city/GameModeController.h"

namespace city {

class CarKillingModeControllor : public GameModeController {
    ENG_COMP(CarKillingModeControllor, GameModeController)
  public:
    std::vector<float> carKillingMissionTime;  ///< seconds per mission, by mission index (tuning table)
    CarKillingModeControllor() { mode = GAMEMODE::CARKILLING; }
    bool restartFlag = false;
    int killNum = 0;  ///< kills of the running mission

    static void reflect(eng::Reflect<CarKillingModeControllor>& r);
    void MyUpdate() override;
    void Reset(int index) override;
    void Exit() override;
};

}  // namespace city
