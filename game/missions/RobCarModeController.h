#pragma once
// The ROBCAR mission (car robbery): a picture shows one of the five traffic kinds; the player steals a car
// of that kind from the street and drives it into the destination before the time runs out, scored by the
// whole seconds left. A new player's first run is a tutorial on a fixed street, with no count and no timer.
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"
#include "game/missions/MissionModeController.h"
#include "game/missions/RobCarUIRoot.h"

namespace city {

class MiniMapController;
class VechicleController;

class RobCarModeController : public MissionModeController {
    ENG_COMP(RobCarModeController, MissionModeController)
  public:
    static constexpr float kCheckTitleDelay = 1.2f;
    static constexpr int kBoardWidth = 470;
    static constexpr int kTutorialKind = 3;  ///< the tutorial always asks for the sports car
    static constexpr const char* kOverlayPath = "UI/robCarUI";
    static constexpr const char* kTutorialPref = "RobCarTutorial";
    static constexpr const char* kRobText = "Rob the vehicle that shown in the picture";
    static constexpr const char* kDriveText = "Drive the vehicle to the  destination";

    RobCarModeController() { mode = GAMEMODE::ROBCAR; }

    std::vector<float> setTime;        ///< seconds per mission, by mission index (tuning table)
    std::vector<eng::vec3> endPos;     ///< destination per mission
    std::vector<int> targetCarMaxNum;  ///< per mission: cars of the target kind the traffic may hold at once
    eng::Ref<eng::Node> finishLabel;   ///< the destination, with its RobCarModeFinishCollider
    eng::Ref<MiniMapController> minimapController;
    float restTime = 0.f;
    bool beforeGameFlag = false;
    float beforeGameCount = 0.f;
    bool failFlag = false;    ///< the run is lost (death or time-out)
    bool failUIFlag = false;  ///< the time-out page has been opened
    bool restartFlag = false;
    int targetCarType = 0;            ///< the CARTYPE to steal, 0 to 4
    eng::Ref<RobCarUIRoot> robCarUI;  ///< the overlay (owned)
    int taskIndex = 0;
    bool robCarTutorialFlag = false;  ///< this run is the tutorial (scene value for a returning player)
    int robCarTutorialState = 0;      ///< 0 walk to the street, 1 find the car, 2 in a car
    bool leftFlag = false;            ///< side of the last hand hint
    // The tutorial street: a road of the road list, driven from one point to the next, and the two cars
    // placed on it (scene data: the street belongs to the city).
    int tutorialRoadIndex = 1;
    int tutorialFromPoint = 3, tutorialToPoint = 2, tutorialLane = 0;
    std::vector<eng::vec3> tutorialCarPos;
    std::vector<int> tutorialCarKind;
    eng::vec3 tutorialParkPos{500.f, 0.f, 500.f};  ///< the player's own car is kept away meanwhile

    void MyUpdate() override;
    void Reset(int index) override;
    void Exit() override;
    void LateInvoke() override;
    /// Lays out the overlay for the current step (the HUD calls it from its reset).
    void ResetUI();
    /// The get-on button was used: the car is checked 1.2 s later.
    void CheckTitle();
    /// The timer "DelayCheckTitle": the right kind shows the destination, anything else the picture; only
    /// while this mode runs and its overlay exists.
    void DelayCheckTitle();
    /// The tutorial's street trigger was reached: the two cars placed, step 1.
    void OnEnterCar();
    /// The tutorial's hand hint toward the locate label at a screen edge.
    void CheckTargetPos();
    void OnPlayerDie() override;
    void FailGame() override;
    /// The finish reached in the right kind: the winning page (score 1 and the tutorial done, in the
    /// tutorial).
    void WinMission();

    static void reflect(eng::Reflect<RobCarModeController>& r);

  private:
    void OnGetOnCarBtn(eng::Node* btn);
    void BindButton(bool on);
    void TutorialText(const std::string& text, int width, int height);
    void HideOverlay();
    void PlaceTutorialCar(int kind, eng::vec3 pos);
    VechicleController* Ridden() const;

    eng::Ref<eng::Node> boundBtn_;
    eng::Ref<VechicleController> parkedCar_;  // the own car sent away by the tutorial
};

}  // namespace city
