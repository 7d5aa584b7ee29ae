/*
 * Runs the motorbike robbery from start to exit. Reset takes over or makes the arena and the bike,
 * places the player and starts the countdown; MyUpdate then runs the time down, and EndMission
 * reports the outcome. A press of the get-on button leads, after a delay, to DelayCheckTitle,
 * which points the HUD at the destination or back at the bike. restartFlag links Exit to the next
 * Reset: while it is set, Exit leaves the arena and the bike in place.
 */
#include "game/missions/RobMotorModeController.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Spawn.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/TextWidget.h"
#include "game/ai/AIController.h"
#include "game/city/AttackAILabelPool.h"
#include "game/city/CitySenceController.h"
#include "game/city/GameController.h"
#include "game/city/PoliceLevelCtl.h"
#include "game/city/VirtualMapController.h"
#include "game/foundation/GameEnums.h"
#include "game/gameui/GameUIController.h"
#include "game/gameui/MiniMapController.h"
#include "game/gameui/TaskBoardController.h"
#include "game/missions/FightingModeController.h"
#include "game/missions/SurvivalModeController.h"
#include "game/player/PlayerController.h"
#include "game/player/VechicleController.h"

namespace city {

ENG_REGISTER(RobMotorModeController)

namespace {
/// The map target's offset from the map's local position of a world point.
const eng::vec3 kMapOffset{1000.f, 480.f, 0.f};

// A state without a listed name is written as its number, so the log line in DelayCheckTitle still
// shows which one it was.
std::string StateName(PLAYERSTATE s) {
    for (const auto& [v, name] : eng::EnumTraits<PLAYERSTATE>::names())
        if (v == s) return name;
    return std::to_string(static_cast<int>(s));
}
}  // namespace

void RobMotorModeController::reflect(eng::Reflect<RobMotorModeController>& r) {
    // The two method names are the strings handed to after and cancelAfter, so they have to be
    // changed together.
    r.field("levelTime", &RobMotorModeController::levelTime)
        .field("intervalExecuteTime", &RobMotorModeController::intervalExecuteTime)
        .field("finishLabel", &RobMotorModeController::finishLabel)
        .field("minimapController", &RobMotorModeController::minimapController)
        .method("ResetDelay", &RobMotorModeController::ResetDelay)
        .method("DelayCheckTitle", &RobMotorModeController::DelayCheckTitle);
}

void RobMotorModeController::DropArena() {
    // The base class's DropArena(node) needs its qualifier, because the overload without arguments
    // hides it. Both references are emptied afterwards, so the next Reset cannot take a dropped
    // arena for a kept one.
    if (FightingModeInfo* info = fightingModeInfo.get()) MissionModeController::DropArena(info->node());
    if (VechicleController* bike = targetMotor.get()) MissionModeController::DropArena(bike->node());
    fightingModeInfo = nullptr;
    targetMotor = nullptr;
}

void RobMotorModeController::Reset(int index) {
    BeginRun();
    runIndex = index;
    // A restart reuses the arena and the bike only if both still exist; otherwise the remainder is
    // dropped and both are made anew. The flag is cleared on either path, so one request serves
    // one start.
    if (restartFlag && fightingModeInfo && targetMotor) {
        restartFlag = false;
    } else {
        restartFlag = false;
        DropArena();
        fightingModeInfo = SpawnArena<FightingModeInfo>("RobMotorMode/RobMotor" + std::to_string(index));
        eng::Ref<eng::Template> t = eng::res().tmpl(kTargetMotorPath);
        eng::Node* bike = t ? eng::spawn(world(), t) : nullptr;
        targetMotor = bike ? bike->find<VechicleController>() : nullptr;
        // DropArena reaches the bike only through targetMotor, so a spawned node without a vehicle
        // has to be destroyed here or it would stay in the world.
        if (bike && !targetMotor) {
            eng::Log::error(std::string("\"") + kTargetMotorPath + "\" has no vehicle on its root");
            world().destroyLater(bike);
        }
        if (!fightingModeInfo || !targetMotor) {
            // Nothing to ride or nowhere to ride it: the start ends as a failed run.
            DropArena();
            // With fightingModeInfo empty, MyUpdate stays idle behind this page.
            ShowResultPage(true, 0);
            return;
        }
    }
    // From here on the arena and the bike both exist, which InitFightingMode and the uses of info
    // below rely on.
    InitFightingMode();
    ReadyPlayerForArena();
    after("ResetDelay", kLateInvokeDelay);
    PlayerController* player = PlayerController::instance.get();
    killNum = 0;
    StartCountdown(beforeGameFlag, beforeGameCount, CountdownLock::NONE);
    PrepareBoard(kTitle, kBoardWidth);
    // The range test guards the lookup: with three entries, index 2 reads the last one, while
    // index 3 or -1 gives 0 and MyUpdate then runs no timer.
    restTime = index >= 0 && index < static_cast<int>(levelTime.size())
                   ? static_cast<float>(levelTime[static_cast<size_t>(index)])
                   : 0.f;
    const FightingModeInfo* info = fightingModeInfo.get();
    if (player) {
        player->ChangeState(PLAYERSTATE::HANDGUN);
        player->TeleportTo(info->playerDefaultPos, info->playerDefaultAngle);
    }
    taskIndex = index;
    PoliceLevelCtl::ResetPoliceLevel();
    // DropArena does not touch the destination: each start moves it to the current arena's
    // targetPos, and Exit only hides it.
    if (eng::Node* finish = finishLabel.get()) {
        finish->setPos(info->targetPos);
        finish->setActiveTree(true);
    }
    // A kept bike stands wherever the last run left it, so it goes back to its start pose just as
    // a new one is put there.
    if (VechicleController* bike = targetMotor.get()) {
        bike->node()->setActiveTree(true);
        bike->TeleportTo(info->motorPos, info->motorAngle);
    }
    BindButton(true);
}

// Needs fightingModeInfo to be set. Clearing failFlag lets MyUpdate work again after a run in
// which the player died.
void RobMotorModeController::InitFightingMode() {
    FightingModeInfo* info = fightingModeInfo.get();
    if (PlayerController* player = PlayerController::instance.get())
        player->TeleportTo(info->playerDefaultPos, info->playerDefaultAngle);
    ShowArena(info->node());
    InitAI();
    failFlag = false;
}

void RobMotorModeController::InitAI() {
    if (fightingModeInfo) PlaceGuards(*fightingModeInfo);
}

void RobMotorModeController::ResetDelay() {
    LateInvoke();
}

eng::Node* RobMotorModeController::LateTarget() {
    VechicleController* bike = targetMotor.get();
    return bike ? bike->node() : nullptr;
}

// A dead player or an empty arena stops everything here, free roam included. During the countdown
// only free roam runs; the mission time and the fire targets wait for its end.
void RobMotorModeController::MyUpdate() {
    if (failFlag || !fightingModeInfo) return;
    RunFreeRoam();
    if (StepCountdown(beforeGameFlag, beforeGameCount, CountdownLock::NONE)) return;
    // The outer test makes the time-out fire once: when restTime has reached 0 or less, later
    // frames skip this block.
    if (restTime > 0.f) {
        StepTimer(restTime);
        if (restTime <= 0.f) EndMission(true);
    }
    StepPreFireTarget(intervalCount, intervalExecuteTime, time().dt());
}

// The cast cuts off the fraction, so 12.9 seconds left score 12; a time that has run below zero
// scores 0.
void RobMotorModeController::EndMission(bool isFail) {
    ShowResultPage(isFail, restTime > 0.f ? static_cast<int>(restTime) : 0);
}

// Only freezes the mission by stopping MyUpdate; no result page is opened from here.
void RobMotorModeController::OnPlayerDie() {
    if (IsCurrent()) failFlag = true;
}

void RobMotorModeController::FailGame() {
    GameController* gc = GameController::instance.get();
    // A call while another mode runs must not open this mission's result page or clear that mode's
    // characters.
    if (!gc || gc->curGameMode != GAMEMODE::ROBMOTOR) return;
    EndMission(true);
    ClearPlayerFireTargets();
    ClearAI();
}

void RobMotorModeController::ClearAI() {
    SurvivalModeController::RecycleEveryAI();
}

void RobMotorModeController::OnGetOnCarBtn(eng::Node* btn) {
    (void)btn;
    CheckTitle();
}

// boundBtn_ remembers the node that was really bound, so the handler can be taken off even if
// GameUIController is gone by then. With no button to bind it stays empty, and the next call has
// nothing to remove.
void RobMotorModeController::BindButton(bool on) {
    // Always unbind first, so a restart never binds the button twice.
    if (eng::Node* old = boundBtn_.get())
        if (auto* tap = old->find<eng::TapListener>())
            tap->onClick.remove(this, &RobMotorModeController::OnGetOnCarBtn);
    boundBtn_ = nullptr;
    if (!on) return;
    GameUIController* ui = GameUIController::instance.get();
    eng::TapListener* tap = ui ? ui->ctl_GetOnCarBtn.get() : nullptr;
    if (!tap) return;
    tap->onClick.add(this, &RobMotorModeController::OnGetOnCarBtn);
    boundBtn_ = tap->node();
}

// A press does not tell whether the player got on, so the decision is left to DelayCheckTitle,
// which reads his state after the wait.
void RobMotorModeController::CheckTitle() {
    after("DelayCheckTitle", kCheckTitleDelay);
}

void RobMotorModeController::DelayCheckTitle() {
    // The bike may be gone and free roam back: a late check touches nothing then.
    VechicleController* bike = targetMotor.get();
    if (!IsCurrent() || !bike) return;
    PlayerController* player = PlayerController::instance.get();
    GameUIController* ui = GameUIController::instance.get();
    if (!player) return;
    eng::Log::debug(std::string("PlayerController.instance.curState :: ") + StateName(player->curState));
    if (ui)
        if (TaskBoardController* board = ui->taskBoardController.get())
            if (eng::TextWidget* label = board->bottomLabel.get()) label->setText(kTitle);
    MiniMapController* map = minimapController.get();
    // The car reference counts only in the CAR state; on foot, riding is null and the bike is
    // shown.
    VechicleController* riding = player->curState == PLAYERSTATE::CAR ? player->car.get() : nullptr;
    if (riding && riding->targetMotorFlag) {
        // targetFlag keeps a repeated check from setting the map target again. A local position of
        // (200, -80, 0) becomes (1200, 400, 0) with the offset.
        if (map && !map->targetFlag)
            if (AttackAILabelPool* labels = AttackAILabelPool::instance.get())
                map->EnableTargetPos(labels->ChangToMapLocalPos(fightingModeInfo ? fightingModeInfo->targetPos
                                                                                 : eng::vec3(0.f)) +
                                     kMapOffset);
        if (ui)
            if (eng::Node* finish = finishLabel.get()) ui->EnableLocateLabel(finish);
        return;
    }
    // He is on foot or in another vehicle: the destination leaves the map and the locate label
    // returns to the bike.
    if (map && map->targetFlag) map->DisableTargetPos();
    if (ui) ui->EnableLocateLabel(bike->node());
}

void RobMotorModeController::Exit() {
    MissionModeController::Exit();
    // Neither timer may fire into the next mode or into a restarted run.
    cancelAfter("ResetDelay");
    cancelAfter("DelayCheckTitle");
    // The player may be sitting on the target bike, so he gets off before DropArena gives it up.
    TakePlayerOutOfCar();
    eng::Log::debug("Exit");
    if (!restartFlag) {
        eng::Log::debug("restartFlag = false");
        DropArena();
    }
    PoliceLevelCtl::score = PoliceLevelCtl::level = 0;
    HideBoard();
    PlacePlayerAtExit();
    if (VechicleController* car = PlayerCar()) car->ResetPlayerCar();
    if (CitySenceController* city = CitySenceController::instance.get()) city->ClearAI();
    // Otherwise a press of the get-on button would still start title checks after the mission.
    BindButton(false);
    if (eng::Node* finish = finishLabel.get()) finish->setActiveTree(false);
}

}  // namespace city
