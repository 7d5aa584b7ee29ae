/*
 * Runs an assassination mission: Reset spawns the arena, places the player and the guards and
 * keeps the first guard as the target, then MyUpdate runs the countdown and the clock. The run
 * closes through EndMission, won from AIDie when the target dies, lost when the clock reaches zero
 * or through FailGame. The player's death sets failFlag, which stops the clock and makes a later
 * death of the target count for nothing.
 */
#include "game/missions/FightingModeController.h"

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Rnd.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Body.h"
#include "engine/physics/Shape.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Spawn.h"
#include "game/ai/AIController.h"
#include "game/ai/AIInfoList.h"
#include "game/city/CitySenceController.h"
#include "game/city/NPCPoolController.h"
#include "game/city/PoliceLevelCtl.h"
#include "game/city/RoadPointInfo.h"
#include "game/city/VirtualMapController.h"
#include "game/missions/SurvivalModeController.h"
#include "game/player/PlayerController.h"
#include "game/player/VechicleController.h"

namespace city {

ENG_REGISTER(FightingModeController)

void FightingModeController::reflect(eng::Reflect<FightingModeController>& r) {
    r.field("levelTime", &FightingModeController::levelTime)
        .field("intervalExecuteTime", &FightingModeController::intervalExecuteTime)
        .method("ResetDelay", &FightingModeController::ResetDelay);
}

void FightingModeController::Reset(int index) {
    BeginRun();
    runIndex = index;
    FightingModeInfo* info = SpawnArena<FightingModeInfo>("FightingMode/Fighting" + std::to_string(index));
    // Without an arena the run closes at once as lost with score 0, before the countdown or the
    // clock is started.
    if (!info) {
        ShowResultPage(true, 0);
        return;
    }
    // Must be set before InitFightingMode, which reads the arena without a null test.
    fightingModeInfo = info;
    InitFightingMode();
    ReadyPlayerForArena();
    after("ResetDelay", kLateInvokeDelay);
    PlayerController* player = PlayerController::instance.get();
    killNum = 0;
    // Guards come at the player at once: the countdown locks nothing.
    StartCountdown(beforeGameFlag, beforeGameCount, CountdownLock::NONE);
    PrepareBoard("Kill the target NPC", kBoardWidth);
    // With levelTime {60, 90}, index 1 gives 90 seconds. An index outside the table gives 0, and
    // MyUpdate then skips the clock, so the run has no time limit.
    restTime = index >= 0 && index < static_cast<int>(levelTime.size())
                   ? static_cast<float>(levelTime[static_cast<size_t>(index)])
                   : 0.f;
    if (player) player->ChangeState(PLAYERSTATE::HANDGUN);
}

void FightingModeController::InitFightingMode() {
    FightingModeInfo* info = fightingModeInfo.get();
    if (PlayerController* player = PlayerController::instance.get())
        player->TeleportTo(info->playerDefaultPos, info->playerDefaultAngle);
    ShowArena(info->node());
    InitAI();
    failFlag = false;
}

void FightingModeController::InitAI() {
    targetAI = fightingModeInfo ? PlaceGuards(*fightingModeInfo) : nullptr;
}

void FightingModeController::ResetDelay() {
    LateInvoke();
}

eng::Node* FightingModeController::LateTarget() {
    AIController* t = targetAI.get();
    return t ? t->node() : nullptr;
}

void FightingModeController::MyUpdate() {
    if (failFlag || !fightingModeInfo) return;
    if (StepCountdown(beforeGameFlag, beforeGameCount, CountdownLock::NONE)) return;
    // The clock ends the run once: after restTime has reached zero the outer test fails.
    if (restTime > 0.f) {
        StepTimer(restTime);
        if (restTime <= 0.f) EndMission(true);
    }
    StepPreFireTarget(intervalCount, intervalExecuteTime, time().dt());
}

void FightingModeController::EndMission(bool isFail) {
    // The score drops the fraction, so 42.9 seconds left count as 42.
    ShowResultPage(isFail, restTime > 0.f ? static_cast<int>(restTime) : 0);
}

void FightingModeController::AIDie(AIController* ai) {
    // A target dying after the player died or after the run ended wins nothing.
    if (!ai || ai != targetAI.get() || failFlag || RunEnded()) return;
    EndMission(false);
}

void FightingModeController::OnPlayerDie() {
    // The result page is left to FailGame; this just stops MyUpdate and AIDie.
    if (IsCurrent()) failFlag = true;
}

void FightingModeController::FailGame() {
    if (!IsCurrent()) return;
    EndMission(true);
    // The player lets go of his targets before the guards go back to their pools, so he doesn't
    // keep aiming at a recycled one.
    ClearPlayerFireTargets();
    ClearAI();
}

void FightingModeController::ClearAI() {
    SurvivalModeController::RecycleEveryAI();
}

void FightingModeController::Exit() {
    MissionModeController::Exit();
    // A pending ResetDelay would otherwise fire after the arena and its target are gone.
    cancelAfter("ResetDelay");
    if (FightingModeInfo* info = fightingModeInfo.get()) DropArena(info->node());
    fightingModeInfo = nullptr;
    targetAI = nullptr;
    PoliceLevelCtl::score = PoliceLevelCtl::level = 0;
    HideBoard();
    PlacePlayerAtExit();
    if (VechicleController* car = PlayerCar()) car->ResetPlayerCar();
    if (CitySenceController* city = CitySenceController::instance.get()) city->ClearAI();
}

}  // namespace city
