/*
 * Supplies the building blocks a mission mode strings together: prepare the board, count down,
 * step the timer, show one result page, put the player back. The countdown and timer values belong
 * to the calling mode and come in by reference, while the ended latch and the last result are kept
 * here. The HUD, player, city and pools are looked up on each call, and a helper skips the part
 * whose object is absent. Arena modes also spawn a checked arena, ready the player and place the
 * guards through these helpers.
 */
#include "game/missions/MissionModeController.h"

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Rnd.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Body.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Shape.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Spawn.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TextWidget.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/UiRoot.h"
#include "game/ai/AIController.h"
#include "game/ai/AIInfoList.h"
#include "game/ai/AIsystem_script.h"
#include "game/city/CitySenceController.h"
#include "game/city/GameController.h"
#include "game/city/NPCPoolController.h"
#include "game/city/RoadPointInfo.h"
#include "game/city/TempObjControllor.h"
#include "game/city/VirtualMapController.h"
#include "game/foundation/GlobalDefine.h"
#include "game/gameui/BlackScreen.h"
#include "game/gameui/CityPages.h"
#include "game/gameui/GameUIController.h"
#include "game/gameui/MiniMapController.h"
#include "game/gameui/TaskBoardController.h"
#include "game/gameui/TaskEndUIController.h"
#include "game/missions/FightingModeInfo.h"
#include "game/missions/SurvivalModeController.h"
#include "game/missions/SurvivalModeInfo.h"
#include "game/missions/TaskLabelController.h"
#include "game/player/CamRotate.h"
#include "game/player/CarManage.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerMovementCtl.h"
#include "game/player/VechicleController.h"

