#pragma once
// The SLOT mission: no briefing, count or result page. The camera goes to the machine, the HUD gives way to
// the slot page and the currency bar, and the player bets cash on spins; a winning spin pays the bet times
// the pattern's multiplier. Leaving (never while the reels spin) returns to free roam where he stood.
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/physics/RayHit.h"
#include "game/city/GameModeController.h"

namespace city {

class CamChangeRoot;
class SlotController;
class SlotUIController;

class SlotModeController : public GameModeController {
    ENG_COMP(SlotModeController, GameModeController)
  public:
    static constexpr float kCamTime = 0.5f;
    static constexpr float kLeverDelay = 0.15f;
    static constexpr float kTouchReach = 5.f;
    static constexpr const char* kPagePath = "UI/SlotUI";

    SlotModeController() { mode = GAMEMODE::SLOT; }
    bool restartFlag = false;
    eng::Ref<SlotController> slot;      ///< the machine of the slot label entered
    eng::Ref<CamChangeRoot> cam;        ///< moves the camera between roots
    eng::Ref<eng::Node> slotActiveObj;  ///< unread: the machine's own is used
    eng::Ref<eng::Node> miniMap;        ///< hidden while playing
    eng::RayHit hitRay;                 ///< the last touch-ray hit
    eng::LayerMask hitLayer;            ///< what the touch ray meets
    eng::Ref<eng::Node> slotBackBtn;    ///< unread
    eng::Ref<eng::Node> slotUIRoot;     ///< parent of the slot page
    eng::Ref<eng::Node> priseLine, betLine;
    int currentIncomeVal = 0;  ///< net cash of this visit
    std::vector<int> betPriseArray;
    int betPrise = 0;
    std::vector<float> winPriseArray;  ///< multiplier of each winning pattern 0..8
    eng::Ref<SlotUIController> slotUIController;
    std::vector<float> betLinePos, priseLinePos;  ///< unread

    void MyUpdate() override;
    void Reset(int index) override;
    void Exit() override;
    void SetBetLine(int lineIndex);
    void SetWinPriseLine(int lineIndex);
    /// A spin: the cash test, the charge and the reels; never twice for one pull (also the lever's timer).
    void PlaySLot();
    /// The machine's reels stopped: the payout of a winning spin.
    void WinPrise();
    void OnClickBetBtn1(eng::Node* clicked);
    void OnClickBetBtn2(eng::Node* clicked);
    void OnClickBetBtn3(eng::Node* clicked);
    void OnClickPlayBtn(eng::Node* clicked);
    /// The slot page's back button (and the back key in SLOT).
    void OnClickSlotBackBtn(eng::Node* clicked);
    /// The machine object the name of a touched collider names, handled as a tap on it.
    void OnMachineTouched(const std::string& name);

    static void reflect(eng::Reflect<SlotModeController>& r);

  private:
    void Bet(int row, eng::Node* machineBtn);
    void Leave();
    void ShowPlayer(bool on);
    bool Spinning() const;

    eng::Ref<SlotController> hooked_;  // the machine whose playDone this visit listens to
};

}  // namespace city
