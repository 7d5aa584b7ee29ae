/*
 * Reports a gate as passed on its first trigger hit: it switches itself off, lets the current
 * SkillDrivingMode raise what comes next, and plays the pick-up effect and sound.
 */
#include "game/missions/SkilldrivingStateLabel.h"

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "game/foundation/AudioController.h"
#include "game/missions/SkillDrivingMode.h"

namespace city {

ENG_REGISTER(SkilldrivingStateLabel)

void SkilldrivingStateLabel::reflect(eng::Reflect<SkilldrivingStateLabel>& r) {
    r.field("enterFlag", &SkilldrivingStateLabel::enterFlag);
}

void SkilldrivingStateLabel::onStart() {
    enterFlag = true;
}

void SkilldrivingStateLabel::onTriggerBegin(const eng::TriggerHit&) {
    // One pass may cause several hits; a second MoveState would count a gate that was not driven
    // through.
    if (!enterFlag) return;
    enterFlag = false;
    node()->setOwnActive(false);
    if (SkillDrivingMode* m = SkillDrivingMode::Current()) m->MoveState();
    MissionModeController::PlayCollectEffect();
    if (AudioController* a = AudioController::instance.get()) a->play(AudioType::PICK_ITEM);
}

}  // namespace city
