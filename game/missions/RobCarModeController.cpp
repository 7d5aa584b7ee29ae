/*
 * Runs one car robbery from start to exit. Reset sets the time limit, builds or reuses the overlay
 * and places player and finish; LateInvoke then gives the overlay its first look. In a normal run
 * MyUpdate steps the count and then drains restTime, while the tutorial follows
 * robCarTutorialState instead. A tap on the get-on button leads to a delayed DelayCheckTitle,
 * which compares the ridden car with targetCarType and switches texts, marks and map target.
 * WinMission and FailGame open the result page, and Exit undoes the changes but keeps the overlay
 * when restartFlag is set.
 */
#include "game/missions/RobCarModeController.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Rnd.h"
#include "engine/core/World.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Spawn.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/TextWidget.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenPos.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/UiRoot.h"
#include "game/ai/AICarPoolController.h"
#include "game/city/AttackAILabelPool.h"
#include "game/city/CitySenceController.h"
#include "game/city/GameController.h"
#include "game/city/PoliceLevelCtl.h"
#include "game/city/RoadInfoNew.h"
#include "game/city/roadInfoListNew.h"
#include "game/foundation/GlobalDefine.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/StoreDateController.h"
#include "game/gameui/GameUIController.h"
#include "game/gameui/MiniMapController.h"
#include "game/gameui/TaskBoardController.h"
#include "game/missions/TaskLabelController.h"
#include "game/player/CarManage.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerMovementCtl.h"
#include "game/player/VechicleController.h"

