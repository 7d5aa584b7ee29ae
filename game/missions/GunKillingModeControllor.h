#pragma once
// The GUNKILLING mission mode. A stand-in so far: it switches in and out of the mode loop and does nothing
// else.
#include <vector>

#include "game/city/GameModeController.h"

namespace city {

class GunKillingModeControllor : public GameModeController {
    ENG_COMP(GunKillingModeControllor, GameModeController)
  public:
    std::vector<float> gunKillingMissionTime;  ///< seconds per mission, by mission index (tuning table)
    GunKillingModeControllor() { mode = GAMEMODE::GUNKILLING; }
    bool restartFlag = false;
    int killNum = 0;  ///< kills of the running mission

    static void reflect(eng::Reflect<GunKillingModeControllor>& r);
    void MyUpdate() override;
    void Reset(int index) override;
    void Exit() override;
};

}  // namespace city
