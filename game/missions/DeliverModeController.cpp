/*
 * Runs a race against the clock to a destination trigger. Reset places the player, switches the
 * finish label on and draws the target on the map; MyUpdate waits for the countdown and then runs
 * restTime down. The run ends either through Arrive, which the finish label calls, or through the
 * time-out in MyUpdate. Exit switches the label and the map line off again, and restartFlag, read
 * by both Exit and Reset, must stay set between them.
 */
#include "game/missions/DeliverModeController.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "game/city/AttackAILabelPool.h"
#include "game/city/CitySenceController.h"
#include "game/city/PoliceLevelCtl.h"
#include "game/gameui/GameUIController.h"
#include "game/gameui/MiniMapController.h"
#include "game/missions/DeliverModeFinishLabel.h"
#include "game/player/CarManage.h"
#include "game/player/PlayerController.h"

namespace city {

ENG_REGISTER(DeliverModeController)

void DeliverModeController::reflect(eng::Reflect<DeliverModeController>& r) {
    r.field("countTimeFlag", &DeliverModeController::countTimeFlag)
        .field("restTime", &DeliverModeController::restTime)
        .field("setTime", &DeliverModeController::setTime)
        .field("finishLabel", &DeliverModeController::finishLabel)
        .field("startPos", &DeliverModeController::startPos)
        .field("endPos", &DeliverModeController::endPos)
        .field("failFlag", &DeliverModeController::failFlag)
        .field("restartFlag", &DeliverModeController::restartFlag)
        .field("failUIFlag", &DeliverModeController::failUIFlag)
        .field("minimapController", &DeliverModeController::minimapController)
        .field("beforeGameFlag", &DeliverModeController::beforeGameFlag)
        .field("beforeGameCount", &DeliverModeController::beforeGameCount);
}

namespace {
// The map set on the component wins over the HUD's. The result is null when neither exists, so
// callers test it.
MiniMapController* MapOf(const eng::Ref<MiniMapController>& own) {
    if (own) return own.get();
    GameUIController* ui = GameUIController::instance.get();
    return ui ? ui->minimapController.get() : nullptr;
}
}  // namespace

void DeliverModeController::Reset(int index) {
    runIndex = index;
    BeginRun();
    restTime = MissionTime(setTime, index, "setTime");
    if (restartFlag)
        if (CitySenceController* city = CitySenceController::instance.get()) city->ClearAI();
    if (PlayerController* p = PlayerController::instance.get()) {
        // Without a mission record the player stays where he is but is still reset.
        if (const TaskInfo* info = RunInfo()) p->TeleportTo(info->startPos);
        p->ResetPlayer();
    }
    PoliceLevelCtl::ResetPoliceLevel();
    // An index outside endPos, such as 3 with three entries, leaves the run without a destination
    // while its timer still counts.
    const bool hasEnd = index >= 0 && index < static_cast<int>(endPos.size());
    if (!hasEnd)
        eng::Log::debug("delivery: endPos has no entry " + std::to_string(index) + "; no destination");
    if (DeliverModeFinishLabel* finish = finishLabel.get(); finish && hasEnd) {
        const eng::vec3 end = endPos[static_cast<size_t>(index)];
        // Enabling the label runs its onEnabled, which arms the trigger again; Exit switches the
        // label off, so the next run gets a new enable.
        finish->node()->setOwnActive(true);
        finish->node()->setPos(end);
        if (MiniMapController* map = MapOf(minimapController)) {
            map->ClearLine();
            // The target is given to the map shifted by a fixed offset: a map-local (20, -30, 0)
            // is passed as (1020, 450, 0).
            if (AttackAILabelPool* labels = AttackAILabelPool::instance.get())
                map->EnableTargetPos(labels->ChangToMapLocalPos(end) + eng::vec3(1000.f, 480.f, 0.f));
        }
    }
    after("LateInvoke", kLateInvokeDelay);
    failFlag = false;
    StartCountdown(beforeGameFlag, beforeGameCount, CountdownLock::MOVE);
    PrepareBoard("Reach the destination as soon as possible!", kBoardWidth);
    failUIFlag = false;
    if (CarManage* cm = CarManage::instance.get()) cm->ResetPlayerCarPos();
    restartFlag = false;
}

eng::Node* DeliverModeController::LateTarget() {
    DeliverModeFinishLabel* finish = finishLabel.get();
    return finish && finish->node()->isActive() ? finish->node() : nullptr;
}

void DeliverModeController::MyUpdate() {
    MissionModeController::MyUpdate();
    RunFreeRoam();
    if (StepCountdown(beforeGameFlag, beforeGameCount, CountdownLock::MOVE)) return;
    StepTimer(restTime);
    // restTime stays at or below zero on later frames, so failUIFlag limits the report to one.
    // failFlag must be raised before FailGame, which passes it on as the result.
    if (restTime <= 0.f && !failUIFlag) {
        failUIFlag = true;
        failFlag = true;
        FailGame();
    }
}

void DeliverModeController::Arrive() {
    // The cast drops the fraction: 42.9 seconds left score 42.
    if (IsCurrent()) ShowResultPage(false, static_cast<int>(restTime));
}

void DeliverModeController::FailGame() {
    if (IsCurrent()) ShowResultPage(failFlag, 0);
}

void DeliverModeController::OnPlayerDie() {
    failFlag = true;
}

void DeliverModeController::Exit() {
    MissionModeController::Exit();
    if (DeliverModeFinishLabel* finish = finishLabel.get()) finish->node()->setOwnActive(false);
    if (MiniMapController* map = MapOf(minimapController)) map->ClearLine();
    ReleaseCountdownLock(beforeGameFlag, CountdownLock::MOVE);
    HideBoard();
    TakePlayerOutOfCar();
    // For a restart the player has left the car but is not moved to the exit, since Reset
    // teleports him to the start.
    if (restartFlag) return;
    PlacePlayerAtExit();
    if (CarManage* cm = CarManage::instance.get()) cm->ResetPlayerCarPos();
}

}  // namespace city
