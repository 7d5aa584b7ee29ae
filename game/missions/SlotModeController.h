#pragma once
// The SLOT mission mode. A stand-in so far: it switches in and out of the mode loop and does nothing else.
#include "game/city/GameModeController.h"

namespace city {

class SlotModeController : public GameModeController {
    ENG_COMP(SlotModeController, GameModeController)
  public:
    SlotModeController() { mode = GAMEMODE::SLOT; }
    bool restartFlag = false;

    void MyUpdate() override;
    void Reset(int index) override;
    void Exit() override;
    /// The slot page's back button (and the back key in SLOT).
    void OnClickSlotBackBtn(eng::Node* clicked);
};

}  // namespace city
