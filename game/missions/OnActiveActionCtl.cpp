/*
 * Turns a mission's start marker into an open task box while the player, on foot or in his car,
 * stands in it. Entering or staying opens the box and copies this marker's mission into the HUD
 * and the game controller; a police chase closes it and shows a notice instead. Leaving starts a
 * short count in onFrame, and the box closes when that runs out unless the mission was clicked.
 * The delayed steps are called by name.
 */
#include "game/missions/OnActiveActionCtl.h"

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "game/ai/AICarPoolController.h"
#include "game/city/GameController.h"
#include "game/city/PoliceLevelCtl.h"
#include "game/foundation/GlobalDefine.h"
#include "game/gameui/GameUIController.h"
#include "game/gameui/SlotController.h"
#include "game/missions/MissionModeController.h"
#include "game/missions/SlotModeController.h"
#include "game/missions/TaskBoxUIController.h"
#include "game/missions/TaskLabelController.h"

namespace city {

ENG_REGISTER(OnActiveActionCtl)

void OnActiveActionCtl::reflect(eng::Reflect<OnActiveActionCtl>& r) {
    // The two methods at the end are found by these strings, so a renamed one must also be changed
    // in the after() calls of CloseBox and onTriggerEnd.
    r.field("countTime", &OnActiveActionCtl::countTime)
        .field("exitFlag", &OnActiveActionCtl::exitFlag)
        .field("lightLabel", &OnActiveActionCtl::lightLabel)
        .field("gameMode", &OnActiveActionCtl::gameMode)
        .field("taskIndex", &OnActiveActionCtl::taskIndex)
        .field("rewardIndex", &OnActiveActionCtl::rewardIndex)
        .field("slotObj", &OnActiveActionCtl::slotObj)
        .field("noAttackAIFlag", &OnActiveActionCtl::noAttackAIFlag)
        .method("LateDisabelLabel", &OnActiveActionCtl::LateDisabelLabel)
        .method("DelayDisableLabel", &OnActiveActionCtl::DelayDisableLabel);
}

namespace {
// The HUD's box comes first and the registry's is the fallback. Opening, closing and testing all
// go through here so that they act on the same box.
TaskBoxUIController* Box() {
    GameUIController* ui = GameUIController::instance.get();
    if (ui && ui->taskLabelUI) return ui->taskLabelUI.get();
    TaskLabelController* reg = TaskLabelController::instance.get();
    return reg ? reg->taskLabelUI.get() : nullptr;
}
bool BoxOpen() {
    TaskBoxUIController* b = Box();
    return b && b->node()->isActive();
}
void Notice() {
    if (GameUIController* ui = GameUIController::instance.get())
        ui->EnableOutOffAmmo(OnActiveActionCtl::kChaseNotice);
}
}  // namespace

bool OnActiveActionCtl::PoliceChase() {
    const AICarPoolController* cars = AICarPoolController::instance.get();
    // A wanted level of 0 is not enough: while a police car is still counted, the chase goes on
    // and the mission cannot be started.
    return PoliceLevelCtl::level > 0 || (cars && cars->policeCarCount > 0);
}

// Fills the box, then records this marker's mission as the one that would start. A slot mission
// also hands its machine to the slot mode.
void OnActiveActionCtl::OpenBox() {
    if (TaskLabelController* reg = TaskLabelController::instance.get())
        reg->ResetTaskLabelUI(gameMode, taskIndex);
    if (TaskBoxUIController* b = Box()) b->OnEnableOKBtn();
    if (GameUIController* ui = GameUIController::instance.get()) {
        ui->gameMode = gameMode;
        ui->taskIndex = taskIndex;
        ui->rewardIndex = rewardIndex;
    }
    if (GameController* gc = GameController::instance.get()) {
        if (gameMode == GAMEMODE::SLOT)
            if (auto* slot = dynamic_cast<SlotModeController*>(gc->slotMode.get())) slot->slot = slotObj;
        gc->startLabel = this;
    }
}

// Undoes the choice at once by setting the HUD back to NORMAL with no record, but leaves the box
// node on for kBoxOffDelay so that its closing clip can be seen.
void OnActiveActionCtl::CloseBox() {
    if (TaskBoxUIController* b = Box()) {
        if (b->node()->childCount() > 0)
            if (auto* clips = b->node()->child(0)->find<eng::ClipPlayer>()) clips->play("TaskLabelOut");
        b->OnDisableOKBtn();
    }
    if (GameUIController* ui = GameUIController::instance.get()) {
        ui->gameMode = GAMEMODE::NORMAL;
        ui->curTaskInfo = nullptr;
    }
    after("LateDisabelLabel", kBoxOffDelay);
}

// Does nothing when smallPhoneFlag is set, or when the marker has no beacon or the beacon has no
// clips.
void OnActiveActionCtl::Beacon(bool play) {
    if (GlobalDefine::smallPhoneFlag) return;
    eng::Node* beacon = lightLabel.get();
    auto* clips = beacon ? beacon->find<eng::ClipPlayer>() : nullptr;
    if (!clips) return;
    if (play)
        clips->play("LightLabel");
    else
        clips->stop("LightLabel");
}

void OnActiveActionCtl::onTriggerBegin(const eng::TriggerHit& hit) {
    if (!MissionModeController::HitByPlayer(hit)) return;
    if (PoliceChase()) {
        Notice();
        return;
    }
    if (!BoxOpen()) OpenBox();
    Beacon(true);
}

// Handles changes while the player stays inside: a chase that starts closes the box, and one that
// ends lets it open without his leaving and coming back.
void OnActiveActionCtl::onTriggerPersist(const eng::TriggerHit& hit) {
    if (!MissionModeController::HitByPlayer(hit)) return;
    if (PoliceChase()) {
        if (BoxOpen()) CloseBox();
        Notice();
        return;
    }
    if (BoxOpen()) return;
    OpenBox();
    Beacon(true);
    if (GameUIController* ui = GameUIController::instance.get()) ui->taskLabelTimeCountFlag = false;
}

void OnActiveActionCtl::onTriggerEnd(const eng::TriggerHit& hit) {
    if (!MissionModeController::HitByPlayer(hit)) return;
    if (BoxOpen()) {
        exitFlag = true;
        // Zeroed on each exit, so the box gets the full kCloseDelay even after an earlier count.
        countTime = 0.f;
    }
    Beacon(false);
    // The notice is taken down on a delay whether or not one was shown, so it stays readable for a
    // moment after he leaves.
    after("DelayDisableLabel", kNoticeDelay);
}

void OnActiveActionCtl::onFrame() {
    if (!exitFlag) return;
    countTime += time().dt();
    if (countTime <= kCloseDelay) return;
    exitFlag = false;
    GameUIController* ui = GameUIController::instance.get();
    // Once the mission was clicked, CloseBox must not run: it would set the HUD's mode to NORMAL
    // and drop the record of the mission being started.
    if (ui && ui->clickTaskLabelFlag) return;
    CloseBox();
}

void OnActiveActionCtl::LateDisabelLabel() {
    if (TaskBoxUIController* b = Box()) b->node()->setOwnActive(false);
}

void OnActiveActionCtl::DelayDisableLabel() {
    if (GameUIController* ui = GameUIController::instance.get()) ui->DisableOutOffAmmo();
}

}  // namespace city
