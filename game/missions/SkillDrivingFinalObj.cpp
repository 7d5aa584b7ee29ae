/*
 * Ends a skill-driving run as won when its trigger is hit: the locate label goes, the object
 * switches itself off, and a short timer passes the result to the current SkillDrivingMode.
 */
#include "game/missions/SkillDrivingFinalObj.h"

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "game/gameui/GameUIController.h"
#include "game/missions/SkillDrivingMode.h"

namespace city {

ENG_REGISTER(SkillDrivingFinalObj)

void SkillDrivingFinalObj::reflect(eng::Reflect<SkillDrivingFinalObj>& r) {
    // The timer finds the method by this name, so it must match the string given to after.
    r.method("DelayEndMission", &SkillDrivingFinalObj::DelayEndMission);
}

void SkillDrivingFinalObj::onTriggerBegin(const eng::TriggerHit&) {
    if (GameUIController* ui = GameUIController::instance.get()) ui->DisableLocateLabel();
    after("DelayEndMission", MissionModeController::kEndDelay);
    node()->setOwnActive(false);
}

void SkillDrivingFinalObj::DelayEndMission() {
    EndMission(false);
}

void SkillDrivingFinalObj::EndMission(bool isFail) {
    // Outside a running skill mode, Current gives null and nothing happens.
    if (SkillDrivingMode* m = SkillDrivingMode::Current()) m->EndMission(isFail);
}

}  // namespace city
