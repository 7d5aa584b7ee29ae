/*
 * Ends a driving route when the player's car enters the finish trigger, through a short timer that
 * asks the running DrivingModeController for the won result page.
 */
#include "game/missions/FinishLabel.h"

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/physics/Contact.h"
#include "game/city/GameController.h"
#include "game/gameui/GameUIController.h"
#include "game/missions/DrivingModeController.h"

namespace city {

ENG_REGISTER(FinishLabel)

void FinishLabel::reflect(eng::Reflect<FinishLabel>& r) {
    r.field("flag", &FinishLabel::flag).method("DelayEndMission", &FinishLabel::DelayEndMission);
}

void FinishLabel::onEnabled() {
    flag = false;
}

void FinishLabel::onTriggerBegin(const eng::TriggerHit& hit) {
    // The flag lets one arrival count once, even if several colliders of the car enter.
    if (flag || !DrivingModeController::HitByCar(hit)) return;
    if (GameUIController* ui = GameUIController::instance.get()) ui->DisableLocateLabel();
    after("DelayEndMission", MissionModeController::kEndDelay);
    flag = true;
    node()->setOwnActive(false);
}

void FinishLabel::DelayEndMission() {
    EndMission(false);
}

void FinishLabel::EndMission(bool isFail) {
    // If the driving mode is no longer current when the timer fires, nothing happens.
    if (DrivingModeController* m = DrivingModeController::Current()) m->EndRoute(isFail);
}

}  // namespace city
