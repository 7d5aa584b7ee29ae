/*
 * Runs a wave battle in its own arena as a state machine stepped by MyUpdate. Reset spawns the
 * arena and InitSurvivalMode rewinds the counters. After the countdown, a frame waits out a wave's
 * delay, spawns its entries one by one, waits for the pool's enableAIList to empty, or waits out
 * the end delay. Waves within a group follow one another on time alone, while the next group needs
 * that list to be empty. AIDie reads the same list at a death to announce the clear early.
 */
#include "game/missions/SurvivalModeController.h"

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
#include "game/gameui/GameUIController.h"
#include "game/gameui/PickLabelController.h"
#include "game/gameui/SurvivalWaveLabel.h"
#include "game/gameui/TaskBoardController.h"
#include "game/player/CarManage.h"
#include "game/player/GunInfoList.h"
#include "game/player/HealthController.h"
#include "game/player/PlayerController.h"
#include "game/player/VechicleController.h"

namespace city {

ENG_REGISTER(SurvivalModeController)

void SurvivalModeController::reflect(eng::Reflect<SurvivalModeController>& r) {
    // The timer started in Reset and cancelled in Exit uses this same string, so the three must
    // stay equal.
    r.field("genInterval", &SurvivalModeController::genInterval)
        .field("intervalExecuteTime", &SurvivalModeController::intervalExecuteTime)
        .field("endTimeDelay", &SurvivalModeController::endTimeDelay)
        .method("ResetDelay", &SurvivalModeController::ResetDelay);
}

int SurvivalModeController::GroupCount() const {
    const SurvivalModeInfo* i = info.get();
    return i ? static_cast<int>(i->npcGroupList.size()) : 0;
}

// The flag chooses between two labels with no fallback: if the chosen one is missing, the message
// is dropped.
void SurvivalModeController::ShowWaveText(const std::string& text, bool waveLabel) const {
    GameUIController* ui = GameUIController::instance.get();
    if (!ui) return;
    if (waveLabel) {
        if (SurvivalWaveLabel* l = ui->survivalWaveLabel.get()) l->Reset(text);
    } else if (PickLabelController* l = ui->pickLabel.get()) {
        l->Reset(text);
    }
}

// The index also picks the resource: 2 loads SurvivalMode/SurvivalMode2. Both info and
// testPlayerMode0 must be assigned before InitSurvivalMode, which reads the player's place, the
// arena node and the first delay from them.
void SurvivalModeController::Reset(int index) {
    BeginRun();
    runIndex = index;
    SurvivalModeInfo* found =
        SpawnArena<SurvivalModeInfo>("SurvivalMode/SurvivalMode" + std::to_string(index));
    if (!found) {
        // A broken arena cannot be played: the start ends as a failed run.
        ShowResultPage(true, 0);
        return;
    }
    testPlayerMode0 = found->node();
    info = found;
    InitSurvivalMode();
    ReadyPlayerForArena();
    after("ResetDelay", kLateInvokeDelay);
    PlayerController* player = PlayerController::instance.get();
    killNum = 0;
    StartCountdown(beforeGameFlag, beforeGameCount, CountdownLock::MOVE);
    PrepareBoard("Survive and kill all enemies!", kBoardWidth);
    if (player) player->ChangeState(PLAYERSTATE::HANDGUN);
}

// Requires info to be set and its first group to have a wave, because front() on an empty list is
// undefined.
void SurvivalModeController::InitSurvivalMode() {
    if (PlayerController* player = PlayerController::instance.get())
        player->TeleportTo(info->playerDefaultPos);
    ShowArena(testPlayerMode0.get());
    countTime = 0.f;
    curGroupNum = curWaveNum = 0;
    NoAILeftFlag = false;
    genNumCount = 0;
    countEndTime = 0.f;
    endShowFlag = false;
    failFlag = false;
    genAIFlag = false;
    useTime = 0.f;
    // An earlier run stopped part-way through a wave must not shorten this run's first spawn step.
    countGenInterval = 0.f;
    waveInterval = info->npcGroupList.front().waveInfoList.front().delayTime;
}

void SurvivalModeController::ResetDelay() {
    LateInvoke();
}

void SurvivalModeController::MyUpdate() {
    if (failFlag || !info) return;
    const float dt = time().dt();
    // Taken before the step, so that the one frame on which the countdown clears beforeGameFlag
    // can be recognised and the opening label shown once. The total in the label counts groups,
    // not the waves inside them.
    const bool counting = beforeGameFlag;
    if (StepCountdown(beforeGameFlag, beforeGameCount, CountdownLock::MOVE)) {
        if (counting && !beforeGameFlag) ShowWaveText("Wave 1/" + std::to_string(GroupCount()), true);
        return;
    }
    // The countdown is not timed, but the end delay is: with the last enemy gone at 83.5 s, the
    // page opens just after 84.5 s and EndMission passes 84.
    useTime += dt;
    if (GameUIController* ui = GameUIController::instance.get())
        if (TaskBoardController* board = ui->taskBoardController.get()) board->SetTime(useTime);

    StepPreFireTarget(intervalCount, intervalExecuteTime, dt);

    // The order of the branches matters: once the last group is cleared, nothing below may spawn
    // or call GroupDone again. endShowFlag makes the result page a single request, as this branch
    // keeps running afterwards.
    if (NoAILeftFlag) {
        countEndTime += dt;
        if (countEndTime > endTimeDelay && !endShowFlag) {
            endShowFlag = true;
            EndMission(false);
        }
    } else if (genAIFlag) {
        countGenInterval += dt;
        if (countGenInterval > genInterval) {
            const NPCGroupInfo& group = info->npcGroupList[static_cast<size_t>(curGroupNum)];
            const NPCWaveInfo& wave = group.waveInfoList[static_cast<size_t>(curWaveNum)];
            // One step places one entry, and one more step closes the wave. With a 1.5 s interval,
            // three entries appear at about 1.5, 3 and 4.5 s, and the wave closes at about 6 s;
            // only then does the next wave's delay start.
            if (genNumCount < static_cast<int>(wave.waveAIList.size())) {
                SpawnEntry(wave.waveAIList[static_cast<size_t>(genNumCount)]);
                ++genNumCount;
            } else {
                genAIFlag = false;
                if (curWaveNum + 1 >= static_cast<int>(group.waveInfoList.size())) {
                    // Rewound here because GroupDone uses curWaveNum to index the next group's
                    // waves. The -1 delay sends MyUpdate to the branch that waits for everybody to
                    // be gone.
                    curWaveNum = 0;
                    waveInterval = -1.f;
                } else {
                    ++curWaveNum;
                    waveInterval = group.waveInfoList[static_cast<size_t>(curWaveNum)].delayTime;
                }
            }
            countGenInterval = 0.f;
        }
    } else if (waveInterval >= 0.f) {
        countTime += dt;
        if (countTime > waveInterval) {
            countTime = 0.f;
            genAIFlag = true;
            genNumCount = 0;
        }
    } else {
        // Without a pool nobody can be out, so the group counts as cleared and the mission can
        // still reach its end.
        const NPCPoolController* pool = NPCPoolController::instance.get();
        if (!pool || pool->enableAIList.empty()) GroupDone();
    }
}

// The row is looked up before anything is written, so a false return leaves the person untouched.
// If a row sets both weapon flags, the hand gun record is used; if it sets neither, the person
// keeps his record, but its damage, interval and accuracy are still overwritten.
bool SurvivalModeController::SetStats(AIController* ai, NPCTYPE type, int level) {
    const AIInfoList* table = AIInfoList::instance.get();
    const AIInfo* row = table ? table->GetAIInfo(static_cast<int>(type), level) : nullptr;
    if (!ai || !row) return false;
    if (HealthController* h = ai->healthCtl.get()) {
        h->isDead = false;
        h->healthVal = static_cast<float>(row->health);
    }
    ai->dieFlag = false;
    if (GunInfoList* guns = GunInfoList::instance.get()) {
        std::shared_ptr<GunsInfo> shared;
        if (row->handGunFlag)
            shared = guns->GetGunInfo(1, 0);
        else if (row->machineGunFlag)
            shared = guns->GetGunInfo(0, 0);
        if (shared) ai->gunInfo = shared;
    }
    // The record may be the table's shared one: the last person placed sets it for all who hold it.
    if (GunsInfo* g = ai->gunInfo.get()) {
        g->damage = row->attackVal;
        g->shotInterval = row->fireInterval;
        g->accuracy = row->accuracy;
    }
    ai->policeFlag = false;
    ai->handGunFlag = row->handGunFlag;
    ai->machineGunFlag = row->machineGunFlag;
    ai->fallingMoneyVal = row->fallingMoney;
    ai->fallingBulletRate = row->bulletRate;
    return true;
}

// An entry that cannot be placed is only logged: the caller still advances genNumCount, so one bad
// entry cannot stall the wave. The stats row is checked before a person is taken from the pool.
void SurvivalModeController::SpawnEntry(const WaveAIList& e) {
    NPCPoolController* pool = NPCPoolController::instance.get();
    const AIInfoList* table = AIInfoList::instance.get();
    tempInfo = table ? table->GetAIInfo(static_cast<int>(e.typeIndex), e.level) : nullptr;
    const int points = static_cast<int>(info->startPointList.size());
    if (!pool || !tempInfo || points == 0) {
        eng::Log::warn("SurvivalModeController: a person of kind " +
                       std::to_string(static_cast<int>(e.typeIndex)) + " level " + std::to_string(e.level) +
                       " cannot be placed (" +
                       (!pool       ? "no NPC pool"
                        : !tempInfo ? "no stats row"
                                    : "no spawn point") +
                       "); skipped");
        return;
    }
    AIController* ai = pool->GetAttackAI(e.typeIndex);
    eng::Node* spot = nullptr;
    int b = eng::rnd().rangeInt(0, points);
    // Avoids the same spawn point twice running: with four points and 3 used last, drawing 3 again
    // gives (3 + 1) % 4 = 0. With a single point the result is that point again.
    if (b == preRandomNum) b = (b + 1) % points;
    randomNum = preRandomNum = b;
    spot = info->startPointList[static_cast<size_t>(b)].get();
    if (!ai || !spot) {
        eng::Log::warn("SurvivalModeController: no person of kind " +
                       std::to_string(static_cast<int>(e.typeIndex)) +
                       (ai ? " has its spawn point" : " in the pool") + "; skipped");
        if (ai) pool->RecycleAI(ai);
        return;
    }
    tempAI = ai;
    ai->node()->setActiveTree(true);
    ai->node()->setPos(spot->pos());
    // The physics body is moved along with the node, so that the two agree on the position from
    // the start.
    if (eng::Body* body = ai->node()->find<eng::Body>()) body->teleport(spot->pos());
    if (static_cast<size_t>(b) < info->firstPointList.size())
        ai->runStateCurPoint = info->firstPointList[static_cast<size_t>(b)];
    // Depends on runStateCurPoint set just above, so the first run heads for the point paired with
    // this spawn point.
    ai->moveTarget = ai->RunStateGetMoveTarget();
    SetStats(ai, e.typeIndex, e.level);
    ai->ChangeState(AISTATE::RUN);
    if (eng::Shape* s = ai->node()->find<eng::Shape>()) s->setEnabled(true);
    ai->chasingStartPos = ai->node()->pos();
}

// Moving from group index 0 to 1 of three shows "Wave 2/3". On the last group it only starts the
// end delay, which MyUpdate counts.
void SurvivalModeController::GroupDone() {
    if (curGroupNum + 1 >= GroupCount()) {
        NoAILeftFlag = true;
        countEndTime = 0.f;
        return;
    }
    ++curGroupNum;
    waveInterval = info->npcGroupList[static_cast<size_t>(curGroupNum)]
                       .waveInfoList[static_cast<size_t>(curWaveNum)]
                       .delayTime;
    ShowWaveText("Wave " + std::to_string(curGroupNum + 1) + "/" + std::to_string(GroupCount()), false);
}

// waveInterval stays at zero or more until the group's last wave has closed, so a death during
// spawning is ignored here. The dying person is still listed, so a size of 1 means nobody else is
// left. Between groups this only shows the text; MyUpdate calls GroupDone once the list is empty.
void SurvivalModeController::AIDie() {
    if (!info || waveInterval >= 0.f) return;
    const NPCPoolController* pool = NPCPoolController::instance.get();
    if (!pool || pool->enableAIList.size() != 1) return;
    if (curGroupNum + 1 >= GroupCount())
        GroupDone();
    else
        ShowWaveText("WaveClear", false);
}

void SurvivalModeController::EndMission(bool isFail) {
    ShowResultPage(isFail, static_cast<int>(useTime));
}

// Only freezes MyUpdate, so no wave, clock or win can advance after the death; the result page
// comes from FailGame.
void SurvivalModeController::OnPlayerDie() {
    if (IsCurrent()) failFlag = true;
}

void SurvivalModeController::FailGame() {
    if (!IsCurrent()) return;
    EndMission(true);
    // The player's targets are cleared before the people they may refer to are recycled.
    ClearPlayerFireTargets();
    ClearAI();
}

void SurvivalModeController::ClearAI() {
    RecycleEveryAI();
}

void SurvivalModeController::RecycleEveryAI() {
    NPCPoolController* pool = NPCPoolController::instance.get();
    if (!pool) return;
    // Each take-back removes the person from the list; one that stays listed would loop for ever.
    while (!pool->enableAIList.empty()) {
        const size_t before = pool->enableAIList.size();
        // Takes the front afresh on each pass instead of iterating, because recycling changes the
        // list. An empty reference is removed by the erase below.
        if (AIController* ai = pool->enableAIList.front().get()) ai->SenceRecycle();
        if (pool->enableAIList.size() == before) pool->enableAIList.erase(pool->enableAIList.begin());
    }
}

void SurvivalModeController::Exit() {
    MissionModeController::Exit();
    cancelAfter("ResetDelay");
    DropArena(testPlayerMode0.get());
    // The arena is dropped first, while its reference is still held. With info null, MyUpdate then
    // returns at once until the next Reset.
    testPlayerMode0 = nullptr;
    info = nullptr;
    genAIFlag = false;
    waveInterval = -1.f;
    PoliceLevelCtl::score = PoliceLevelCtl::level = 0;
    HideBoard();
    PlacePlayerAtExit();
    if (VechicleController* car = PlayerCar()) car->ResetPlayerCar();
}

}  // namespace city
