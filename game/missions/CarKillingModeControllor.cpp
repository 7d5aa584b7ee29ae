/*
 * Runs a timed knock-down mission. Reset seats the player in his car and arms a countdown;
 * MyUpdate waits for that countdown, then runs restTime down and ends the mission with killNum as
 * the score. endGameFlag and failFlag each halt the per-frame work until the next Reset clears
 * them. Exit reads restartFlag to decide whether player and car are put back into the city, and
 * Reset clears it, so a restart has to set it before Exit runs.
 */
#include "game/missions/CarKillingModeControllor.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "game/city/CitySenceController.h"
#include "game/city/PoliceLevelCtl.h"
#include "game/city/TempObjControllor.h"
#include "game/player/CarManage.h"
#include "game/player/HealthController.h"
#include "game/player/PlayerController.h"
#include "game/player/VechicleController.h"

namespace city {

ENG_REGISTER(CarKillingModeControllor)

void CarKillingModeControllor::reflect(eng::Reflect<CarKillingModeControllor>& r) {
    r.field("countTimeFlag", &CarKillingModeControllor::countTimeFlag)
        .field("restTime", &CarKillingModeControllor::restTime)
        .field("setTime", &CarKillingModeControllor::setTime)
        .field("killNum", &CarKillingModeControllor::killNum)
        .field("carKillingMissionTime", &CarKillingModeControllor::carKillingMissionTime)
        .field("failFlag", &CarKillingModeControllor::failFlag)
        .field("restartFlag", &CarKillingModeControllor::restartFlag)
        .field("playerCar", &CarKillingModeControllor::playerCar)
        .field("beforeGameFlag", &CarKillingModeControllor::beforeGameFlag)
        .field("beforeGameCount", &CarKillingModeControllor::beforeGameCount)
        .field("enterCarHealthVal", &CarKillingModeControllor::enterCarHealthVal)
        .field("endGameFlag", &CarKillingModeControllor::endGameFlag);
}

void CarKillingModeControllor::Reset(int index) {
    runIndex = index;
    BeginRun();
    endGameFlag = false;
    restTime = MissionTime(carKillingMissionTime, index, "carKillingMissionTime");
    PoliceLevelCtl::ResetPoliceLevel();
    after("LateInvoke", kLateInvokeDelay);
    if (CitySenceController* city = CitySenceController::instance.get())
        city->npcProduceTime = kNpcProduceTime;
    if (PlayerController* p = PlayerController::instance.get()) p->ResetPlayer();
    VechicleController* car = PlayerCar();
    if (!car) eng::Log::debug("car killing: no car owned; the run starts without the car steps");
    ResetPlayerCar(index);
    // Read after the car has been put at the start, so the stored value is the one the run begins
    // with. Without a car or a health component it is 0.
    HealthController* health = car ? car->carHealth.get() : nullptr;
    enterCarHealthVal = health ? health->healthVal : 0.f;
    restartFlag = false;
    failFlag = false;
    killNum = 0;
    StartCountdown(beforeGameFlag, beforeGameCount, CountdownLock::CAR_BUTTONS);
    PrepareBoard("Kill as many citizens as possible!", kBoardWidth);
    if (car) {
        // Strictly above the limit: 50.5 recycles the smoke, while exactly 50 goes through Damage
        // with a zero amount.
        if (enterCarHealthVal > kSmokeHealth) {
            if (TempObjControllor* temp = TempObjControllor::instance.get()) temp->RecycleSmoke();
        } else {
            car->Damage(0.f);
        }
    }
}

void CarKillingModeControllor::ResetPlayerCar(int index) {
    (void)index;
    const TaskInfo* info = RunInfo();
    if (!info) {
        eng::Log::debug("car killing: no record of the mission; the car stays where it is");
        return;
    }
    SeatPlayerIn(PlayerCar(), info->startPos, info->startAngle);
}

void CarKillingModeControllor::MyUpdate() {
    // After a death the timer stands still, so the same run cannot also end as a time-out.
    if (endGameFlag || failFlag) return;
    MissionModeController::MyUpdate();
    RunFreeRoam();
    // restTime is untouched while the countdown runs, so the player gets the full mission time.
    if (StepCountdown(beforeGameFlag, beforeGameCount, CountdownLock::CAR_BUTTONS)) return;
    StepTimer(restTime);
    // Running out of time is the regular end here, not a failure. EndMission raises endGameFlag,
    // which keeps the next frame from opening the page again.
    if (restTime <= 0.f) EndMission(false);
}

void CarKillingModeControllor::EndMission(bool isFail) {
    ShowResultPage(isFail, killNum);
    endGameFlag = true;
}

void CarKillingModeControllor::OnPlayerDie() {
    // Only marks the run; the result page comes from FailGame.
    if (IsCurrent()) failFlag = true;
}

void CarKillingModeControllor::FailGame() {
    if (IsCurrent()) EndMission(true);
}

void CarKillingModeControllor::Exit() {
    // Replaces the shorter interval set by Reset. A restart passes here too, and Reset then sets
    // the short one again.
    if (CitySenceController* city = CitySenceController::instance.get()) city->npcProduceTime = 5.f;
    ReleaseCountdownLock(beforeGameFlag, CountdownLock::CAR_BUTTONS);
    if (!restartFlag) {
        PlayerController* p = PlayerController::instance.get();
        if (p && p->curState == PLAYERSTATE::CAR) {
            TakePlayerOutOfCar();
            // Keeps the heading and drops pitch and roll taken over from a tilted car: (20, 135,
            // -10) becomes (0, 135, 0).
            const eng::vec3 e = p->node()->euler();
            p->node()->setEuler(eng::vec3(0.f, e.y, 0.f));
        }
        VechicleController* car = PlayerCar();
        if (!failFlag)
            if (CarManage* cm = CarManage::instance.get()) cm->ResetPlayerCarPos();
        if (car) car->ResetPlayerCar();
        PlacePlayerAtExit();
    }
    HideBoard();
    MissionModeController::Exit();
}

}  // namespace city