namespace city {

ENG_REGISTER(RobCarModeController)

namespace {
const eng::vec3 kMapOffset{1000.f, 480.f, 0.f};

// Null is allowed, so callers can pass optional widgets without a test of their own.
void show(eng::Node* n, bool on) {
    if (n) n->setActiveTree(on);
}
// Switches the node that carries the component, not the component itself; an empty reference is
// skipped.
template <class C>
void show(const eng::Ref<C>& c, bool on) {
    if (C* p = c.get()) p->node()->setActiveTree(on);
}
void show(const eng::Ref<eng::Node>& n, bool on) {
    show(n.get(), on);
}
// The fraction is cut, not rounded: with a fit of 1.25 a width of 470 becomes 587.
int fitWidth(int w) {
    return static_cast<int>(GlobalDefine::screenWidthFit * static_cast<float>(w));
}
}  // namespace

void RobCarModeController::reflect(eng::Reflect<RobCarModeController>& r) {
    r.field("targetCarMaxNum", &RobCarModeController::targetCarMaxNum)
        .field("targetCarType", &RobCarModeController::targetCarType)
        .field("setTime", &RobCarModeController::setTime)
        .field("endPos", &RobCarModeController::endPos)
        .field("finishLabel", &RobCarModeController::finishLabel)
        .field("minimapController", &RobCarModeController::minimapController)
        .field("robCarTutorialFlag", &RobCarModeController::robCarTutorialFlag)
        .field("tutorialRoadIndex", &RobCarModeController::tutorialRoadIndex)
        .field("tutorialFromPoint", &RobCarModeController::tutorialFromPoint)
        .field("tutorialToPoint", &RobCarModeController::tutorialToPoint)
        .field("tutorialLane", &RobCarModeController::tutorialLane)
        .field("tutorialCarPos", &RobCarModeController::tutorialCarPos)
        .field("tutorialCarKind", &RobCarModeController::tutorialCarKind)
        .field("tutorialParkPos", &RobCarModeController::tutorialParkPos)
        .method("DelayCheckTitle", &RobCarModeController::DelayCheckTitle);
}

// Gives a car only in the state CAR. On foot, or in any other state, the result is null even if
// the player still refers to a car, and DelayCheckTitle takes that as "not driving".
VechicleController* RobCarModeController::Ridden() const {
    PlayerController* p = PlayerController::instance.get();
    return p && p->curState == PLAYERSTATE::CAR ? p->car.get() : nullptr;
}

void RobCarModeController::Reset(int index) {
    BeginRun();
    runIndex = taskIndex = index;
    restTime = MissionTime(setTime, index, "setTime");
    GameUIController* ui = GameUIController::instance.get();
    // A restart keeps both the overlay and targetCarType, so picture and wanted kind still agree.
    // If the overlay is gone, the restart takes the other branch and draws a new kind.
    if (restartFlag && robCarUI) {
        if (CitySenceController* city = CitySenceController::instance.get()) city->ClearAI();
        show(robCarUI->node(), true);
    } else {
        // The upper bound is excluded, which gives the kinds 0 to 4; a draw of 2 shows the sprite
        // "Car2".
        targetCarType = eng::rnd().rangeInt(0, 5);
        eng::Ref<eng::Template> t = eng::res().tmpl(kOverlayPath);
        eng::Node* overlay = t ? eng::spawn(world(), t) : nullptr;
        robCarUI = overlay ? overlay->find<RobCarUIRoot>() : nullptr;
        if (!robCarUI) {
            // The run goes on without its picture and tutorial widgets.
            eng::Log::error(std::string("RobCarModeController: \"") + kOverlayPath + "\" " +
                            (overlay ? "has no RobCarUIRoot" : "is missing") + "; the overlay is skipped");
            // Nothing would refer to this node later, so it is removed here instead of in Exit.
            if (overlay) world().destroyLater(overlay);
        } else {
            if (eng::SpriteWidget* pic = robCarUI->targetCarPic.get())
                pic->setSprite("Car" + std::to_string(targetCarType));
            // The street trigger and the barrier are world objects: out of the interface tree, where they
            // stand.
            for (eng::Node* w : {robCarUI->tutorialCollider.get(), robCarUI->blockCube.get()})
                if (w) {
                    // The local position is read before the detach and then set as the world
                    // position: a trigger at local (10, 0, 5) stands at world (10, 0, 5), whatever
                    // the pose of its old parent. Once detached, the two nodes no longer go away
                    // with the overlay, so Exit destroys them separately.
                    const eng::vec3 p = w->localPos();
                    w->attach(nullptr);
                    w->setPos(p);
                }
            if (eng::Node* parent = ui ? ui->rootContainner.get() : nullptr) overlay->attach(parent);
            // Set after the attach, so that the pose and the scale count relative to the
            // container.
            overlay->setLocalPose(eng::vec3(0.f), eng::quat(1.f, 0.f, 0.f, 0.f));
            overlay->setLocalScale(eng::vec3(1.f));
        }
    }
    PlayerController* player = PlayerController::instance.get();
    const TaskLabelController* tasks = TaskLabelController::instance.get();
    // An index outside the table leaves the player where he is. The sign is tested first because a
    // negative index would turn into a huge size_t.
    if (player && tasks && index >= 0 && index < static_cast<int>(tasks->robbingCarTaskInfo.size())) {
        const TaskInfo& info = tasks->robbingCarTaskInfo[static_cast<size_t>(index)];
        player->TeleportTo(info.startPos, info.startAngle);
    }
    if (player) player->ResetPlayer();
    PoliceLevelCtl::ResetPoliceLevel();
    // Without a destination for this index the finish stays at its old place, but it is switched
    // on all the same.
    if (eng::Node* finish = finishLabel.get()) {
        if (index >= 0 && index < static_cast<int>(endPos.size()))
            finish->setPos(endPos[static_cast<size_t>(index)]);
        finish->setActiveTree(true);
    }
    if (MiniMapController* map = minimapController.get()) map->ClearLine();
    after("LateInvoke", kLateInvokeDelay);
    failFlag = false;
    // Tutorial and normal runs both start the count here; the tutorial branch further down ends it
    // again.
    StartCountdown(beforeGameFlag, beforeGameCount, CountdownLock::MOVE);
    PrepareBoard(kRobText, kBoardWidth);
    failUIFlag = false;
    if (CarManage* cars = CarManage::instance.get()) cars->ResetPlayerCarPos();
    // Cleared only after the overlay branch has read it. From here on Exit tears the overlay down
    // unless a new restart sets the flag again.
    restartFlag = false;
    BindButton(true);
    // The own car's marker stays off the map while the robbery runs, tutorial or not; the exit puts it
    // back where the car is parked then.
    if (MiniMapController* map = minimapController.get()) map->DisablePlayerCarPos();

    // For a new user the stored preference decides: 0, also the default, means the tutorial is
    // still to be won, and WinMission writes 1. For others the flag keeps the value it already
    // has.
    if (GlobalInf::newUserFlag) {
        robCarTutorialFlag = StoreDateController::GetPrefInt(kTutorialPref, 0) == 0;
        if (!robCarTutorialFlag) return;
    } else if (!robCarTutorialFlag) {
        return;
    }
    // The tutorial: no count, no time limit, always the sports car, the own car kept away.
    robCarTutorialState = 0;
    TutorialText("In this task you're asked to rob a car.\nPlease move to the street first.", 480, 80);
    if (ui)
        if (TaskBoardController* board = ui->taskBoardController.get()) board->beforeGameFlag = false;
    // MyUpdate does not step the count in the tutorial, so the movement lock taken by the count
    // has to be given back here or the player could not walk to the street.
    ReleaseCountdownLock(beforeGameFlag, CountdownLock::MOVE);
    // Replaces the kind chosen above, so the picture has to be set a second time.
    targetCarType = kTutorialKind;
    if (robCarUI)
        if (eng::SpriteWidget* pic = robCarUI->targetCarPic.get())
            pic->setSprite("Car" + std::to_string(targetCarType));
    // The hidden car is remembered in parkedCar_, so that Exit switches on exactly the one that
    // was sent away.
    if (VechicleController* own = PlayerCar()) {
        own->node()->setActiveTree(false);
        own->node()->setPos(tutorialParkPos);
        parkedCar_ = own;
    }
}

// The width is fitted to the screen while the height is used as given. Without an overlay, a label
// or a background, that part is skipped.
void RobCarModeController::TutorialText(const std::string& text, int width, int height) {
    RobCarUIRoot* o = robCarUI.get();
    if (!o) return;
    if (eng::TextWidget* w = o->tutorialWord.get()) w->setText(text);
    if (eng::SpriteWidget* back = o->tutorialBack.get()) {
        back->setWidth(fitWidth(width));
        back->setHeight(height);
    }
}

void RobCarModeController::LateInvoke() {
    // Must come first: its HUD reset calls ResetUI, and what is hidden below would otherwise be
    // shown again.
    MissionModeController::LateInvoke();  // fade in and the HUD reset, which lays the overlay out
    RobCarUIRoot* o = robCarUI.get();
    if (!o) return;
    GameUIController* ui = GameUIController::instance.get();
    if (robCarTutorialFlag) {
        // The label points at the street trigger first; the finish gets it only once the right car
        // is driven.
        if (ui && o->tutorialCollider) ui->EnableLocateLabel(o->tutorialCollider.get());
        show(o->pressTips, false);
        show(o->handTip, false);
        if (ui) show(ui->taskBoardController, false);
    } else {
        show(o->tutorialRoot, false);
        show(o->tutorialCollider, false);
        show(o->blockCube, false);
    }
    // The check run by ResetUI may already have set a mark, for example the wrong one for a car
    // ridden at that moment. A run begins with neither.
    show(o->rightPic, false);
    show(o->wrongPic, false);
    show(o->uiMask, false);
}

// Brings the overlay back in line with the present step, so it can be called in the middle of a
// run. A normal run calls the check directly, without the 1.2 s wait, and the marks fit the ridden
// car at once.
void RobCarModeController::ResetUI() {
    RobCarUIRoot* o = robCarUI.get();
    if (!o) return;
    GameUIController* ui = GameUIController::instance.get();
    if (!robCarTutorialFlag) {
        show(o->tutorialRoot, false);
        show(o->uiMask, false);
        show(o->blockCube, false);
        DelayCheckTitle();
        return;
    }
    if (ui) show(ui->taskBoardController, false);
    // Only the text, its parent and its back of the tutorial's widgets.
    if (eng::Node* root = o->tutorialRoot.get()) {
        root->setOwnActive(true);
        // Only the direct children are switched off; deeper nodes keep their own flag and vanish
        // with their parent.
        for (int i = 0; i < root->childCount(); ++i) root->child(i)->setOwnActive(false);
        // Climbs from each kept widget to the root and switches on every node on the way, since a
        // node shows only when its parents are active too.
        for (eng::Node* keep : {o->tutorialWord ? o->tutorialWord->node() : nullptr,
                                o->tutorialBack ? o->tutorialBack->node() : nullptr})
            for (eng::Node* n = keep; n && n != root; n = n->parent()) n->setOwnActive(true);
    }
    // The street has been reached, so the trigger stays off; entering it again would place the
    // tutorial cars a second time. The check also sets the step anew from the ridden car.
    if (robCarTutorialState != 0) {
        DelayCheckTitle();
        show(o->blockCube, true);
        show(o->tutorialCollider, false);
        return;
    }
    show(o->blockCube, true);
    show(o->tutorialCollider, true);
    show(o->pressTips, false);
    show(o->uiMask, false);
    show(o->handTip, false);
    show(o->rightPic, false);
    show(o->wrongPic, false);
}

void RobCarModeController::MyUpdate() {
    if (robCarTutorialFlag) {
        switch (robCarTutorialState) {
            case 0:
                CheckTargetPos();
                break;
            // The press tip goes away with the get-on button and comes up when the nearest car is
            // of the wanted kind.
            case 1: {
                RobCarUIRoot* o = robCarUI.get();
                GameUIController* ui = GameUIController::instance.get();
                eng::TapListener* btn = ui ? ui->ctl_GetOnCarBtn.get() : nullptr;
                if (!o || !btn) break;
                if (!btn->node()->isActive()) {
                    show(o->pressTips, false);
                } else if (CarManage* cars = CarManage::instance.get()) {
                    const VechicleController* near = cars->nearestCar.get();
                    if (near && static_cast<int>(near->carType) == targetCarType) show(o->pressTips, true);
                }
                break;
            }
            // Step 2 roams like a normal run; steps 0 and 1 do not call RunFreeRoam.
            default:
                RunFreeRoam();
                break;
        }
        // Leaves before the count and the timer, so a tutorial cannot time out.
        return;
    }
    RunFreeRoam();
    // Free roam has already run for this frame, but restTime must not drain until the count is
    // over.
    if (StepCountdown(beforeGameFlag, beforeGameCount, CountdownLock::MOVE)) return;
    // The frame in which restTime falls to zero still gets in and reports the time-out; later
    // frames skip the block. A time that starts at 0 therefore never runs out.
    if (restTime > 0.f) {
        StepTimer(restTime);
        // The time-out is reported once; a page already up (a death's, a win's) keeps it from showing twice.
        if (restTime <= 0.f && !failUIFlag) {
            failUIFlag = true;
            // Set before the call, because FailGame hands this flag to the result page.
            failFlag = true;
            FailGame();
        }
    }
}

// Uses the first locate label as the direction to the target. Within 50 units of a screen edge the
// hand points to that side; in between it is hidden.
void RobCarModeController::CheckTargetPos() {
    RobCarUIRoot* o = robCarUI.get();
    GameUIController* ui = GameUIController::instance.get();
    eng::TweenPos* hand = o ? o->handTip.get() : nullptr;
    if (!hand || !ui || ui->locateLabelList.empty() || !ui->locateLabelList[0]) return;
    const float x = ui->locateLabelList[0]->localPos().x;
    const bool left = x <= 50.f;
    // With a width of 1280, an x of 1240 lies beyond 1230 and counts as right, while 640 counts as
    // neither side.
    const bool right = x >= GlobalDefine::screenRatioWidth - 50.f;
    if (!left && !right) {
        hand->node()->setActiveTree(false);
        return;
    }
    const bool wasShown = hand->node()->ownActive();
    // The tweens restart only when the hand appears or changes sides. Restarting them in each
    // frame would hold the hand at its starting point.
    if (wasShown && leftFlag == left) return;
    const float fit = GlobalDefine::screenWidthFit;
    // The sign mirrors the movement: with a fit of 1 the hand goes from -50 to -200 on the left
    // and from 50 to 200 on the right.
    const float s = left ? -1.f : 1.f;
    hand->from = eng::vec3(s * 50.f * fit, -50.f, 0.f);
    hand->to = eng::vec3(s * 200.f * fit, -50.f, 0.f);
    leftFlag = left;
    hand->node()->setActiveTree(true);
    hand->restart();
    if (eng::TweenAlpha* fade = o->handTipTweenAlph.get()) fade->restart();
}

void RobCarModeController::OnGetOnCarBtn(eng::Node* btn) {
    (void)btn;
    CheckTitle();
}

// The handler is taken off the button it was added to, kept in boundBtn_, even if the HUD now
// holds another one. As the old binding goes first, repeated calls do not leave two handlers
// behind.
void RobCarModeController::BindButton(bool on) {
    if (eng::Node* old = boundBtn_.get())
        if (auto* tap = old->find<eng::TapListener>())
            tap->onClick.remove(this, &RobCarModeController::OnGetOnCarBtn);
    boundBtn_ = nullptr;
    if (!on) return;
    GameUIController* ui = GameUIController::instance.get();
    eng::TapListener* tap = ui ? ui->ctl_GetOnCarBtn.get() : nullptr;
    if (!tap) return;
    tap->onClick.add(this, &RobCarModeController::OnGetOnCarBtn);
    boundBtn_ = tap->node();
}

// Ridden gives null until the player's state is CAR, so the car is judged a little after the tap
// and not at once. The tutorial's press tip goes away without the wait.
void RobCarModeController::CheckTitle() {
    after("DelayCheckTitle", kCheckTitleDelay);
    if (robCarTutorialFlag && robCarUI) show(robCarUI->pressTips, false);
}

void RobCarModeController::DelayCheckTitle() {
    // A check that outlives the mission or its overlay touches nothing.
    RobCarUIRoot* o = robCarUI.get();
    if (!IsCurrent() || !o) return;
    GameUIController* ui = GameUIController::instance.get();
    TaskBoardController* board = ui ? ui->taskBoardController.get() : nullptr;
    eng::TextWidget* bottom = board ? board->bottomLabel.get() : nullptr;
    MiniMapController* map = minimapController.get();
    VechicleController* v = Ridden();
    // The one test behind both halves below. On foot v is null, which counts as not right but
    // shows no wrong mark either.
    const bool right = v && static_cast<int>(v->carType) == targetCarType;
    if (right) {
        if (bottom) bottom->setText(kDriveText);
        if (map) {
            map->targetFlag = false;
            // An index without a destination falls back to the origin for the map target.
            const eng::vec3 end = taskIndex >= 0 && taskIndex < static_cast<int>(endPos.size())
                                      ? endPos[static_cast<size_t>(taskIndex)]
                                      : eng::vec3(0.f);
            if (AttackAILabelPool* labels = AttackAILabelPool::instance.get())
                map->EnableTargetPos(labels->ChangToMapLocalPos(end) + kMapOffset);
        }
        if (ui && finishLabel) ui->EnableLocateLabel(finishLabel.get());
        if (eng::TweenScale* pulse = o->tweenScale.get()) pulse->setEnabled(false);
        show(o->rightPic, true);
        show(o->wrongPic, false);
    } else {
        // The picture pulses while the car is still to be found and stops in the right one.
        if (eng::TweenScale* pulse = o->tweenScale.get()) {
            pulse->setEnabled(true);
            pulse->restart();
        }
        if (bottom) bottom->setText(kRobText);
        show(o->rightPic, false);
        show(o->wrongPic, v != nullptr);
        // Getting out of the right car takes the destination away again, on the map as well as on
        // the locate label.
        if (map) map->DisableTargetPos();
        if (ui) ui->DisableLocateLabel();
    }
    // In the tutorial the step follows the car: right or wrong kind gives 2, no car gives 1.
    // Getting out of a wrong car thus brings back the search and its text.
    if (!robCarTutorialFlag) return;
    eng::SpriteWidget* btnFace =
        ui && ui->ctl_GetOnCarBtn ? ui->ctl_GetOnCarBtn->node()->find<eng::SpriteWidget>() : nullptr;
    if (right) {
        TutorialText("Good, it's the car!\nNow drive it to the destination", 400, 80);
        robCarTutorialState = 2;
        show(o->pressTips, false);
        show(o->rightPic, true);
        show(o->wrongPic, false);
        show(o->uiMask, false);
    } else if (v) {
        TutorialText(
            "Sorry, this is not\n\"[00F4FF]\"THE CAR SHOWN ON THE PICTURE\"[FFFFFF]\".\nPlease try another "
            "one.",
            480, 120);
        // Step 2 also keeps MyUpdate from changing the press tip, which has to stay up here.
        robCarTutorialState = 2;
        show(o->pressTips, true);
        show(o->wrongPic, true);
        show(o->rightPic, false);
        show(o->uiMask, true);
        if (btnFace) btnFace->setDepth(6);  // above the mask
    } else {
        robCarTutorialState = 1;
        TutorialText(
            "Now look at the \"[00F4FF]\"PICTURE\"[FFFFFF]\" on the left,\nand rob the car that shown.", 480,
            80);
        show(o->rightPic, false);
        show(o->wrongPic, false);
        show(o->uiMask, false);
        // Takes back the raised depth of the wrong-car branch, now that the mask is hidden.
        if (btnFace) btnFace->setDepth(0);
    }
}

void RobCarModeController::OnEnterCar() {
    TutorialText("Now look at the \"[00F4FF]\"PICTURE\"[FFFFFF]\" on the left,\nand rob the car that shown.",
                 480, 80);
    // Kinds and positions are paired by index and the shorter list ends the loop: two kinds with
    // one position place one car.
    for (size_t i = 0; i < tutorialCarKind.size() && i < tutorialCarPos.size(); ++i)
        PlaceTutorialCar(tutorialCarKind[i], tutorialCarPos[i]);
    // From the next update on, MyUpdate handles the press tip instead of the hand hint.
    robCarTutorialState = 1;
    GameUIController* ui = GameUIController::instance.get();
    // The tip is moved to the button here, before step 1 can show it.
    if (RobCarUIRoot* o = robCarUI.get(); o && ui && ui->ctl_GetOnCarBtn)
        if (eng::Node* tips = o->pressTips.get()) tips->setPos(ui->ctl_GetOnCarBtn->node()->pos());
}

void RobCarModeController::PlaceTutorialCar(int kind, eng::vec3 pos) {
    AICarPoolController* cars = AICarPoolController::instance.get();
    const roadInfoListNew* roads = roadInfoListNew::instance.get();
    RoadInfoNew* road = roads ? roads->RoadAt(tutorialRoadIndex) : nullptr;
    // A missing road or point leaves a null here, which the test below catches before the pool is
    // asked.
    RoadPointNew* to = road ? road->PointAt(tutorialToPoint) : nullptr;
    RoadPointNew* from = road ? road->PointAt(tutorialFromPoint) : nullptr;
    // Without the street or the pool the tutorial goes on without this car.
    if (!cars || !to || !from) {
        eng::Log::warn("RobCarModeController: no tutorial street (road " + std::to_string(tutorialRoadIndex) +
                       ", points " + std::to_string(tutorialFromPoint) + " to " +
                       std::to_string(tutorialToPoint) + ") or no car pool; the tutorial car of kind " +
                       std::to_string(kind) + " is skipped");
        return;
    }
    // Whether a car was placed is read from the growth of enableList, so the size has to be taken
    // before the call.
    const size_t before = cars->enableList.size();
    cars->ForceGetRightCar(pos, to, from, tutorialLane, kind);
    if (cars->enableList.size() == before)
        eng::Log::warn("RobCarModeController: no car of kind " + std::to_string(kind) +
                       " could be placed on the tutorial street; skipped");
}

// Hidden, not destroyed: a restart shows the same overlay again.
void RobCarModeController::HideOverlay() {
    if (RobCarUIRoot* o = robCarUI.get()) o->node()->setActiveTree(false);
}

void RobCarModeController::WinMission() {
    const bool tutorial = robCarTutorialFlag;
    // The score is the whole seconds left, so 42.7 gives 42, and never less than 0. The tutorial
    // does not drain restTime and scores a fixed 1.
    const int score = tutorial ? 1 : (restTime > 0.f ? static_cast<int>(restTime) : 0);
    // If the page does not open, the tutorial is not stored as done and the overlay stays.
    if (!ShowResultPage(false, score)) return;
    if (tutorial) StoreDateController::SetPrefInt(kTutorialPref, 1);
    HideOverlay();
}

// Only marks the run as lost; the page itself is opened by FailGame, which passes the flag on.
void RobCarModeController::OnPlayerDie() {
    failFlag = true;
}

void RobCarModeController::FailGame() {
    GameController* gc = GameController::instance.get();
    // A call that comes while another mode is current must not open this mission's page.
    if (!gc || gc->curGameMode != GAMEMODE::ROBCAR) return;
    if (ShowResultPage(failFlag, 0)) HideOverlay();
}

void RobCarModeController::Exit() {
    MissionModeController::Exit();
    // Both timers are dropped, or LateInvoke could still lay out the overlay after the mission has
    // ended.
    cancelAfter("LateInvoke");
    cancelAfter("DelayCheckTitle");
    if (VechicleController* own = parkedCar_.get()) own->node()->setActiveTree(true);
    parkedCar_ = nullptr;
    if (eng::Node* finish = finishLabel.get()) finish->setActiveTree(false);
    if (MiniMapController* map = minimapController.get()) map->ClearLine();
    // The player may leave during the count, while the movement lock is still held.
    ReleaseCountdownLock(beforeGameFlag, CountdownLock::MOVE);
    HideBoard();
    // Done on a restart as well, and before the player is placed, so that he is moved on foot.
    TakePlayerOutOfCar();
    // On a restart Reset places the player itself and reuses the overlay, so this part is for a
    // real exit only.
    if (!restartFlag) {
        PlacePlayerAtExit();
        if (VechicleController* own = PlayerCar()) own->ResetPlayerCar();
        if (CarManage* cars = CarManage::instance.get()) cars->ResetPlayerCarPos();
        if (RobCarUIRoot* o = robCarUI.get()) {
            // These two were detached in Reset and would otherwise stay in the city.
            for (eng::Node* w : {o->tutorialCollider.get(), o->blockCube.get()})
                if (w) world().destroyLater(w);
            world().destroyLater(o->node());
        }
        // Emptied so that the next Reset spawns a new overlay and the other methods find none.
        robCarUI = nullptr;
    }
    BindButton(false);
}

}  // namespace city
