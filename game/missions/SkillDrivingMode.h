#pragma once
// The SKILLDRIVING mission: a track is made for the mission and the player drives through its gates in
// order into its final object before the time runs out; the score is the whole seconds left. A motorbike
// owner drives a temporary copy of his last car. The city is not populated meanwhile.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Types.h"
#include "game/missions/MissionModeController.h"

namespace city {

class SkillDrivingInfo;

class SkillDrivingMode : public MissionModeController {
    ENG_COMP(SkillDrivingMode, MissionModeController)
  public:
    static constexpr int kBoardWidth = 400;
    static constexpr float kSmokeHealth = 50.f;
    static constexpr const char* kTrackPath = "SkillDrivingMode/SkillDriving";
    static constexpr const char* kTempCarName = "NewPlayerCar";

    SkillDrivingMode() { mode = GAMEMODE::SKILLDRIVING; }
    bool countTimeFlag = false;                  ///< unread
    float restTime = 0.f;                        ///< seconds left
    float setTime = 0.f;                         ///< unread
    std::vector<float> skillDrivingMissionTime;  ///< seconds per mission, by mission index (tuning table)
    bool failFlag = false;
    bool restartFlag = false;
    bool beforeGameFlag = false;
    float beforeGameCount = 0.f;
    float enterCarHealthVal = 0.f;  ///< the own vehicle's health at the first start
    bool endGameFlag = false;
    eng::Ref<eng::Node> itemObj;  ///< the track instance
    int curState = -1;            ///< the last gate passed, -1 before the first
    eng::vec3 startPos{0.f};      ///< the car's start pose, kept for restart and reset
    eng::vec3 startAngle{0.f};
    eng::Ref<VechicleController> curPlayerCar;  ///< the vehicle driven in the mission
    eng::Ref<SkillDrivingInfo> curSkillDrivingInfo;

    /// The skill mode when it is the current mode, else none.
    static SkillDrivingMode* Current();
    /// curPlayerCar at the track's start, the player getting in (the index is not used).
    void ResetPlayerCar(int index);
    /// The HUD's reset-car button: back to the start pose, or to the last gate passed with its wheels reset.
    void ResetPlayerCarPos();
    /// A gate was passed: the next one, or the final object, comes up.
    void MoveState();
    /// The result page with the whole seconds left; time stops.
    void EndMission(bool isFail);

    void FailGame() override;
    static void reflect(eng::Reflect<SkillDrivingMode>& r);
    void MyUpdate() override;
    void Reset(int index) override;
    void Exit() override;

  protected:
    eng::Node* LateTarget() override;

  private:
    eng::Node* TempCar() const;
    VechicleController* MakeTempCar(VechicleController* bike);
    eng::Ref<eng::Node> tempCar_;  ///< the motorbike owner's temporary car
};

}  // namespace city
