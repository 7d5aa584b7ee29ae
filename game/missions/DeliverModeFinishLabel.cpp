/*
 * Turns the player's arrival at the trigger into a delayed call of the delivery's Arrive. The
 * first hit schedules EndMission and raises flag, which makes later hits do nothing until the
 * label is enabled again.
 */
#include "game/missions/DeliverModeFinishLabel.h"

#include "engine/core/Fields.h"
#include "game/city/GameController.h"
#include "game/gameui/GameUIController.h"
#include "game/missions/DeliverModeController.h"

namespace city {

ENG_REGISTER(DeliverModeFinishLabel)

void DeliverModeFinishLabel::reflect(eng::Reflect<DeliverModeFinishLabel>& r) {
    // EndMission is registered as a method because the delayed call in onTriggerBegin names it by
    // this string.
    r.field("flag", &DeliverModeFinishLabel::flag).method("EndMission", &DeliverModeFinishLabel::EndMission);
}

void DeliverModeFinishLabel::onEnabled() {
    flag = false;
}

void DeliverModeFinishLabel::onTriggerBegin(const eng::TriggerHit& hit) {
    if (flag || !MissionModeController::HitByPlayer(hit)) return;
    after("EndMission", MissionModeController::kEndDelay);
    flag = true;
    if (GameUIController* ui = GameUIController::instance.get()) ui->DisableLocateLabel();
}

void DeliverModeFinishLabel::EndMission() {
    GameController* gc = GameController::instance.get();
    if (auto* m = gc ? dynamic_cast<DeliverModeController*>(gc->deliverMode.get()) : nullptr) m->Arrive();
}

}  // namespace city
