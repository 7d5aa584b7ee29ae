#include "game/missions/SkillDrivingMode.h"

#include "engine/core/Fields.h"

namespace city {

ENG_REGISTER(SkillDrivingMode)

void SkillDrivingMode::reflect(eng::Reflect<SkillDrivingMode>& r) {
    r.field("skillDrivingMissionTime", &SkillDrivingMode::skillDrivingMissionTime);
}

void SkillDrivingMode::MyUpdate() {
    // placeholder: the mission's timer, targets and the city update it runs inside its own.
}

void SkillDrivingMode::Reset(int index) {
    // placeholder: the mission's start (teleport, count-down, HUD).
    (void)index;
}

void SkillDrivingMode::Exit() {
    // placeholder: the mission's clean-up and the player's exit point.
    GameModeController::Exit();
}

void SkillDrivingMode::ResetPlayerCarPos() {
    // placeholder: teleports the car to the pose of the last gate passed.
}

}  // namespace city
