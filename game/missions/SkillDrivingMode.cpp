/*
 * Runs a timed drive through a track's gates. Reset makes the track, chooses and seats the player
 * in a vehicle and starts the countdown; each gate then calls MoveState, which raises the next
 * gate or the final object, and the final object or the timer calls EndMission. curState ties gate
 * progress to the place where ResetPlayerCarPos puts the car. A restart makes a new track but
 * keeps the vehicle, its start pose and the health noted at the first start, so Exit undoes those
 * only when restartFlag is clear.
 */
#include "game/missions/SkillDrivingMode.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Spawn.h"
#include "game/ai/AIsystem_script.h"
#include "game/city/CitySenceController.h"
#include "game/city/GameController.h"
#include "game/city/PoliceLevelCtl.h"
#include "game/city/TempObjControllor.h"
#include "game/foundation/GlobalInf.h"
#include "game/gameui/GameUIController.h"
#include "game/gameui/TaskBoardController.h"
#include "game/missions/SkillDrivingFinalObj.h"
#include "game/missions/SkillDrivingInfo.h"
#include "game/missions/SkilldrivingStateLabel.h"
#include "game/player/CarManage.h"
#include "game/player/HealthController.h"
#include "game/player/PlayerController.h"
#include "game/player/VechicleController.h"

