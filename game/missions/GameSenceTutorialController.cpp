/*
 * Leads a new player through the first-launch tutorial as a state machine. A PRE_ state prepares a
 * step (hint, HUD parts, gangster, car) and passes to its waiting state, which a tap, a press, a
 * death, a pick-up or a timer brings to an end. CheckState does the preparing once a frame;
 * OnClickContinueBtn is the shared way to finish a step, and DelayTo puts a pause before the next.
 * A player's death rewinds to the start of the current step through OnPlayerReset. DelayDone hands
 * over to free roam and destroys the tutorial.
 */
#include "game/missions/GameSenceTutorialController.h"

#include <cmath>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Body.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/View.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scenes.h"
#include "engine/scene/Spawn.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/TextWidget.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenPos.h"
#include "game/ai/AICarMotor.h"
#include "game/ai/AIController.h"
#include "game/ai/AIsystem_script.h"
#include "game/city/AttackAILabelPool.h"
#include "game/city/CitySenceController.h"
#include "game/city/FallingObjCtl.h"
#include "game/city/FallingObjPool.h"
#include "game/city/GameController.h"
#include "game/city/NPCPoolController.h"
#include "game/city/PoliceLevelCtl.h"
#include "game/foundation/GlobalDefine.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/Platform.h"
#include "game/foundation/StoreDateController.h"
#include "game/gameui/GameStateController.h"
#include "game/gameui/GameUIController.h"
#include "game/gameui/MapLabelStarController.h"
#include "game/gameui/MiniMapController.h"
#include "game/gameui/MinimapLightLabelController.h"
#include "game/gameui/MyVexuJoyStick.h"
#include "game/gameui/RatePageController.h"
#include "game/gameui/StateUIController.h"
#include "game/gameui/TaskBoardController.h"
#include "game/missions/TaskLabelController.h"
#include "game/player/CarManage.h"
#include "game/player/HealthController.h"
#include "game/player/PlayerAnimationCtl.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerMovementCtl.h"
#include "game/player/VechicleController.h"

