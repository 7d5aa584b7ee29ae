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

FightingModeInfo* FightingModeController::SpawnArena(eng::World& w, const std::string& path) {
    eng::Ref<eng::Template> t = eng::res().tmpl(path);
    eng::Node* arena = t ? eng::spawn(w, t) : nullptr;
    FightingModeInfo* info = arena ? arena->find<FightingModeInfo>() : nullptr;
    const std::string fault = !arena  ? std::string("is missing")
                              : !info ? std::string("has no FightingModeInfo on its root")
                                      : info->Check();
    if (fault.empty()) return info;
    eng::Log::error("arena \"" + path + "\" " + fault);
    if (arena) w.destroyLater(arena);
    return nullptr;
}

AIController* FightingModeController::PlaceGuards(const FightingModeInfo& info) {
    NPCPoolController* pool = NPCPoolController::instance.get();
    const AIInfoList* table = AIInfoList::instance.get();
    AIController* first = nullptr;
    for (size_t g = 0; g < info.npcGroupList.size(); ++g) {
        const NPCGroupInfo& group = info.npcGroupList[g];
        if (group.waveInfoList.empty()) continue;
        RoadPointInfo* post = g < info.startPointList.size() ? info.startPointList[g].get() : nullptr;
        for (const WaveAIList& e : group.waveInfoList.front().waveAIList) {
            const int kind = static_cast<int>(e.typeIndex);
            if (!pool || !post || !table || !table->GetAIInfo(kind, e.level)) {
                eng::Log::warn("a guard of kind " + std::to_string(kind) + " level " +
                               std::to_string(e.level) + " of group " + std::to_string(g) +
                               " cannot be placed (" +
                               (!pool   ? "no NPC pool"
                                : !post ? "no start point"
                                        : "no stats row") +
                               "); skipped");
                continue;
            }
            AIController* ai = pool->GetAttackAI(e.typeIndex);
            if (!ai) {
                eng::Log::warn("no guard of kind " + std::to_string(kind) + " in the pool; skipped");
                continue;
            }
            eng::Node* n = ai->node();
            n->setActiveTree(true);
            ai->attackAIFlag = true;
            ai->fightModeStandFlag = e.standFlag;
            n->setPose(post->node()->pos(), post->node()->rot());
            if (eng::Body* body = n->find<eng::Body>()) body->teleport(post->node()->pos());
            if (eng::ClipPlayer* clips = ai->anima.get())
                clips->node()->setLocalRot(eng::quat(1.f, 0.f, 0.f, 0.f));
            ai->fightingStateCurPoint = post;
            ai->moveTarget = ai->GetNextFightingStatePoint();
            SurvivalModeController::SetStats(ai, e.typeIndex, e.level);
            if (ai->fightModeStandFlag)
                ai->ChangeState(AISTATE::IDLE);
            else
                ai->ChangeState(eng::rnd().rangeInt(0, 3) == 0 ? AISTATE::IDLE : AISTATE::WALK);
            if (eng::Shape* s = n->find<eng::Shape>()) s->setEnabled(true);
            ai->chasingStartPos = n->pos();
            if (!first) first = ai;
        }
    }
    return first;
}

void FightingModeController::Reset(int index) {
    BeginRun();
    runIndex = index;
    FightingModeInfo* info = SpawnArena(world(), "FightingMode/Fighting" + std::to_string(index));
    if (!info) {
        ShowResultPage(true, 0);
        return;
    }
    fightingModeInfo = info;
    InitFightingMode();
    PlayerController* player = PlayerController::instance.get();
    if (CitySenceController* city = CitySenceController::instance.get())
        if (VirtualMapController* map = city->virtualMapController.get(); map && player)
            map->GetPlayerLocation(player->node());
    after("ResetDelay", kLateInvokeDelay);
    if (player) {
        player->preFireTarget = nullptr;
        player->fireTarget = nullptr;
        player->ResetPlayer();
    }
    killNum = 0;
    // Guards come at the player at once: the countdown locks nothing.
    StartCountdown(beforeGameFlag, beforeGameCount, CountdownLock::NONE);
    PrepareBoard("Kill the target NPC", kBoardWidth);
    restTime = index >= 0 && index < static_cast<int>(levelTime.size())
                   ? static_cast<float>(levelTime[static_cast<size_t>(index)])
                   : 0.f;
    if (player) player->ChangeState(PLAYERSTATE::HANDGUN);
}

void FightingModeController::InitFightingMode() {
    FightingModeInfo* info = fightingModeInfo.get();
    if (PlayerController* player = PlayerController::instance.get())
        player->TeleportTo(info->playerDefaultPos, info->playerDefaultAngle);
    info->node()->setPos(eng::vec3(0.f));
    info->node()->setActiveTree(true);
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
    if (restTime > 0.f) {
        StepTimer(restTime);
        if (restTime <= 0.f) EndMission(true);
    }
    intervalCount += time().dt();
    if (PlayerController* player = PlayerController::instance.get())
        if (!player->fireTarget && player->curState != PLAYERSTATE::CAR &&
            intervalCount >= intervalExecuteTime) {
            intervalCount = 0.f;
            if (CitySenceController* city = CitySenceController::instance.get())
                player->preFireTarget = city->GetPreFireTarget();
        }
}

void FightingModeController::EndMission(bool isFail) {
    ShowResultPage(isFail, restTime > 0.f ? static_cast<int>(restTime) : 0);
}

void FightingModeController::AIDie(AIController* ai) {
    // A target dying after the player died or after the run ended wins nothing.
    if (!ai || ai != targetAI.get() || failFlag || RunEnded()) return;
    EndMission(false);
}

void FightingModeController::OnPlayerDie() {
    if (IsCurrent()) failFlag = true;
}

void FightingModeController::FailGame() {
    if (!IsCurrent()) return;
    EndMission(true);
    if (PlayerController* player = PlayerController::instance.get()) {
        player->preFireTarget = nullptr;
        player->fireTarget = nullptr;
    }
    ClearAI();
}

void FightingModeController::ClearAI() {
    SurvivalModeController::RecycleEveryAI();
}

void FightingModeController::Exit() {
    MissionModeController::Exit();
    cancelAfter("ResetDelay");
    if (FightingModeInfo* info = fightingModeInfo.get()) {
        info->node()->setActiveTree(false);
        world().destroyLater(info->node());
    }
    fightingModeInfo = nullptr;
    targetAI = nullptr;
    PoliceLevelCtl::score = PoliceLevelCtl::level = 0;
    HideBoard();
    PlacePlayerAtExit();
    if (VechicleController* car = PlayerCar()) car->ResetPlayerCar();
    if (CitySenceController* city = CitySenceController::instance.get()) city->ClearAI();
}

}  // namespace city