namespace city {

ENG_REGISTER(SkillDrivingMode)

void SkillDrivingMode::reflect(eng::Reflect<SkillDrivingMode>& r) {
    r.field("countTimeFlag", &SkillDrivingMode::countTimeFlag)
        .field("restTime", &SkillDrivingMode::restTime)
        .field("setTime", &SkillDrivingMode::setTime)
        .field("skillDrivingMissionTime", &SkillDrivingMode::skillDrivingMissionTime)
        .field("failFlag", &SkillDrivingMode::failFlag)
        .field("restartFlag", &SkillDrivingMode::restartFlag)
        .field("beforeGameFlag", &SkillDrivingMode::beforeGameFlag)
        .field("beforeGameCount", &SkillDrivingMode::beforeGameCount)
        .field("enterCarHealthVal", &SkillDrivingMode::enterCarHealthVal)
        .field("endGameFlag", &SkillDrivingMode::endGameFlag)
        .field("curState", &SkillDrivingMode::curState)
        .field("startPos", &SkillDrivingMode::startPos)
        .field("startAngle", &SkillDrivingMode::startAngle);
}

// The cast gives null if the stored mode is of another type, and IsCurrent rules out a mode that
// is not running. Gates and the final object rely on this null to do nothing outside the mission.
SkillDrivingMode* SkillDrivingMode::Current() {
    GameController* gc = GameController::instance.get();
    auto* m = gc ? dynamic_cast<SkillDrivingMode*>(gc->skillDrivingMode.get()) : nullptr;
    return m && m->IsCurrent() ? m : nullptr;
}

namespace {
bool IsMotor(const VechicleController* v) {
    return v && v->carType == CARTYPE::MOTOR;
}
// A missing vehicle or health part counts as 0.
float HealthOf(const VechicleController* v) {
    const HealthController* h = v ? v->carHealth.get() : nullptr;
    return h ? h->healthVal : 0.f;
}
}  // namespace

void SkillDrivingMode::Reset(int index) {
    runIndex = index;
    BeginRun();
    // Exit has already handed the old track over for destruction, so both references are emptied
    // before a new one is made. If that fails they stay empty, which the other methods test for.
    itemObj = nullptr;
    curSkillDrivingInfo = nullptr;
    eng::Ref<eng::Template> track = eng::res().tmpl(kTrackPath + std::to_string(index));
    if (eng::Node* n = track ? eng::spawn(world(), track) : nullptr) {
        itemObj = n;
        curSkillDrivingInfo = n->findBelow<SkillDrivingInfo>(true);
    }
    if (!curSkillDrivingInfo)
        eng::Log::error(std::string("skill driving: track \"") + kTrackPath + std::to_string(index) +
                        "\" is missing or has no track info");
    endGameFlag = false;
    restTime = MissionTime(skillDrivingMissionTime, index, "skillDrivingMissionTime");
    PoliceLevelCtl::ResetPoliceLevel();
    // LateInvoke is the base class's; LateTarget offers it the first gate.
    after("LateInvoke", kLateInvokeDelay);

    VechicleController* own = PlayerCar();
    PlayerController* p = PlayerController::instance.get();
    // A quick restart needs the player seated in the mission car; anyone else is revived and seated anew.
    const bool seated =
        p && p->curState == PLAYERSTATE::CAR && curPlayerCar && p->car.get() == curPlayerCar.get();
    if (restartFlag && seated) {
        // startPos and startAngle still hold the last run's values here, because only
        // ResetPlayerCar copies them from the track.
        VechicleController* car = curPlayerCar.get();
        car->TeleportTo(startPos, startAngle);
        car->ResetWheel();
    } else {
        // Reached on a first start, or on a restart with the player out of the mission car. The
        // restart revives him and keeps curPlayerCar if it still exists; only a first start always
        // chooses the vehicle.
        const bool first = !restartFlag;
        if (!first && p) p->ResetPlayer();
        if (first || !curPlayerCar) curPlayerCar = IsMotor(own) ? MakeTempCar(own) : own;
        ResetPlayerCar(index);
        // Noted once, so damage from a failed run is not carried over: a car that came with 80 and
        // dropped to 30 restarts with 80. For a motorbike owner this is the bike's health and not
        // the temporary car's.
        if (first) enterCarHealthVal = HealthOf(own);
    }
    restartFlag = false;
    failFlag = false;
    StartCountdown(beforeGameFlag, beforeGameCount, CountdownLock::CAR_BUTTONS);
    PrepareBoard("Keep driving your car on the track", kBoardWidth);
    if (own) {
        if (HealthController* h = own->carHealth.get()) h->healthVal = enterCarHealthVal;
        // Exactly 50 takes the other branch, which runs the vehicle's damage handling without a
        // loss of health.
        if (enterCarHealthVal > kSmokeHealth) {
            if (TempObjControllor* temp = TempObjControllor::instance.get()) temp->RecycleSmoke();
        } else {
            own->Damage(0.f);
        }
    }
    if (VechicleController* car = curPlayerCar.get()) car->EnableCarWheelRay();
    // MoveState counts up first, so passing gate 0 turns -1 into 0.
    curState = -1;
}

// Gives a motorbike owner a car to drive, reusing one that still exists. If no vehicle can be
// made, the bike itself is returned and stays visible, so the caller still has something to drive.
VechicleController* SkillDrivingMode::MakeTempCar(VechicleController* bike) {
    if (!TempCar()) {
        eng::Ref<eng::Template> t = eng::res().tmpl("PlayerCar/Car" + std::to_string(GlobalInf::preCarIndex));
        if (eng::Node* n = t ? eng::spawn(world(), t) : nullptr) {
            n->setName(kTempCarName);
            tempCar_ = n;
        }
    }
    VechicleController* temp = TempCar() ? TempCar()->find<VechicleController>() : nullptr;
    if (!temp) {
        eng::Log::debug("skill driving: no temporary car for the motorbike owner; the bike is driven");
        return bike;
    }
    // The template brings a computer driver along; it is switched off and its passenger reference
    // emptied so that it does not steer against the player.
    if (AIsystem_script* driver = temp->AICarCtl.get()) {
        driver->setEnabled(false);
        driver->insideNPC = nullptr;
    }
    temp->setEnabled(false);
    // Without the last car's stats the copy keeps its template's.
    if (const CarInfo* info = GlobalInf::preCarInfo.get()) {
        temp->maxSpeed = info->maxSpeed;
        temp->brakeForce = info->brakeForce;
        temp->maxSteerAngle = info->maxSteerAngle;
        temp->maxSpeedSteerAngle = info->maxSpeedSteerAngle;
        if (HealthController* h = temp->carHealth.get()) {
            h->maxHealthVal = static_cast<float>(info->maxHealthVal);
            h->healthVal = static_cast<float>(info->restHealthVal);
            h->playerCarFlag = true;
        }
    }
    // Hidden only now that the car is certain; Exit shows the bike again when it removes the car.
    if (bike) bike->node()->setActiveTree(false);
    return temp;
}

eng::Node* SkillDrivingMode::TempCar() const {
    return tempCar_.get();
}

// Copies the track's start pose into the mode before seating the player, as restarts and position
// resets read it from there. Without track info the earlier pose is used.
void SkillDrivingMode::ResetPlayerCar(int) {
    VechicleController* car = curPlayerCar.get();
    if (!car) {
        eng::Log::debug("skill driving: no car owned; the car steps are skipped");
        return;
    }
    if (SkillDrivingInfo* info = curSkillDrivingInfo.get()) {
        startPos = info->startPos;
        startAngle = info->startAngle;
    }
    SeatPlayerIn(car, startPos, startAngle);
    AttachCollectEffect(car);
}

eng::Node* SkillDrivingMode::LateTarget() {
    SkillDrivingInfo* info = curSkillDrivingInfo.get();
    if (!info || info->stateLabelList.empty()) return nullptr;
    SkilldrivingStateLabel* first = info->stateLabelList[0].get();
    return first ? first->node() : nullptr;
}

void SkillDrivingMode::MyUpdate() {
    // EndMission sets this flag, so a time-out opens the result page once and the clock stops
    // behind it.
    if (endGameFlag) return;
    MissionModeController::MyUpdate();
    if (beforeGameFlag) {
        const bool running = StepCountdown(beforeGameFlag, beforeGameCount, CountdownLock::CAR_BUTTONS);
        if (GameUIController* ui = GameUIController::instance.get())
            if (TaskBoardController* board = ui->taskBoardController.get())
                board->SetTime(beforeGameCount > 0.f ? beforeGameCount : 0.f);
        if (running) return;
    }
    StepTimer(restTime);
    if (restTime <= 0.f) EndMission(true);
}

// With three gates, passing gate 0 raises gate 1, and passing gate 2 makes curState + 1 equal to
// 3, so the final object comes up. The passed gate has already switched itself off.
void SkillDrivingMode::MoveState() {
    SkillDrivingInfo* info = curSkillDrivingInfo.get();
    if (!info) return;
    ++curState;
    GameUIController* ui = GameUIController::instance.get();
    const int n = static_cast<int>(info->stateLabelList.size());
    eng::Node* next = nullptr;
    if (curState + 1 < n) {
        if (SkilldrivingStateLabel* g = info->stateLabelList[static_cast<size_t>(curState + 1)].get())
            next = g->node();
    } else if (SkillDrivingFinalObj* f = info->finalObj.get()) {
        next = f->node();
    }
    if (!next) return;
    next->setOwnActive(true);
    if (ui) ui->EnableLocateLabel(next);
}

void SkillDrivingMode::EndMission(bool isFail) {
    // The fraction is cut off: 7.8 seconds left score 7, and a time-out slightly below zero scores
    // 0.
    ShowResultPage(isFail, static_cast<int>(restTime));
    endGameFlag = true;
}

void SkillDrivingMode::FailGame() {
    if (IsCurrent()) EndMission(true);
}

void SkillDrivingMode::ResetPlayerCarPos() {
    VechicleController* car = curPlayerCar.get();
    if (!car) return;
    SkillDrivingInfo* info = curSkillDrivingInfo.get();
    // The order matters: the range is tested before the list is read, and an empty entry counts as
    // no gate. Before the first gate curState is -1, so the start pose is used.
    const bool gate = info && curState >= 0 && curState < static_cast<int>(info->stateLabelList.size()) &&
                      info->stateLabelList[static_cast<size_t>(curState)];
    if (!gate) {
        car->TeleportTo(startPos, startAngle);
        return;
    }
    // The passed gate is inactive, but its node still supplies the place and the heading.
    const eng::Node* g = info->stateLabelList[static_cast<size_t>(curState)]->node();
    car->TeleportTo(g->pos(), g->euler());
    car->ResetWheel();
}

void SkillDrivingMode::Exit() {
    MissionModeController::Exit();
    if (CitySenceController* city = CitySenceController::instance.get()) city->npcProduceTime = 5.f;
    // The player can leave during the countdown, while the car buttons are still locked.
    ReleaseCountdownLock(beforeGameFlag, CountdownLock::CAR_BUTTONS);
    // Done on a restart too, since Reset makes a new track each time.
    if (eng::Node* track = itemObj.get()) world().destroyLater(track);
    if (!restartFlag) {
        PlayerController* p = PlayerController::instance.get();
        VechicleController* own = PlayerCar();
        TakePlayerOutOfCar();
        if (p) {
            const eng::vec3 e = p->node()->euler();
            // Only the heading is kept, so that he stands upright after a tilted car: (12, 90, 5)
            // becomes (0, 90, 0).
            p->node()->setEuler(eng::vec3(0.f, e.y, 0.f));
        }
        if (CarManage* cm = CarManage::instance.get()) cm->ResetPlayerCarPos();
        if (VechicleController* car = curPlayerCar.get()) car->OnDisableWheelRay();
        if (TempObjControllor* temp = TempObjControllor::instance.get()) temp->RecycleEatLightLabel();
        // curPlayerCar points at the temporary car, so it is emptied along with it. The bike is
        // shown again before ResetPlayerCar works on it.
        if (eng::Node* temp = TempCar()) {
            world().destroyLater(temp);
            tempCar_ = nullptr;
            curPlayerCar = nullptr;
            if (own) own->node()->setActiveTree(true);
        }
        PlacePlayerAtExit();
        if (own) own->ResetPlayerCar();
        curSkillDrivingInfo = nullptr;
    }
    HideBoard();
    itemObj = nullptr;
}

}  // namespace city