namespace city {

ENG_REGISTER(MissionModeController)

void MissionModeController::reflect(eng::Reflect<MissionModeController>& r) {
    r.method("LateInvoke", &MissionModeController::LateInvoke);
}

void MissionModeController::onStart() {
    // The hooks stay bound for the whole scene; each mode tests that it is current before acting.
    PlayerController* p = PlayerController::instance.get();
    // hooked_ names the player that already carries the two hooks, so a repeated start cannot bind
    // them twice and make one death call each hook twice.
    if (!p || hooked_.get() == p) return;
    p->resetSence.add(this, &MissionModeController::FailGameHook);
    p->onPlayerDie.add(this, &MissionModeController::OnPlayerDieHook);
    hooked_ = p;
}

void MissionModeController::onDestroyed() {
    // The hooks come off the player they were added to, which need not be the current instance.
    // Left bound, they would call into a destroyed mode.
    if (PlayerController* p = hooked_.get()) {
        p->resetSence.remove(this, &MissionModeController::FailGameHook);
        p->onPlayerDie.remove(this, &MissionModeController::OnPlayerDieHook);
    }
    hooked_ = nullptr;
}

void MissionModeController::PlayCollectEffect() {
    TempObjControllor* temp = TempObjControllor::instance.get();
    eng::Node* effect = temp ? temp->eatLightLabelParticle.get() : nullptr;
    if (!effect) return;
    // Switching it on again restarts its clips and flashes.
    effect->setActiveTree(false);
    // The flash plays where the effect node currently hangs; AttachCollectEffect is what puts it
    // on a car.
    effect->setActiveTree(true);
}

void MissionModeController::AttachCollectEffect(VechicleController* car) {
    TempObjControllor* temp = TempObjControllor::instance.get();
    if (!temp || !car) return;
    if (eng::Node* effect = temp->GetEatLightLabel()) {
        // A car without a particleRoot carries the effect on its own node.
        eng::Node* root = car->particleRoot ? car->particleRoot.get() : car->node();
        effect->attachAtOrigin(root);
    }
}

bool MissionModeController::HitByPlayer(const eng::TriggerHit& hit, bool carsCount) {
    const eng::Node* other = hit.otherNode.get();
    if (!other) return false;
    // The layer numbers are looked up on the first call and kept, since this test runs on trigger
    // reports, some of them repeated while the contact lasts.
    static const int player = eng::layerOf("Player");
    static const int playerCar = eng::layerOf("PlayerCar");
    return other->layer() == player || (carsCount && other->layer() == playerCar);
}

bool MissionModeController::IsCurrent() const {
    GameController* gc = GameController::instance.get();
    return gc && gc->curMode.get() == this;
}

void MissionModeController::LateInvoke() {
    if (BlackScreen* b = BlackScreen::instance.get()) b->TurnOnScreen();
    if (GameUIController* ui = GameUIController::instance.get()) {
        ui->InitUI();
        // The label is requested after InitUI, so it is set on a HUD that has already been reset.
        if (eng::Node* target = LateTarget()) ui->EnableLocateLabel(target);
    }
}

bool MissionModeController::ShowResultPage(bool isFail, int score) {
    if (ended_) return false;
    // The latch closes before the page is opened. If the page cannot be opened, the run still
    // counts as ended, the result is still recorded and time still stops.
    ended_ = true;
    ++resultPages_;
    lastFail_ = isFail;
    lastScore_ = score;
    GameUIController* ui = GameUIController::instance.get();
    eng::Node* parent = ui && ui->uiRoot ? ui->uiRoot->node() : nullptr;
    if (eng::Node* page = CityPages::Open(world(), kResultPagePath, parent)) {
        page->setLocalRot(eng::quat(1.f, 0.f, 0.f, 0.f));
        // The HUD's mode, mission and reward describe the run when there is a HUD; otherwise the
        // page gets this mode's own mode and runIndex, with reward index 0.
        if (TaskEndUIController* end = page->find<TaskEndUIController>())
            end->Reset(isFail, ui ? ui->gameMode : mode, ui ? ui->taskIndex : runIndex, score,
                       ui ? ui->rewardIndex : 0);
    }
    if (ui)
        if (eng::Node* controls = ui->controlUIRoot.get()) controls->setOwnActive(false);
    // The scale stays at 0 when this returns, and nothing in this class raises it again.
    time().setScale(0.f);
    return true;
}

// The flag and count are the calling mode's own fields. The lock given here must also be given to
// StepCountdown and ReleaseCountdownLock, because it is not stored; a different value there would
// leave the player or the car buttons locked.
void MissionModeController::StartCountdown(bool& flag, float& count, CountdownLock lock) {
    flag = true;
    count = kCountdownTime;
    GameUIController* ui = GameUIController::instance.get();
    if (ui)
        if (TaskBoardController* board = ui->taskBoardController.get()) board->beforeGameFlag = true;
    switch (lock) {
        case CountdownLock::MOVE:
            if (PlayerController* p = PlayerController::instance.get())
                if (PlayerMovementCtl* m = p->moveCtl.get()) m->disableMoveFlag = true;
            break;
        case CountdownLock::CAR_BUTTONS:
            if (ui) ui->disableCarBtnFlag = true;
            break;
        case CountdownLock::NONE:
            break;
    }
}

// Call once per frame. The frame that reaches zero releases the lock and clears the board but
// still returns true; the next call finds the flag down and returns false.
bool MissionModeController::StepCountdown(bool& flag, float& count, CountdownLock lock) {
    if (!flag) return false;
    GameUIController* ui = GameUIController::instance.get();
    TaskBoardController* board = ui ? ui->taskBoardController.get() : nullptr;
    count -= time().dt();
    // The cast drops the fraction after taking off 0.1, so the number changes slightly before the
    // whole second: a count of 3.3 shows 3, while 3.05 gives 2.95 and shows 2. Near the end, 0.05
    // gives -0.05, which the cast turns into 0.
    if (board) board->SetBeforeGameCount(static_cast<int>(count - 0.1f));
    if (count > 0.f) return true;
    ReleaseCountdownLock(flag, lock);
    if (board) {
        // The board's own flag, its mask and the first tween are cleared here and not in
        // ReleaseCountdownLock, so a run left early has only its mode flag and lock undone.
        board->beforeGameFlag = false;
        if (eng::Node* mask = board->baskMask.get()) mask->setOwnActive(false);
        if (!board->tweenAlph.empty())
            if (eng::TweenAlpha* zero = board->tweenAlph[0].get()) zero->node()->setOwnActive(false);
    }
    return true;
}

// Works without a running countdown too: it just writes the flag and the lock's switch to false.
// The count keeps its value, which StepCountdown ignores while the flag is down.
void MissionModeController::ReleaseCountdownLock(bool& flag, CountdownLock lock) {
    flag = false;
    switch (lock) {
        case CountdownLock::MOVE:
            if (PlayerController* p = PlayerController::instance.get())
                if (PlayerMovementCtl* m = p->moveCtl.get()) m->disableMoveFlag = false;
            break;
        case CountdownLock::CAR_BUTTONS:
            if (GameUIController* ui = GameUIController::instance.get()) ui->disableCarBtnFlag = false;
            break;
        case CountdownLock::NONE:
            break;
    }
}

// A negative index is treated like one past the end. The 0 returned then makes StepTimer do
// nothing from its first call.
float MissionModeController::MissionTime(const std::vector<float>& list, int index, const char* listName) {
    if (index >= 0 && index < static_cast<int>(list.size())) return list[static_cast<size_t>(index)];
    eng::Log::debug(std::string("mission mode: ") + listName + " has no entry " + std::to_string(index) +
                    "; the run gets no time");
    return 0.f;
}

void MissionModeController::StepTimer(float& restTime) {
    // The step that crosses zero is not clamped: 0.01 s left with a 0.02 s frame leaves -0.01, and
    // that value goes to the board. Later calls stop here, so a mode should test for restTime <= 0
    // and not for exactly 0.
    if (restTime <= 0.f) return;
    restTime -= time().dt();
    if (GameUIController* ui = GameUIController::instance.get())
        if (TaskBoardController* board = ui->taskBoardController.get()) board->SetTime(restTime);
}

void MissionModeController::PrepareBoard(const std::string& text, int width) {
    GameUIController* ui = GameUIController::instance.get();
    if (!ui) return;
    // The timer flag and the cleared route line apply even when the HUD has no board; HideBoard is
    // the counterpart that lowers the flag.
    ui->timeCountFlag = true;
    if (MiniMapController* map = ui->minimapController.get()) map->ClearLine();
    TaskBoardController* board = ui->taskBoardController.get();
    if (!board) return;
    board->node()->setOwnActive(true);
    board->DisableNum();
    // Raised before any countdown starts. StepCountdown lowers it again when the count runs out.
    board->beforeGameFlag = true;
    if (eng::TextWidget* label = board->bottomLabel.get()) label->setText(text);
    // The width is scaled to the screen and cut to a whole number: 380 at a fit of 1.25 becomes
    // 475.
    if (eng::SpriteWidget* top = board->topBottom.get())
        top->setWidth(static_cast<int>(GlobalDefine::screenWidthFit * static_cast<float>(width)));
    // Both digits are redrawn from a value they cannot hold already.
    board->SetTime(1.f);
    board->SetTime(0.f);
}

void MissionModeController::HideBoard() {
    GameUIController* ui = GameUIController::instance.get();
    if (!ui) return;
    ui->timeCountFlag = false;
    if (TaskBoardController* board = ui->taskBoardController.get()) board->node()->setOwnActive(false);
}

void MissionModeController::RunFreeRoam() {
    GameController* gc = GameController::instance.get();
    if (!gc) return;
    // The test against this keeps a mode that is itself the normal mode from calling its own
    // MyUpdate through here without end.
    if (GameModeController* free = gc->normalMode.get(); free && free != this) free->MyUpdate();
}

// Does nothing for a player on foot, so it can be called on any exit. The car is shut down first,
// then the camera changes target, and GetOffCarDone comes last. A missing car or camera skips its
// own step, but the player still gets off.
void MissionModeController::TakePlayerOutOfCar() {
    PlayerController* p = PlayerController::instance.get();
    if (!p || p->curState != PLAYERSTATE::CAR) return;
    if (VechicleController* car = p->car.get()) {
        car->OnCloseDoor();
        car->OnDisableCar();
    }
    if (eng::Node* pivot = p->cam.get())
        if (CamRotate* c = pivot->find<CamRotate>()) c->OnChangeTarget(false);
    p->GetOffCarDone();
}

void MissionModeController::PlacePlayerAtExit() {
    // RunInfo depends on the HUD's current record or on runIndex, so the exit must be placed
    // before either is changed for another mission.
    const TaskInfo* info = RunInfo();
    PlayerController* p = PlayerController::instance.get();
    if (!p) return;
    if (!info) {
        eng::Log::debug("mission mode: no record of the mission played; the exit placement is skipped");
        return;
    }
    p->TeleportTo(info->exitPlayerPos, info->exitPlayerAngle);
}

const TaskInfo* MissionModeController::RunInfo() const {
    // The HUD's record counts only if it is of this mode, since the HUD may already hold another
    // mission's. Its index is not compared. Otherwise the registry is asked with runIndex, which
    // can also give none.
    if (GameUIController* ui = GameUIController::instance.get())
        if (ui->curTaskInfo && ui->curTaskInfo->taskMode == mode) return ui->curTaskInfo;
    TaskLabelController* reg = TaskLabelController::instance.get();
    return reg ? reg->GetTaskInfo(mode, runIndex) : nullptr;
}

VechicleController* MissionModeController::PlayerCar() {
    CarManage* cm = CarManage::instance.get();
    return cm ? cm->playerCar.get() : nullptr;
}

// Order matters here: the car is moved while it may still be inactive, then woken, so it does not
// appear at its old place first. The player and the camera follow because both are set from the
// car's new pose.
void MissionModeController::SeatPlayerIn(VechicleController* car, eng::vec3 pos, eng::vec3 angles) {
    if (!car) return;
    car->TeleportTo(pos, angles);
    car->node()->setActiveTree(true);
    if (AIsystem_script* driver = car->AICarCtl.get()) driver->moveFlag = false;
    if (TempObjControllor* temp = TempObjControllor::instance.get())
        if (temp->curBrokenCar.get() == car)
            if (eng::Node* broken = temp->brokenCar.get()) broken->setOwnActive(false);
    PlayerController* p = PlayerController::instance.get();
    if (!p) return;
    // The player is moved to the get-on point before GetOnCar, so boarding starts beside the car
    // wherever he stood. A car without that point is placed and the camera turned, but the player
    // is not seated.
    if (eng::Node* seat = car->getOnPoint.get()) {
        p->TeleportTo(seat->pos(), seat->euler());
        p->GetOnCar(seat, car);
    }
    if (eng::Node* pivot = p->cam.get()) {
        const eng::vec3 f = car->node()->fwd();
        // The height part is dropped so that the camera pivot stays level when the car stands on a
        // slope: a forward of (0.8, 0.6, 0) becomes (0.8, 0, 0).
        pivot->setFwd(eng::vec3(f.x, 0.f, f.z));
    }
}

// Callers get either an arena that passed its Check or none, so they need not test its contents
// again. The caller owns the result and gives it back through DropArena.
template <class Info>
Info* MissionModeController::SpawnArena(const std::string& path) {
    eng::Ref<eng::Template> t = eng::res().tmpl(path);
    eng::Node* arena = t ? eng::spawn(world(), t) : nullptr;
    Info* info = arena ? arena->find<Info>() : nullptr;
    // The cases are tried in order: no node, no Info on it, then the text from Check. An empty
    // text means the arena passed, so Check must return an empty string for a good one.
    const std::string fault = !arena  ? std::string("is missing")
                              : !info ? "has no " + Info::staticInfo().name + " on its root"
                                      : info->Check();
    if (fault.empty()) return info;
    eng::Log::error("arena \"" + path + "\" " + fault);
    // An arena that was spawned but failed is removed here, since the caller gets no pointer to
    // it.
    if (arena) world().destroyLater(arena);
    return nullptr;
}

// The template's body is in this source file, so other files can link only against the types
// instantiated here. A new kind of arena info needs its own line.
template FightingModeInfo* MissionModeController::SpawnArena<FightingModeInfo>(const std::string&);
template SurvivalModeInfo* MissionModeController::SpawnArena<SurvivalModeInfo>(const std::string&);

void MissionModeController::ShowArena(eng::Node* arena) {
    if (!arena) return;
    // Placed before it is switched on, so nothing in the arena wakes at another position.
    arena->setPos(eng::vec3(0.f));
    arena->setActiveTree(true);
}

void MissionModeController::DropArena(eng::Node* arena) {
    if (!arena) return;
    // Hidden at once because destroyLater leaves the node in the world for now; otherwise it could
    // still be seen and touched.
    arena->setActiveTree(false);
    world().destroyLater(arena);
}

// The map step is skipped when the city or its map is absent, but the targets are still cleared
// and the player reset. Both targets go before ResetPlayer, so he does not start the arena aiming
// at someone from the streets.
void MissionModeController::ReadyPlayerForArena() {
    PlayerController* player = PlayerController::instance.get();
    if (!player) return;
    if (CitySenceController* city = CitySenceController::instance.get())
        if (VirtualMapController* map = city->virtualMapController.get())
            map->GetPlayerLocation(player->node());
    ClearPlayerFireTargets();
    player->ResetPlayer();
}

void MissionModeController::ClearPlayerFireTargets() {
    PlayerController* player = PlayerController::instance.get();
    if (!player) return;
    player->preFireTarget = nullptr;
    player->fireTarget = nullptr;
}

void MissionModeController::StepPreFireTarget(float& intervalCount, float interval, float dt) {
    // The count also grows while the player drives or has a target. With an interval of 0.5 s,
    // after 3 s in a car he gets a target on his first frame on foot, not half a second later.
    intervalCount += dt;
    PlayerController* player = PlayerController::instance.get();
    if (!player || player->fireTarget || player->curState == PLAYERSTATE::CAR || intervalCount < interval)
        return;
    // Set to zero rather than reduced by the interval, so a long wait does not cause a burst of
    // searches on the following frames.
    intervalCount = 0.f;
    if (CitySenceController* city = CitySenceController::instance.get())
        player->preFireTarget = city->GetPreFireTarget();
}

// Group g stands at startPointList[g], so the two lists must run in step; a group beyond the end
// of the point list has its guards logged and skipped. Later waves of a group are not touched
// here.
AIController* MissionModeController::PlaceGuards(const FightingModeInfo& info) {
    NPCPoolController* pool = NPCPoolController::instance.get();
    const AIInfoList* table = AIInfoList::instance.get();
    AIController* first = nullptr;
    for (size_t g = 0; g < info.npcGroupList.size(); ++g) {
        const NPCGroupInfo& group = info.npcGroupList[g];
        if (group.waveInfoList.empty()) continue;
        RoadPointInfo* post = g < info.startPointList.size() ? info.startPointList[g].get() : nullptr;
        for (const WaveAIList& e : group.waveInfoList.front().waveAIList) {
            const int kind = static_cast<int>(e.typeIndex);
            // Everything a guard needs is checked before the pool is asked, so no NPC is taken out
            // and then left unused. A missing stats table is reported as a missing row.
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
            // The body is moved along with the node, so physics does not keep the guard at the
            // place where it was pooled.
            if (eng::Body* body = n->find<eng::Body>()) body->teleport(post->node()->pos());
            if (eng::ClipPlayer* clips = ai->anima.get())
                clips->node()->setLocalRot(eng::quat(1.f, 0.f, 0.f, 0.f));
            // The post becomes the current point before the next one is asked for, so the patrol
            // leads on from this post.
            ai->fightingStateCurPoint = post;
            ai->moveTarget = ai->GetNextFightingStatePoint();
            SurvivalModeController::SetStats(ai, e.typeIndex, e.level);
            // Stats are in place before the first state starts. A standing guard idles; the others
            // idle on a draw of 0 and walk on anything else, so guards sharing a post do not all
            // move alike.
            if (ai->fightModeStandFlag)
                ai->ChangeState(AISTATE::IDLE);
            else
                ai->ChangeState(eng::rnd().rangeInt(0, 3) == 0 ? AISTATE::IDLE : AISTATE::WALK);
            // Switches on a shape that an earlier use of this pooled NPC may have left disabled.
            if (eng::Shape* s = n->find<eng::Shape>()) s->setEnabled(true);
            // Read after the guard was moved, so it holds the post and not the NPC's old position.
            ai->chasingStartPos = n->pos();
            if (!first) first = ai;
        }
    }
    return first;
}

}  // namespace city
