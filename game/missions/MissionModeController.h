#pragma once
// What every mission mode shares: the death hooks bound on the first frame, the 4.5-s countdown on the task
// board with the lock it holds, the running timer, the result page under the HUD's root, the placement at the
// mission's exit, and the run's "ended" latch. The latch is cleared when a run starts and set by whichever
// end comes first; every later end path of the same run does nothing, so a run never shows two result pages.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/city/GameModeController.h"
#include "game/foundation/Records.h"

namespace eng {
class Node;
struct TriggerHit;
}  // namespace eng

namespace city {

class AIController;
class FightingModeInfo;
class GameUIController;
class PlayerController;
class TaskBoardController;
class TaskEndUIController;
class VechicleController;

class MissionModeController : public GameModeController {
    ENG_COMP(MissionModeController, GameModeController)
  public:
    static constexpr float kCountdownTime = 4.5f;
    static constexpr float kLateInvokeDelay = 0.5f;
    static constexpr float kEndDelay = 0.1f;  ///< arrival to result page
    static constexpr const char* kResultPagePath = "UI/TaskEndUI";

    /// What the countdown holds until it ends.
    enum class CountdownLock { NONE, MOVE, CAR_BUTTONS };

    /// The resetSence hook: the failed result page of a death, while this mode is current.
    virtual void FailGame() {}
    /// The onPlayerDie hook: marks the run failed.
    virtual void OnPlayerDie() {}
    /// Called by name 0.5 s after the start: fade in, HUD reset, the locate label on LateTarget().
    virtual void LateInvoke();

    bool RunEnded() const override { return ended_; }
    /// True while this component is the mode loop's current mode.
    bool IsCurrent() const;
    /// Result pages put up by this mode since it was created (one per run when the latch holds).
    int resultPages() const { return resultPages_; }
    /// The failed flag and score last handed to a result page.
    bool lastResultFail() const { return lastFail_; }
    int lastResultScore() const { return lastScore_; }

    /// The collect effect's flash (a checkpoint or gate passed).
    static void PlayCollectEffect();
    /// True when the collider of a trigger hit is on the layer "Player", or "PlayerCar" when cars count.
    static bool HitByPlayer(const eng::TriggerHit& hit, bool carsCount = true);

    static void reflect(eng::Reflect<MissionModeController>& r);
    void onStart() override;
    void onDestroyed() override;

  protected:
    /// A new run: the latch is open again.
    void BeginRun() { ended_ = false; }
    /// The result page for this run, once: false (and nothing shown) when the run has already ended.
    /// The page goes under the HUD's uiRoot, the controls are hidden and time stops.
    bool ShowResultPage(bool isFail, int score);
    /// Starts the countdown and sets the lock it holds.
    void StartCountdown(bool& flag, float& count, CountdownLock lock);
    /// One frame of the countdown; true while it ran this frame (the timer waits for the next frame).
    bool StepCountdown(bool& flag, float& count, CountdownLock lock);
    /// Clears the countdown flag and releases its lock (a run left during its countdown).
    void ReleaseCountdownLock(bool& flag, CountdownLock lock);
    /// Entry index of a per-mission time list; 0 with one log line when the list is too short.
    static float MissionTime(const std::vector<float>& list, int index, const char* listName);
    /// One frame of the running timer: while time is left it drops and the board shows it.
    void StepTimer(float& restTime);
    /// The board for a new run: shown, digits hidden, its text and width, the route line cleared, 0:00.
    void PrepareBoard(const std::string& text, int width);
    /// The board hidden and the HUD's timer flag cleared.
    void HideBoard();
    /// The free roam's frame (traffic and pedestrians keep coming).
    void RunFreeRoam();
    /// The player out of any vehicle: door closed, control released, camera back, on foot.
    void TakePlayerOutOfCar();
    /// The player at the mission's exit point.
    void PlacePlayerAtExit();
    /// The record of the running mission: the HUD's, else the registry's entry for (mode, index).
    const TaskInfo* RunInfo() const;
    /// The player's own vehicle, or none.
    static VechicleController* PlayerCar();
    /// Seats the player in car at pose: car placed and woken, its driver stopped, the broken-car model
    /// hidden when it is this car's, the player walking in from the get-on point, the camera along the car.
    void SeatPlayerIn(VechicleController* car, eng::vec3 pos, eng::vec3 angles);
    /// The collect effect taken from the pool and carried by the car.
    static void AttachCollectEffect(VechicleController* car);
    /// Where LateInvoke points the locate label, or none.
    virtual eng::Node* LateTarget() { return nullptr; }

    // Arena missions (survival, assassination, motorbike robbery).
    /// Spawns the arena template at path with its Info (FightingModeInfo or SurvivalModeInfo) on the root
    /// and checks it; a missing template, a root without Info or a failed check is logged naming the path,
    /// the arena destroyed, and none returned.
    template <class Info>
    Info* SpawnArena(const std::string& path);
    /// The arena shown where it was authored (at the origin).
    static void ShowArena(eng::Node* arena);
    /// The arena hidden and destroyed at the end of the frame; none is fine.
    void DropArena(eng::Node* arena);
    /// An arena run's player: fire targets cleared, revived, located again on the virtual map.
    static void ReadyPlayerForArena();
    /// The player's fire target and the one he would take next both cleared.
    static void ClearPlayerFireTargets();
    /// An arena run's frame: every interval the on-foot player with no target gets the city's nearest one.
    static void StepPreFireTarget(float& intervalCount, float interval, float dt);
    /// Places every guard of info's groups (the first wave of each) at its group's patrol point, armed
    /// with its stats row and IDLE or WALK; returns the first one placed, or none. A guard that cannot be
    /// placed is skipped with a log line.
    static AIController* PlaceGuards(const FightingModeInfo& info);

    int runIndex = 0;  ///< the mission index of the running (or last) run

  private:
    void OnPlayerDieHook() { OnPlayerDie(); }
    void FailGameHook() { FailGame(); }

    eng::Ref<PlayerController> hooked_;
    bool ended_ = false;
    int resultPages_ = 0;
    bool lastFail_ = false;
    int lastScore_ = 0;
};

}  // namespace city