namespace city {

ENG_REGISTER(GameSenceTutorialController)

using S = GAMETUTORIALSTATE;

// A setup state is followed here by its waiting state. OnPlayerReset relies on the positions:
// index 4 is PRE_VIEW, the step that brings the controls back, so a pair put in before it means
// moving that threshold too.
const std::vector<GAMETUTORIALSTATE> GameSenceTutorialController::kPlayOrder = {
    S::PRE_WELCOME,      S::WELCOME,      S::PRE_MOVE,          S::MOVE,
    S::PRE_VIEW,         S::VIEW,         S::PRE_MOVE_ARRIVE,   S::MOVE_ARRIVE,
    S::PRE_CHOOSETARGET, S::CHOOSETARGET, S::PRE_PUNCH,         S::PUNCH,
    S::PRE_PICKUP,       S::PICKUP,       S::PRE_CHANGE_WEAPON, S::CHANGE_WEAPON,
    S::PRE_SHOOT_CLICK,  S::SHOOT_CLICK,  S::PRE_SHOOT,         S::SHOOT,
    S::PRE_GETONCAR,     S::GETONCAR,     S::PRE_GETONCARBTN,   S::GETONCARBTN,
    S::PRE_DRIVEMODE,    S::DRIVEMODE,    S::PRE_DRIVE,         S::DRIVE,
    S::PRE_DONE,         S::DONE};

namespace {

// Missing nodes are passed over, so a step can switch optional widgets without testing them first.
void setOn(eng::Node* n, bool on) {
    if (n) n->setOwnActive(on);
}
template <class C>
void setOn(const eng::Ref<C>& c, bool on) {
    if (C* p = c.get()) p->node()->setOwnActive(on);
}
eng::Node* nodeOf(const eng::Ref<eng::TapListener>& b) {
    return b ? b->node() : nullptr;
}
void analytics(int step) {
    Platform::flurryEvent_onTutorialState(step);
}
// Puts a vehicle at a pose, its body with it and at rest.
void placeCar(eng::Node* car, eng::vec3 pos, eng::vec3 euler) {
    car->setPos(pos);
    car->setEuler(euler);
    // The body is moved along with the node, and car->rot() is read after setEuler so that it gets
    // the new rotation. Clearing both velocities keeps the car from carrying old motion into the
    // new place.
    if (eng::Body* b = car->find<eng::Body>()) {
        b->setVelocity(eng::vec3(0.f));
        b->setAngularVelocityRad(eng::vec3(0.f));
        b->teleport(pos, car->rot());
    }
}

}  // namespace

void GameSenceTutorialController::reflect(eng::Reflect<GameSenceTutorialController>& r) {
    // The names registered with method() are the strings given to after() and cancelAfter(), so
    // renaming one means changing both places.
    r.field("playerPos", &GameSenceTutorialController::playerPos)
        .field("playerCarPos", &GameSenceTutorialController::playerCarPos)
        .field("tutorialUI", &GameSenceTutorialController::tutorialUI)
        .field("turtialUIRoot", &GameSenceTutorialController::turtialUIRoot)
        .field("label", &GameSenceTutorialController::label)
        .field("continueBtn", &GameSenceTutorialController::continueBtn)
        .field("noMaskUIRoot", &GameSenceTutorialController::noMaskUIRoot)
        .field("noMaskLabel", &GameSenceTutorialController::noMaskLabel)
        .field("noMaskBack", &GameSenceTutorialController::noMaskBack)
        .field("moveTargetObj", &GameSenceTutorialController::moveTargetObj)
        .field("playerWall", &GameSenceTutorialController::playerWall)
        .field("handGunInfo", &GameSenceTutorialController::handGunInfo)
        .field("carInfo", &GameSenceTutorialController::carInfo)
        .field("handleBtn", &GameSenceTutorialController::handleBtn)
        .field("gravityBtn", &GameSenceTutorialController::gravityBtn)
        .field("okBtn", &GameSenceTutorialController::okBtn)
        .field("driveModeChooseRoot", &GameSenceTutorialController::driveModeChooseRoot)
        .field("handleRoot", &GameSenceTutorialController::handleRoot)
        .field("gravityRoot", &GameSenceTutorialController::gravityRoot)
        .field("handTipTweenPos", &GameSenceTutorialController::handTipTweenPos)
        .field("handTipTweenAlph", &GameSenceTutorialController::handTipTweenAlph)
        .field("pressTips", &GameSenceTutorialController::pressTips)
        .method("DelayChangeState", &GameSenceTutorialController::DelayChangeState)
        .method("DelayDisableNoMaskObj", &GameSenceTutorialController::DelayDisableNoMaskObj)
        .method("HideFakeLoading", &GameSenceTutorialController::HideFakeLoading)
        .method("RatePageShow", &GameSenceTutorialController::RatePageShow)
        .method("DelayDone", &GameSenceTutorialController::DelayDone);
}

// --- lifecycle ----------------------------------------------------------------------------------------

void GameSenceTutorialController::onCreate() {
    StoreDateController::InitDate();
    // On later launches the object switches itself off here, before it claims instance or changes
    // guns, layers or stored data.
    if (!GlobalInf::firstOpenGameFlag) {
        node()->setOwnActive(false);
        return;
    }
    if (!instance) instance = this;
    setOn(moveTargetObj.get(), false);
    setOn(playerWall.get(), true);
    // Both gun indices start at -1; CopyHandGunInfo sets the handgun's to 0 when the player gets
    // his first gun.
    GlobalInf::handgunIndex = -1;
    GlobalInf::machineGunIndex = -1;
    Platform::hasWaitFakeLoadingOver = true;
    after("HideFakeLoading", Platform::lanuchWaitTime);
    eng::Log::debug("GameSenceTutorialController: launch wait " + std::to_string(Platform::lanuchWaitTime));
    // This layer pair is switched on along with the wall and off again in PRE_GETONCAR, where the
    // wall goes too. The two belong together.
    if (eng::PhysicsWorld* pw = eng::physics(engine()))
        pw->setLayerPair(eng::layerOf("AI"), eng::layerOf("PlayerWall"), true);
    StoreDateController::SetPrefInt("NewUser", 1);
    GlobalInf::newUserFlag = true;
    StoreDateController::GetLastInfo();
}

void GameSenceTutorialController::onStart() {
    // The widgets join the HUD's interface root, so they draw and take touches with it.
    GameUIController* hud = GameUIController::instance.get();
    if (hud && tutorialUI)
        if (eng::Node* root = hud->node()) tutorialUI->attachKeepLocal(root);
    if (PlayerController* p = PlayerController::instance.get()) {
        // playerPos is also the place OnPlayerReset returns him to, and the subscription that
        // triggers it is dropped in DelayDone.
        p->TeleportTo(playerPos);
        p->resetSence.add(this, &GameSenceTutorialController::OnPlayerReset);
    }
    if (eng::TapListener* area = StickArea())
        area->onPress.add(this, &GameSenceTutorialController::OnPressJosyStickBtn);
    // The continue and OK buttons share one handler; the current state decides what the tap means.
    if (eng::TapListener* b = continueBtn.get())
        b->onClick.add(this, &GameSenceTutorialController::OnClickContinueBtn);
    if (eng::TapListener* b = okBtn.get())
        b->onClick.add(this, &GameSenceTutorialController::OnClickContinueBtn);
    if (eng::TapListener* b = handleBtn.get())
        b->onClick.add(this, &GameSenceTutorialController::OnClickHandleBtn);
    if (eng::TapListener* b = gravityBtn.get())
        b->onClick.add(this, &GameSenceTutorialController::OnClickGravityBtn);
    started_ = true;
}

void GameSenceTutorialController::onFrame() {
    // Repeated on each frame so that fighting the tutorial's gangsters can't build up a police
    // level.
    PoliceLevelCtl::ResetPoliceLevel();
    // Runs first, so the hints below are chosen for the state the step has just moved to.
    CheckState();
    // These steps have a target under the HUD's locate label, which UpdateHandHint reads to tell
    // the player which way to turn.
    switch (curState) {
        case S::MOVE_ARRIVE:
        case S::CHOOSETARGET:
        case S::GETONCAR:
        case S::SHOOT_CLICK:
            UpdateHandHint();
            break;
        default:
            break;
    }
    if (curState == S::CHOOSETARGET || curState == S::SHOOT_CLICK) UpdatePressHint();
    // The tip follows the door button while that is shown. ShowPressHint takes a local position,
    // so the button's world position is first converted into the space of the tip's parent.
    if (curState == S::GETONCARBTN) {
        GameUIController* hud = GameUIController::instance.get();
        eng::Node* door = hud ? nodeOf(hud->ctl_GetOnCarBtn) : nullptr;
        if (door && door->isActive())
            ShowPressHint(pressTips && pressTips->parent() ? pressTips->parent()->toLocal(door->pos())
                                                           : door->pos());
        else
            HidePressHint();
    }
}

void GameSenceTutorialController::onDestroyed() {
    // Another tutorial object may hold instance, so it is cleared just when it points here.
    if (instance.get() == this) instance = nullptr;
    // The widgets live under the HUD once started; they leave with the tutorial.
    if (eng::Node* ui = tutorialUI.get(); ui && !ui->isUnder(node()) && !ui->destroyPending())
        world().destroyLater(ui);
}

// --- the steps ----------------------------------------------------------------------------------------

void GameSenceTutorialController::CheckState() {
    // Called once a frame. The setup cases end in a waiting state and so do their work once;
    // PRE_DONE stays where it is and needs doneFlag for that. The waiting states with a case here
    // poll for something; the others wait for their handlers.
    GameUIController* hud = GameUIController::instance.get();
    PlayerController* player = PlayerController::instance.get();
    const float fit = GlobalDefine::screenWidthFit;
    switch (curState) {
        case S::PRE_WELCOME:
            setOn(turtialUIRoot.get(), true);
            if (eng::TextWidget* t = label.get())
                t->setText(
                    "Welcome to the city of freedom.\nBut first of all, we'll show you\nhow to play this "
                    "game.");
            // The HUD is stripped here and handed back piece by piece: the stick in PRE_VIEW, the
            // punch button in PRE_PUNCH, the shot and reload buttons in PRE_SHOOT.
            if (hud) {
                setOn(hud->controlUIRoot.get(), false);
                setOn(hud->carUI.get(), false);
                setOn(hud->tempUI.get(), false);
                setOn(hud->taskBoardController, false);
                setOn(hud->stateUIController, false);
                setOn(nodeOf(hud->resetPlayerCarBtn), false);
                setOn(hud->outOfAmmoLabel, false);
            }
            HideHint();
            HideHandHint();
            HidePressHint();
            setOn(driveModeChooseRoot.get(), false);
            analytics(0);
            SetState(S::WELCOME);
            break;
        // Mind the names: MOVE is the camera lesson and waits for a swipe, while VIEW is the stick
        // lesson.
        case S::PRE_MOVE:
            ShowHint("\"[00F4FF]\"SWIPE\"[FFFFFF]\" on the screen to adjust the camera", 550.f, 45.f);
            SetHandHint(eng::vec3(-75.f, -50.f, 0.f), eng::vec3(75.f, -50.f, 0.f));
            analytics(1);
            SetState(S::MOVE);
            break;
        case S::PRE_VIEW:
            ShowHint("\"[00F4FF]\"PUSH\"[FFFFFF]\" the Stick to move", 350.f, 45.f);
            if (hud) {
                setOn(hud->controlUIRoot.get(), true);
                setOn(hud->controlUI.get(), false);
                if (eng::Node* pu = hud->playerUI.get()) {
                    pu->setOwnActive(true);
                    // The children are hidden before the stick is switched on, since the loop
                    // would hide it again if it is one of them.
                    for (int i = 0; i < pu->childCount(); ++i) pu->child(i)->setOwnActive(false);
                }
                setOn(hud->joyStick, true);
            }
            SetHandHint(eng::vec3(-230.f, -200.f, 0.f), eng::vec3(-100.f, -70.f, 0.f));
            analytics(2);
            SetState(S::VIEW);
            break;
        case S::PRE_MOVE_ARRIVE: {
            ShowHint("Now try to reach the designated point on the ground", 680.f, 45.f);
            // Five units along world z from the start: playerPos (10, 0, 20) puts the marker at
            // (10, 0, 25). It doesn't depend on where the player stands now.
            const eng::vec3 at = playerPos + eng::vec3(0.f, 0.f, 5.f);
            if (eng::Node* m = moveTargetObj.get()) {
                m->setPos(at);
                m->setOwnActive(true);
                if (hud) hud->EnableLocateLabel(m);
            }
            ShowMapTarget(at);
            analytics(3);
            SetState(S::MOVE_ARRIVE);
            break;
        }
        // If PlaceNpc finds no template it has already started the delay to PRE_PICKUP. This case
        // still goes on to CHOOSETARGET, and the pending DelayChangeState then leads out of it.
        case S::PRE_CHOOSETARGET:
            PlaceNpc(true);
            ShowHint("By \"[00F4FF]\"TAPPING\"[FFFFFF]\" on an NPC, you can set him as your target", 680.f,
                     45.f);
            HideHandHint();
            analytics(4);
            SetState(S::CHOOSETARGET);
            break;
        // Both steps wait for the player to have a fire target; the first goes on to the punch,
        // the second to the shooting.
        case S::CHOOSETARGET:
        case S::SHOOT_CLICK:
            if (player && player->fireTarget) {
                HideHint();
                SetState(curState == S::CHOOSETARGET ? S::PRE_PUNCH : S::PRE_SHOOT);
            }
            break;
        case S::PRE_PUNCH:
            ShowHint(
                "Move toward him, then use \"[00F4FF]\"ATTACK button\"[FFFFFF]\"\nto give him a punch! Don't "
                "stop "
                "before he dies!",
                600.f, 80.f);
            if (hud) setOn(nodeOf(hud->player_BoxingBtn), true);
            // The x offset is scaled to the screen and cut to a whole number: with fit 1.5, 257
            // becomes 385.5 and the tip sits at 385.
            ShowPressHint(eng::vec3(std::trunc(257.f * fit), -140.7f, 0.f));
            HideHandHint();
            analytics(5);
            SetState(S::PUNCH);
            break;
        // These two steps end in OnTempAIDie. Until then the player is kept pointed at the
        // gangster.
        case S::PUNCH:
        case S::SHOOT:
            CheckFightTarget();
            break;
        case S::PRE_PICKUP: {
            ShowHint("Look! Something is dropped on the ground,\nwhy not pick it up?", 550.f, 80.f);
            // The gangster he was fighting is dead, so both target references are let go before
            // the next step.
            if (player) {
                player->preFireTarget = nullptr;
                player->fireTarget = nullptr;
            }
            HidePressHint();
            analytics(6);
            // The state must change before the gun is looked up: CopyHandGunInfo, the fallback
            // below, returns unless the state is PICKUP, and it sets a state of its own.
            SetState(S::PICKUP);
            FallingObjPool* pool = FallingObjPool::instance.get();
            FallingObjCtl* gun = pool ? pool->GetHandGunObj() : nullptr;
            if (gun) {
                // aiPos was stored when the PUNCH step ended, so the gun lies where the gangster
                // fell.
                gun->node()->setPos(aiPos);
                gun->recycleFlag = true;
                gun->num = 0;
            } else {
                // No pick-up to take: the gun is handed over at once so the tutorial goes on.
                eng::Log::once("GameSenceTutorialController.pickup",
                               "GameSenceTutorialController: no hand-gun pick-up; the gun is handed over");
                CopyHandGunInfo();
            }
            break;
        }
        case S::PRE_CHANGE_WEAPON:
            ShowHint("Great, it's a handgun!\nYou can change between different weapons at any time", 700.f,
                     80.f);
            if (hud) {
                // While this step waits, a tap on either weapon-change button also counts as
                // continue. OnClickContinueBtn unbinds both again.
                Bind(hud->ctl_LeftChangeBtn.get());
                Bind(hud->ctl_RightChangeBtn.get());
                hud->InitUI();
                // Hidden after InitUI, so these three end up off whatever it shows.
                setOn(nodeOf(hud->addHealthBtn), false);
                setOn(nodeOf(hud->player_ShotBtn), false);
                setOn(nodeOf(hud->reloadBtn), false);
            }
            ClearMapTarget();
            ShowPressHint(eng::vec3(313.3f * GlobalDefine::screenWordFit, 197.3f, 0.f));
            analytics(7);
            SetState(S::CHANGE_WEAPON);
            break;
        case S::PRE_SHOOT_CLICK:
            ShowHint(
                "When a gun is equipped, an NPC will be aimed at\nwhen he's set as your target. Try it on "
                "that guy "
                "over there",
                700.f, 80.f);
            // Places the second gangster. As with the first, a missing template leaves a timer
            // running that carries the tutorial on, here to PRE_GETONCAR.
            PlaceNpc(false);
            if (hud) {
                setOn(nodeOf(hud->player_ShotBtn), false);
                setOn(nodeOf(hud->reloadBtn), false);
            }
            HideHandHint();
            analytics(9);
            SetState(S::SHOOT_CLICK);
            break;
        case S::PRE_SHOOT:
            ShowHint("Press and hold Attack button till he dies!", 500.f, 45.f);
            if (hud) {
                setOn(nodeOf(hud->player_ShotBtn), true);
                setOn(nodeOf(hud->reloadBtn), true);
            }
            ShowPressHint(eng::vec3(std::trunc(257.f * fit), -140.7f, 0.f));
            analytics(8);
            SetState(S::SHOOT);
            break;
        case S::PRE_GETONCAR:
            ShowHint(
                "Well done! Now let's talk about driving.\nYou can only get into a car, whether you\nown it "
                "or not, "
                "from \"[00F4FF]\"THE LEFT SIDE\"[FFFFFF]\".",
                550.f, 120.f);
            setOn(playerWall.get(), false);
            if (player) {
                // The shooting lesson is over: the wall and the occlusion object go, and the dead
                // gangster is dropped as a target.
                setOn(player->occlusion.get(), false);
                player->preFireTarget = nullptr;
                player->fireTarget = nullptr;
            }
            if (eng::PhysicsWorld* pw = eng::physics(engine()))
                pw->setLayerPair(eng::layerOf("AI"), eng::layerOf("PlayerWall"), false);
            ClearMapTarget();
            HidePressHint();
            analytics(10);
            // Set before HandOutCar, which moves on to PRE_DRIVEMODE when there is no car; setting
            // GETONCAR afterwards would overwrite that and wait for a door button that has no car
            // behind it.
            SetState(S::GETONCAR);
            HandOutCar();
            break;
        case S::GETONCAR:
            // The HUD's door button becoming visible is the sign that the player can get in; no
            // distance is measured here.
            if (hud && nodeOf(hud->ctl_GetOnCarBtn) && hud->ctl_GetOnCarBtn->node()->isActive())
                SetState(S::PRE_GETONCARBTN);
            break;
        case S::PRE_GETONCARBTN:
            ShowHint("Tap the \"[00F4FF]\"DOOR\"[FFFFFF]\" button to get on", 450.f, 45.f);
            if (hud) {
                // The listener is remembered so that PRE_DRIVEMODE unbinds this same button, even
                // if the HUD is gone or refers to another one by then.
                doorBound_ = hud->ctl_GetOnCarBtn;
                Bind(hud->ctl_GetOnCarBtn.get());
            }
            HideHandHint();
            analytics(11);
            SetState(S::GETONCARBTN);
            break;
        case S::PRE_DRIVEMODE:
            // The game stands still while the player picks his controls; the DRIVEMODE case of
            // OnClickContinueBtn starts it again.
            time().setScale(0.f);
            setOn(driveModeChooseRoot.get(), true);
            setOn(handleRoot.get(), true);
            setOn(gravityRoot.get(), false);
            // The default matches the panel shown above it, so tapping OK without choosing keeps
            // the button controls.
            GlobalInf::carCtrlType = CARCTRLTYPE::BUTTON;
            if (hud) hud->DisableLocateLabel();
            Unbind(doorBound_.get());
            doorBound_ = nullptr;
            analytics(12);
            SetState(S::DRIVEMODE);
            break;
        case S::PRE_DRIVE:
            HideHint();
            analytics(13);
            SetState(S::DRIVE);
            // Gives three seconds of free driving. delayChangFlag isn't needed, because a continue
            // tap does nothing in DRIVE.
            nextState = S::PRE_DONE;
            after("DelayChangeState", 3.0);
            break;
        case S::PRE_DONE:
            // The state stays PRE_DONE until DelayDone runs. Without the flag both timers would be
            // started again on each frame. The rate page comes up a second before DelayDone, which
            // then enables it.
            if (!doneFlag) {
                doneFlag = true;
                after("RatePageShow", 1.0);
                after("DelayDone", 2.0);
            }
            break;
        default:
            break;  // the waiting states move on through their handlers
    }
}

void GameSenceTutorialController::OnClickContinueBtn(eng::Node*) {
    // Finishes the current step, whoever calls: a bound button, OnTempAIDie or PlaceNpc, the last
    // two with a null node. Calls during the pause before the next step are dropped, otherwise a
    // second tap would start the delay afresh.
    if (delayChangFlag) return;
    GameUIController* hud = GameUIController::instance.get();
    switch (curState) {
        case S::WELCOME:
            setOn(turtialUIRoot.get(), false);
            if (hud && hud->rotateBtn) {
                // Remembered so that OnPressNoMaskBtn removes itself from the same button it was
                // added to.
                rotateBound_ = hud->rotateBtn;
                hud->rotateBtn->onPress.add(this, &GameSenceTutorialController::OnPressNoMaskBtn);
            }
            HideHandHint();
            DelayTo(S::PRE_MOVE, 1.f);
            break;
        case S::MOVE_ARRIVE:
            HideHint();
            if (hud) hud->DisableLocateLabel();
            DelayTo(S::PRE_CHOOSETARGET, 1.f);
            break;
        case S::PUNCH:
            HideHint();
            // Keeps the place of his death for the pick-up. Without a gangster, the fallback place
            // PlaceNpc stored in aiPos stays.
            if (AIController* ai = lastAI.get()) aiPos = ai->node()->pos();
            DelayTo(S::PRE_PICKUP, 1.f);
            break;
        case S::CHANGE_WEAPON:
            HideHint();
            if (hud) {
                // From here on, changing weapons must not count as continue. The lock set below
                // lasts until the SHOOT case clears it, so it spans both shooting steps.
                Unbind(hud->ctl_LeftChangeBtn.get());
                Unbind(hud->ctl_RightChangeBtn.get());
                hud->lockWeaponFlag = true;
            }
            HidePressHint();
            DelayTo(S::PRE_SHOOT_CLICK, 1.f);
            break;
        case S::SHOOT:
            HideHint();
            if (hud) hud->lockWeaponFlag = false;
            DelayTo(S::PRE_GETONCAR, 1.f);
            break;
        case S::GETONCARBTN:
            HideHint();
            HidePressHint();
            SetState(S::PRE_DRIVEMODE);
            break;
        case S::DRIVEMODE:
            // Ends the pause that PRE_DRIVEMODE began.
            time().setScale(1.f);
            setOn(driveModeChooseRoot.get(), false);
            SetState(S::PRE_DRIVE);
            break;
        default:
            break;
    }
}

void GameSenceTutorialController::OnPressNoMaskBtn(eng::Node*, bool isPress) {
    // Counts just the press, not the release, and just while the camera lesson waits.
    if (curState != S::MOVE || !isPress || delayChangFlag) return;
    if (eng::TapListener* b = rotateBound_.get())
        b->onPress.remove(this, &GameSenceTutorialController::OnPressNoMaskBtn);
    rotateBound_ = nullptr;
    // The hint goes after one second and the next step starts after two, which leaves the player a
    // moment to go on swiping with a clear screen.
    after("DelayDisableNoMaskObj", 1.0);
    DelayTo(S::PRE_VIEW, 2.f);
}

void GameSenceTutorialController::OnPressJosyStickBtn(eng::Node* obj, bool isPress) {
    if (curState != S::VIEW || !isPress || delayChangFlag) return;
    // Unsubscribes from the stick area that was pressed; with a null obj the current area is
    // taken.
    if (eng::TapListener* area = StickArea(); area && (!obj || area->node() == obj))
        area->onPress.remove(this, &GameSenceTutorialController::OnPressJosyStickBtn);
    after("DelayDisableNoMaskObj", 1.0);
    DelayTo(S::PRE_MOVE_ARRIVE, 2.f);
}

void GameSenceTutorialController::OnTempAIDie() {
    AIController* ai = lastAI.get();
    // A gangster killed before he was tapped still ends his step.
    if (curState == S::CHOOSETARGET) SetState(S::PUNCH);
    // Together with the line above, this puts an early death into the state whose case in
    // OnClickContinueBtn ends the fight, since that handler does nothing in CHOOSETARGET or
    // SHOOT_CLICK.
    if (curState == S::SHOOT_CLICK) SetState(S::SHOOT);
    OnClickContinueBtn(nullptr);
    if (ai)
        if (HealthController* h = ai->healthCtl.get())
            h->OnDestroy.remove(this, &GameSenceTutorialController::OnTempAIDie);
    if (GameUIController* hud = GameUIController::instance.get()) hud->DisableLocateLabel();
}

void GameSenceTutorialController::CopyHandGunInfo() {
    // The test makes the hand-over happen once: the method leaves PICKUP at its end, so a second
    // call returns here.
    if (curState != S::PICKUP) return;
    HideHint();
    GlobalInf::handgunIndex = 0;
    StoreDateController::SetHandGunIndex(0);
    // Works on a copy, so emptying the magazine leaves the tutorial's own handGunInfo as it was
    // set up.
    auto info = std::make_shared<GunsInfo>(handGunInfo);
    info->curBulletNum = 0;
    GlobalInf::handGunInfo = info;
    if (PlayerController* p = PlayerController::instance.get()) {
        // GlobalInf already holds the index and the gun's data at this point, so both calls find
        // them in place.
        p->EnableHandGun();
        if (PlayerAnimationCtl* a = p->animaCtl.get()) a->HandGunAwake();
    }
    SetState(S::PRE_CHANGE_WEAPON);
}

void GameSenceTutorialController::OnClickHandleBtn(eng::Node*) {
    // The choice takes effect and is stored at once, false for buttons and true for gravity. The
    // chooser stays open until OK, so the player can switch back and forth.
    GlobalInf::carCtrlType = CARCTRLTYPE::BUTTON;
    setOn(handleRoot.get(), true);
    setOn(gravityRoot.get(), false);
    StoreDateController::SetControlType(false);
}

void GameSenceTutorialController::OnClickGravityBtn(eng::Node*) {
    GlobalInf::carCtrlType = CARCTRLTYPE::GRAVITY;
    setOn(handleRoot.get(), false);
    setOn(gravityRoot.get(), true);
    StoreDateController::SetControlType(true);
}

void GameSenceTutorialController::DelayChangeState() {
    // nextState is read when the timer fires, not when it was started. The flag falls afterwards,
    // so continue taps count again once the new state is in place.
    SetState(nextState);
    delayChangFlag = false;
}

void GameSenceTutorialController::DelayDisableNoMaskObj() {
    HideHint();
}

void GameSenceTutorialController::HideFakeLoading() {
    eng::Log::debug("HideFakeLoading!!!!!!!!!!!!!!!!!!!!!!!!!!");
    Platform::disableFakeLoading();
    Platform::showFullScreenSmall();
}

void GameSenceTutorialController::RatePageShow() {
    HideHint();
    GameUIController* hud = GameUIController::instance.get();
    eng::Node* parent = hud ? hud->controlUIRoot.get() : nullptr;
    eng::Ref<eng::Template> t = eng::res().tmpl("UI/RatePage");
    // The page is optional: without it ratePageController stays unset and DelayDone skips it.
    if (!t) return;  // the lookup has logged it; the hand-over still follows
    eng::Node* page = eng::spawn(world(), t, parent);
    if (!page) return;
    page->setLocalPos(eng::vec3(0.f));
    page->setLocalScale(eng::vec3(1.f));
    ratePageController = page->findBelow<RatePageController>(true);
    // The page's button stays off until DelayDone has finished the hand-over, so the player can't
    // act on it in the second between.
    if (RatePageController* r = ratePageController.get()) r->enablaBtnFlag = false;
}

void GameSenceTutorialController::DelayDone() {
    SetState(S::DONE);
    GlobalInf::firstOpenGameFlag = false;
    // The stored flag runs the other way from the one in memory: 1 is saved as that becomes false.
    StoreDateController::SetPrefInt("firstOpenGameFlag", 1);
    StoreDateController::SetHandGunNum(0, 1);
    if (GameController* gc = GameController::instance.get()) {
        // Free roam takes over as it stands: no Reset, so the player stays where the tutorial left him.
        gc->preMode = gc->curMode;
        gc->curMode = gc->normalMode;
        gc->curGameMode = GAMEMODE::NORMAL;
    }
    if (TaskLabelController* tasks = TaskLabelController::instance.get()) tasks->node()->setOwnActive(true);
    // The gangsters were spawned straight from templates, not taken out of the pool, so they are
    // destroyed here. One already on its way out is skipped.
    for (auto& n : npcs_)
        if (eng::Node* npc = n.get(); npc && !npc->destroyPending()) world().destroyLater(npc);
    npcs_.clear();
    if (PlayerController* p = PlayerController::instance.get())
        p->resetSence.remove(this, &GameSenceTutorialController::OnPlayerReset);
    // Destruction is deferred, so the rest of this method can still use the members,
    // ratePageController among them.
    world().destroyLater(node());
    if (auto* scenes = engine().get<eng::Scenes>()) scenes->releaseUnused();
    if (MinimapLightLabelController* labels = MinimapLightLabelController::instance.get()) {
        labels->EnableLightLabel();
        for (auto& l : labels->lightLabel2)
            if (l) l->DisableStars();
    }
    // onDestroyed would clear this too, but later; clearing it now means the calls below already
    // find no tutorial running.
    if (instance.get() == this) instance = nullptr;
    if (GameStateController* gs = GameStateController::instance.get()) gs->ChangeGameState();
    if (CitySenceController* c = CitySenceController::instance.get()) c->normalSenceDieFlag = false;
    // The game is left paused at the hand-over with the rate page up, and its button comes alive
    // just after. This class doesn't touch the time scale again.
    time().setScale(0.f);
    if (RatePageController* r = ratePageController.get()) r->enablaBtnFlag = true;
    ratePageController = nullptr;
}

void GameSenceTutorialController::OnPlayerReset() {
    PlayerController* p = PlayerController::instance.get();
    // Once PRE_DONE has started its timers the hand-over runs to its end, and a death no longer
    // rewinds anything.
    if (!p || curState == S::DONE || doneFlag) return;
    // Full health goes into the global value before ResetPlayer and onto the player's own
    // component after it.
    GlobalInf::playerHealthVal = static_cast<int>(HealthController::kDefaultHealth);
    p->ResetPlayer();
    if (HealthController* h = p->healCtl.get()) h->healthVal = HealthController::kDefaultHealth;
    p->TeleportTo(playerPos);
    // A step change still pending would otherwise fire into the rewound step and skip it. The flag
    // goes with it, or continue taps would stay blocked.
    cancelAfter("DelayChangeState");
    cancelAfter("DelayDisableNoMaskObj");
    delayChangFlag = false;
    // The death hid the controls; a step past the stick's has them back.
    GameUIController* hud = GameUIController::instance.get();
    int at = 0;
    // Looks up how far the tutorial has come in play order. MOVE_ARRIVE is entry 7, so the
    // controls come back; WELCOME is entry 1, and they stay hidden.
    for (size_t i = 0; i < kPlayOrder.size(); ++i)
        if (kPlayOrder[i] == curState) at = static_cast<int>(i);
    if (hud && at >= 4) setOn(hud->controlUIRoot.get(), true);
    // A combat step keeps its gangster while he lives; a dead or lost one is placed again.
    const S pre = PreOf(curState);
    AIController* ai = lastAI.get();
    const bool aiAlive = ai && ai->healthCtl && !ai->healthCtl->isDead;
    // Punching or shooting needs a living gangster. If he is gone, the rewind goes one step
    // further, to the setup that places a new one; if he lives, the fight step itself is set up
    // again.
    if ((pre == S::PRE_PUNCH || pre == S::PRE_SHOOT) && !aiAlive) {
        SetState(pre == S::PRE_PUNCH ? S::PRE_CHOOSETARGET : S::PRE_SHOOT_CLICK);
        return;
    }
    SetState(pre);
}

// --- helpers ------------------------------------------------------------------------------------------

eng::TapListener* GameSenceTutorialController::StickArea() {
    // The player's stick; the HUD's when the player has not been handed one.
    MyVexuJoyStick* stick = nullptr;
    if (PlayerController* p = PlayerController::instance.get())
        if (PlayerMovementCtl* m = p->moveCtl.get()) stick = m->joyStick.get();
    if (!stick)
        if (GameUIController* hud = GameUIController::instance.get()) stick = hud->joyStick.get();
    return stick ? stick->joyStickAreaBtn.get() : nullptr;
}

void GameSenceTutorialController::SetState(GAMETUTORIALSTATE s) {
    // Written before the event is raised, so listeners that read curState see the new state. They
    // are also told when a rewind sets the same state again.
    curState = s;
    onStateChanged.raise(s);
}

GAMETUTORIALSTATE GameSenceTutorialController::PreOf(GAMETUTORIALSTATE s) {
    // Relies on the enum giving PRE_ states even values, each followed by its waiting state: 7
    // gives 6, and 6 stays 6. A new state must keep that pairing.
    const int v = static_cast<int>(s);
    return static_cast<GAMETUTORIALSTATE>(v % 2 == 0 ? v : v - 1);
}

eng::vec3 GameSenceTutorialController::PressHintPos(eng::vec3 v) {
    // Turns a view position of 0 to 1 into HUD units with the origin in the middle and a height of
    // 480. With a width of 800, (0.75, 0.25) becomes (200, -120).
    return eng::vec3((v.x - 0.5f) * GlobalDefine::screenRatioWidth, v.y * 480.f - 240.f, 0.f);
}

void GameSenceTutorialController::ShowHint(const std::string& text, float width, float height) {
    setOn(noMaskUIRoot.get(), true);
    if (eng::TextWidget* t = noMaskLabel.get()) t->setText(text);
    // The width follows the screen and the height doesn't: 550 by 45 at fit 1.5 becomes 825 by 45.
    if (eng::SpriteWidget* b = noMaskBack.get())
        b->setSize(static_cast<int>(width * GlobalDefine::screenWidthFit), static_cast<int>(height));
}

void GameSenceTutorialController::HideHint() {
    setOn(noMaskUIRoot.get(), false);
}

void GameSenceTutorialController::SetHandHint(eng::vec3 from, eng::vec3 to) {
    if (eng::TweenPos* tp = handTipTweenPos.get()) {
        tp->from = from;
        tp->to = to;
        tp->node()->setOwnActive(true);
        tp->restart();
    }
    if (eng::TweenAlpha* ta = handTipTweenAlph.get()) {
        ta->node()->setOwnActive(true);
        ta->restart();
    }
    // Set even if a tween is missing, so UpdateHandHint doesn't try again on each frame.
    handHintShown_ = true;
}

void GameSenceTutorialController::HideHandHint() {
    setOn(handTipTweenPos, false);
    setOn(handTipTweenAlph, false);
    handHintShown_ = false;
}

void GameSenceTutorialController::ShowPressHint(eng::vec3 localPos) {
    if (eng::Node* p = pressTips.get()) {
        p->setLocalPos(localPos);
        p->setOwnActive(true);
    }
}

void GameSenceTutorialController::HidePressHint() {
    setOn(pressTips.get(), false);
}

void GameSenceTutorialController::DelayTo(GAMETUTORIALSTATE s, float seconds) {
    nextState = s;
    // There is one slot for the next state. While the flag is up the tap and press handlers return
    // early and so can't replace it.
    delayChangFlag = true;
    after("DelayChangeState", seconds);
}

bool GameSenceTutorialController::Bind(eng::TapListener* b) {
    if (!b) return false;
    // The caller must pair this with Unbind, or later taps on the button keep acting as continue.
    b->onClick.add(this, &GameSenceTutorialController::OnClickContinueBtn);
    return true;
}

void GameSenceTutorialController::Unbind(eng::TapListener* b) {
    if (b) b->onClick.remove(this, &GameSenceTutorialController::OnClickContinueBtn);
}

void GameSenceTutorialController::UpdateHandHint() {
    GameUIController* hud = GameUIController::instance.get();
    if (!hud || hud->locateLabelList.empty() || !hud->locateLabelList[0]) return;
    const float x = hud->locateLabelList[0]->localPos().x;
    const float fit = GlobalDefine::screenWidthFit;
    const float W = GlobalDefine::screenRatioWidth;
    // A label at the screen's edge means the target lies out of view on that side, and the hand
    // swipes that way. Were W 800 and kEdge 30, x 20 would show the left swipe, 775 the right one,
    // and 400 would hide the hand.
    if (x <= kEdge) {
        // Starts the tween just when the hand was hidden or the side has changed; restarting on
        // each frame would hold it at its first position.
        if (!handHintShown_ || !leftFlag)
            SetHandHint(eng::vec3(-50.f * fit, -50.f, 0.f), eng::vec3(-200.f * fit, -50.f, 0.f));
        leftFlag = true;
    } else if (x >= W - kEdge) {
        if (!handHintShown_ || leftFlag)
            SetHandHint(eng::vec3(50.f * fit, -50.f, 0.f), eng::vec3(200.f * fit, -50.f, 0.f));
        leftFlag = false;
    } else if (handHintShown_) {
        HideHandHint();
    }
}

void GameSenceTutorialController::UpdatePressHint() {
    GameUIController* hud = GameUIController::instance.get();
    AIController* ai = lastAI.get();
    if (!hud || !ai || hud->locateLabelList.empty() || !hud->locateLabelList[0]) {
        HidePressHint();
        return;
    }
    const float x = hud->locateLabelList[0]->localPos().x;
    // With the label at an edge the gangster is out of view, so there is nothing to press;
    // UpdateHandHint shows the swipe instead.
    if (x <= kEdge || x >= GlobalDefine::screenRatioWidth - kEdge) {
        HidePressHint();
        return;
    }
    const eng::View* cam = hud->mainCam ? hud->mainCam.get() : eng::View::primary();
    if (!cam) return;
    // Aims one unit above his position, so the tip sits on his body and not at his feet.
    viewPos = cam->worldToView(ai->node()->pos() + eng::vec3(0.f, 1.f, 0.f));
    ShowPressHint(PressHintPos(viewPos));
}

void GameSenceTutorialController::CheckFightTarget() {
    PlayerController* p = PlayerController::instance.get();
    AIController* ai = lastAI.get();
    if (!p || !ai) return;
    const bool dead = ai->dieFlag || (ai->healthCtl && ai->healthCtl->isDead);
    // If the player has lost both targets, the living gangster becomes his candidate again, so the
    // fight step can still be finished. Either sign of death stops this, so a corpse is not
    // targeted anew.
    if (!p->fireTarget && !p->preFireTarget && !dead) p->preFireTarget = ai;
}

void GameSenceTutorialController::ShowMapTarget(eng::vec3 worldPos) {
    GameUIController* hud = GameUIController::instance.get();
    MiniMapController* map = hud ? hud->minimapController.get() : nullptr;
    if (!map) return;
    map->DisableTargetPos();
    const AttackAILabelPool* pool = AttackAILabelPool::instance.get();
    const eng::vec3 m = pool ? pool->ChangToMapLocalPos(worldPos) : eng::vec3(0.f);
    // The marker sits at a fixed offset from the map position: (12, -30) becomes (1012, 450).
    // Without the label pool the map position counts as zero, which gives (1000, 480).
    map->EnableTargetPos(eng::vec3(m.x + 1000.f, m.y + 480.f, m.z));
}

void GameSenceTutorialController::ClearMapTarget() {
    GameUIController* hud = GameUIController::instance.get();
    if (MiniMapController* map = hud ? hud->minimapController.get() : nullptr) map->DisableTargetPos();
}

void GameSenceTutorialController::PlaceNpc(bool first) {
    PlayerController* p = PlayerController::instance.get();
    NPCPoolController* pool = NPCPoolController::instance.get();
    eng::Ref<eng::Template> t;
    // The first gangster is for the punching lesson, the second for the shooting lesson.
    if (pool) t = first ? pool->ganstarNakedPreferb : pool->ganstarBlackPreferb;
    if (!t || !p) {
        // No gangster to place: his step ends as if he had died, so the tutorial still reaches the car.
        eng::Log::once(first ? "GameSenceTutorialController.npc1" : "GameSenceTutorialController.npc2",
                       "GameSenceTutorialController: a gangster template is missing; its step is skipped");
        // Left empty on purpose: with no gangster, the PUNCH case of OnClickContinueBtn keeps the
        // aiPos set on the next line, and the gun appears there.
        lastAI = nullptr;
        aiPos = p ? p->node()->pos() + eng::vec3(0.f, 0.f, 4.5f) : playerPos;
        if (first)
            SetState(S::PUNCH);
        else
            SetState(S::SHOOT);
        OnClickContinueBtn(nullptr);
        return;
    }
    eng::Node* n = eng::spawn(world(), t);
    AIController* ai = n ? n->findBelow<AIController>(true) : nullptr;
    if (!ai) {
        if (n) world().destroyLater(n);
        eng::Log::once("GameSenceTutorialController.brain",
                       "GameSenceTutorialController: a gangster template has no AIController");
        return;
    }
    // Kept for DelayDone, which destroys them; lastAI remembers just the latest one.
    npcs_.push_back(n);
    n->setActiveTree(true);
    ai->type = first ? NPCTYPE::GANSTARNAKED_PUNCH : NPCTYPE::GANSTARBLACK_PUNCH;
    ai->standFlag = true;
    // Offsets run along the world axes, whichever way the player faces. With him at (10, 0, 20),
    // the first stands at (10, 0, 24.5) and the second at (0.5, 0, 20).
    const eng::vec3 pos = p->node()->pos() + (first ? eng::vec3(0.f, 0.f, 4.5f) : eng::vec3(-9.5f, 0.f, 0.f));
    n->setPos(pos);
    // Turned opposite to the player's heading: a yaw of 30 gives 210.
    n->setEuler(eng::vec3(0.f, p->node()->euler().y + 180.f, 0.f));
    ai->ChangeState(AISTATE::IDLE);
    if (HealthController* h = ai->healthCtl.get()) {
        h->maxHealthVal = kNpcHealth;
        h->healthVal = kNpcHealth;
        h->isDead = false;
        // This subscription is what ends the PUNCH and SHOOT steps; OnTempAIDie takes it off
        // again.
        h->OnDestroy.add(this, &GameSenceTutorialController::OnTempAIDie);
    }
    lastAI = ai;
    ClearMapTarget();
    if (GameUIController* hud = GameUIController::instance.get()) hud->EnableLocateLabel(n);
    ShowMapTarget(pos);
}

void GameSenceTutorialController::HandOutCar() {
    GlobalInf::playerCarIndex = 0;
    StoreDateController::SetCarNum(0, 1);
    StoreDateController::SetCarIndex(0);
    eng::Ref<eng::Template> t = eng::res().tmpl("PlayerCar/Car0");
    eng::Node* car = t ? eng::spawn(world(), t) : nullptr;
    VechicleController* v = car ? car->findBelow<VechicleController>(true) : nullptr;
    if (!v) {
        // No car to hand out: the driving lesson is skipped and the chooser follows.
        eng::Log::once("GameSenceTutorialController.car",
                       "GameSenceTutorialController: no player car to hand out; the driving step is skipped");
        if (car) world().destroyLater(car);
        HideHint();
        SetState(S::PRE_DRIVEMODE);
        return;
    }
    car->setName("PlayerCar");
    // Registers the car as the player's with CarManage, if there is one.
    if (CarManage* cm = CarManage::instance.get()) cm->playerCar = v;
    // The global record is a copy, so changes to it leave the tutorial's carInfo alone. The
    // driving values are then set on the vehicle itself.
    GlobalInf::carInfo = std::make_shared<CarInfo>(carInfo);
    v->maxSpeed = carInfo.maxSpeed;
    v->brakeForce = carInfo.brakeForce;
    v->maxSteerAngle = carInfo.maxSteerAngle;
    v->maxSpeedSteerAngle = carInfo.maxSpeedSteerAngle;
    if (HealthController* h = v->carHealth.get()) {
        h->maxHealthVal = static_cast<float>(carInfo.maxHealthVal);
        h->healthVal = static_cast<float>(carInfo.restHealthVal);
        h->playerCarFlag = true;
    }
    // The car comes with an AI driver, which is switched off with its motor and emptied, so that
    // it doesn't drive off before the player arrives.
    if (AIsystem_script* driver = v->AICarCtl.get()) {
        driver->setEnabled(false);
        if (AICarMotor* m = driver->motor.get()) m->setEnabled(false);
        driver->insideNPC = nullptr;
    }
    v->setEnabled(false);
    // Set down one unit above its spot, facing 90 degrees of yaw, so that it settles onto the
    // ground instead of starting inside it.
    placeCar(car, playerCarPos + eng::vec3(0.f, 1.f, 0.f), eng::vec3(0.f, 90.f, 0.f));
    v->ResetPlayerCar();
    // Puts the car back in the same pose 0.75 seconds later, in case it has moved since.
    startRoutine(setCarPos(car));
    if (GameUIController* hud = GameUIController::instance.get()) hud->EnableLocateLabel(car);
}

eng::Routine GameSenceTutorialController::setCarPos(eng::Ref<eng::Node> obj) {
    // Waits in scaled time, so it stands still while the game is paused. The reference is tested
    // afterwards because the car may have been destroyed meanwhile.
    co_await eng::waitScaled(0.75);
    if (eng::Node* n = obj.get())
        placeCar(n, playerCarPos + eng::vec3(0.f, 1.f, 0.f), eng::vec3(0.f, 90.f, 0.f));
}

}  // namespace city
