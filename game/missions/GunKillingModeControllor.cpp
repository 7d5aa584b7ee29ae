/*
 * Runs a timed killing round in the city. Reset prepares the player, timer and board, then starts
 * a countdown; MyUpdate steps that countdown first and the round timer after it, and a timer at
 * zero opens the result page with killNum. Death takes two steps: OnPlayerDie freezes the updates
 * through failFlag, and FailGame shows the failed result. Exit undoes the changes Reset made to
 * the city and the player's movement.
 */
#include "game/missions/GunKillingModeControllor.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "game/city/CitySenceController.h"
#include "game/city/PoliceLevelCtl.h"
#include "game/player/GunCtl.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerMovementCtl.h"
#include "game/player/VechicleController.h"

namespace city {

ENG_REGISTER(GunKillingModeControllor)

void GunKillingModeControllor::reflect(eng::Reflect<GunKillingModeControllor>& r) {
    r.field("countTimeFlag", &GunKillingModeControllor::countTimeFlag)
        .field("restTime", &GunKillingModeControllor::restTime)
        .field("setTime", &GunKillingModeControllor::setTime)
        .field("killNum", &GunKillingModeControllor::killNum)
        .field("gunKillingMissionTime", &GunKillingModeControllor::gunKillingMissionTime)
        .field("failFlag", &GunKillingModeControllor::failFlag)
        .field("beforeGameFlag", &GunKillingModeControllor::beforeGameFlag)
        .field("beforeGameCount", &GunKillingModeControllor::beforeGameCount);
}

void GunKillingModeControllor::Reset(int index) {
    runIndex = index;
    BeginRun();
    restTime = MissionTime(gunKillingMissionTime, index, "gunKillingMissionTime");
    PoliceLevelCtl::ResetPoliceLevel();
    PlayerController* p = PlayerController::instance.get();
    if (p) {
        if (const TaskInfo* info = RunInfo()) p->TeleportTo(info->startPos);
        p->ResetPlayer();
    }
    after("LateInvoke", kLateInvokeDelay);
    failFlag = false;
    // This overrides a city-wide setting, so Exit has to write it back.
    if (CitySenceController* city = CitySenceController::instance.get())
        city->npcProduceTime = kNpcProduceTime;
    killNum = 0;
    StartCountdown(beforeGameFlag, beforeGameCount, CountdownLock::MOVE);
    PrepareBoard("Kill as many citizens as possible!", kBoardWidth);
    if (p) {
        if (p->gun)
            p->ChangeState(PLAYERSTATE::HANDGUN);
        else
            eng::Log::debug("gun killing: no hand gun owned; the run starts without drawing one");
    }
}

void GunKillingModeControllor::MyUpdate() {
    // After a death the base update, countdown and timer all stop, so the time cannot run out and
    // report a success before FailGame is called.
    if (failFlag) return;
    MissionModeController::MyUpdate();
    RunFreeRoam();
    // Returning here keeps restTime whole until the countdown ends.
    if (StepCountdown(beforeGameFlag, beforeGameCount, CountdownLock::MOVE)) return;
    StepTimer(restTime);
    // Running out of time is the normal finish, hence false; the test is <= because a frame's step
    // can carry restTime past zero.
    if (restTime <= 0.f) EndMission(false);
}

void GunKillingModeControllor::EndMission(bool isFail) {
    ShowResultPage(isFail, killNum);
}

void GunKillingModeControllor::OnPlayerDie() {
    if (IsCurrent()) failFlag = true;
}

void GunKillingModeControllor::FailGame() {
    if (IsCurrent()) EndMission(true);
}

void GunKillingModeControllor::Exit() {
    MissionModeController::Exit();
    // Writes a fixed 5, not the value found at Reset.
    if (CitySenceController* city = CitySenceController::instance.get()) city->npcProduceTime = 5.f;
    HideBoard();
    // A give-up during the countdown must not leave the player locked in free roam.
    ReleaseCountdownLock(beforeGameFlag, CountdownLock::MOVE);
    PlacePlayerAtExit();
    if (VechicleController* car = PlayerCar()) car->ResetPlayerCar();
}

}  // namespace city
