#pragma once
// The ROBMOTOR mission (motorbike robbery): a guarded arena holds the target motorbike; the player rides it
// into the destination before the time runs out, scored by the whole seconds left. The city keeps living
// around him. A restart keeps the arena and the bike and puts them back.
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "game/foundation/Records.h"
#include "game/missions/FightingModeInfo.h"
#include "game/missions/MissionModeController.h"

namespace city {

class AIController;
class MiniMapController;
class VechicleController;

class RobMotorModeController : public MissionModeController {
    ENG_COMP(RobMotorModeController, MissionModeController)
  public:
    static constexpr float kIntervalExecuteTime = 0.5f;
    static constexpr float kCheckTitleDelay = 2.6f;
    static constexpr int kBoardWidth = 550;
    static constexpr const char* kTargetMotorPath = "RobMotorMode/TargetMotor";
    static constexpr const char* kTitle = "Rob the motorcycle and escape to the destination";

    RobMotorModeController() { mode = GAMEMODE::ROBMOTOR; }

    eng::Ref<FightingModeInfo> fightingModeInfo;  ///< the arena of the running mission (owned)
    std::vector<int> levelTime;                   ///< seconds per mission (set by hand)
    float restTime = 0.f;
    bool beforeGameFlag = false;
    float beforeGameCount = 0.f;
    int killNum = 0;  ///< reset, never counted
    float intervalCount = 0.f;
    float intervalExecuteTime = kIntervalExecuteTime;
    bool failFlag = false;
    eng::Ref<AIController> tempAI;
    const AIInfo* tempInfo = nullptr;
    eng::Ref<VechicleController> targetMotor;       ///< the motorbike to steal (owned)
    eng::Ref<eng::Node> finishLabel;                ///< the destination, with its RobMotorFinishCollider
    eng::Ref<MiniMapController> minimapController;  ///< shows the destination
    int taskIndex = 0;
    bool restartFlag = false;  ///< set by the result page's restart: keep the arena and the bike

    void MyUpdate() override;
    void Reset(int index) override;
    void Exit() override;
    void InitFightingMode();
    /// Places the guards (no target among them).
    void InitAI();
    /// The timer "ResetDelay": screen revealed, HUD reset, locate label on the bike.
    void ResetDelay();
    void EndMission(bool isFail);
    void SuccessMission() { EndMission(false); }
    void OnPlayerDie() override;
    void FailGame() override;
    void ClearAI();
    /// The get-on button was used or the rider was thrown: the title is checked 2.6 s later.
    void CheckTitle();
    /// The timer "DelayCheckTitle": on the target bike the destination is shown, else the bike; only while
    /// this mode runs and the bike exists.
    void DelayCheckTitle();

    static void reflect(eng::Reflect<RobMotorModeController>& r);

  protected:
    eng::Node* LateTarget() override;

  private:
    void OnGetOnCarBtn(eng::Node* btn);
    void BindButton(bool on);
    void DropArena();

    eng::Ref<eng::Node> boundBtn_;
};

}  // namespace city
