#pragma once
// The DELIVER mission: reach the destination on foot or by any vehicle before the time runs out; the score
// is the whole seconds left. A time-out fails the run with score 0.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Types.h"
#include "game/missions/MissionModeController.h"

namespace city {

class DeliverModeFinishLabel;
class MiniMapController;

class DeliverModeController : public MissionModeController {
    ENG_COMP(DeliverModeController, MissionModeController)
  public:
    static constexpr int kBoardWidth = 470;

    DeliverModeController() { mode = GAMEMODE::DELIVER; }
    bool countTimeFlag = false;                    ///< unread
    float restTime = 0.f;                          ///< seconds left
    std::vector<float> setTime;                    ///< seconds per mission, by mission index (tuning table)
    eng::Ref<DeliverModeFinishLabel> finishLabel;  ///< the destination
    std::vector<eng::vec3> startPos;               ///< unread: the start comes from the mission record
    std::vector<eng::vec3> endPos;                 ///< the destination per mission
    bool failFlag = false;                         ///< the player died (in any mode; every start clears it)
    bool restartFlag = false;                      ///< set by the result page's restart
    bool failUIFlag = false;                       ///< the time-out has been reported
    eng::Ref<MiniMapController> minimapController;
    bool beforeGameFlag = false;
    float beforeGameCount = 0.f;

    /// The arrival's result page: won, score the whole seconds left.
    void Arrive();

    void FailGame() override;
    void OnPlayerDie() override;
    static void reflect(eng::Reflect<DeliverModeController>& r);
    void MyUpdate() override;
    void Reset(int index) override;
    void Exit() override;

  protected:
    eng::Node* LateTarget() override;
};

}  // namespace city
