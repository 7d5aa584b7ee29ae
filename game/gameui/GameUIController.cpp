/*
 * Runs the city's HUD: it swaps the on-foot and in-car controls, passes button presses on to the
 * player, car and guns, and places world markers on the screen. onCreate wires the listeners,
 * onStart lays out the panels through InitUI, and onFrame then works out marker and button
 * visibility from the player, the game mode and the clock. Missions begin in stages: a tap on the
 * task label opens a briefing, its OK locks mode and index, and a delayed call hands them to
 * GameController. The kit page, briefing and death screen freeze the world through the time scale
 * and push a state for the back key.
 */
#include "game/gameui/GameUIController.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/View.h"
#include "engine/store/KvStore.h"
#include "engine/ui/NumberFormat.h"
#include "engine/ui/ScreenAnchor.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/TextWidget.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/UiRoot.h"
#include "game/ai/AICarPoolController.h"
#include "game/ai/AIController.h"
#include "game/city/CitySenceController.h"
#include "game/city/Controller.h"
#include "game/city/GameController.h"
#include "game/city/GameModeController.h"
#include "game/city/PoliceLevelCtl.h"
#include "game/city/TempObjControllor.h"
#include "game/foundation/AudioController.h"
#include "game/foundation/FoundationHooks.h"
#include "game/foundation/GameContext.h"
#include "game/foundation/GlobalDefine.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/Platform.h"
#include "game/foundation/StoreDateController.h"
#include "game/gameui/ADShowController.h"
#include "game/gameui/BlackScreen.h"
#include "game/gameui/BuyHartPageController.h"
#include "game/gameui/BuyKitPageController.h"
#include "game/gameui/CityPages.h"
#include "game/gameui/DialogUIController.h"
#include "game/gameui/GameSenceBackBtnCtl.h"
#include "game/gameui/GameStateController.h"
#include "game/gameui/HeartUIControllor.h"
#include "game/gameui/KillLabelController.h"
#include "game/gameui/LevelUpUIController.h"
#include "game/gameui/MiniMapController.h"
#include "game/gameui/MinimapLightLabelController.h"
#include "game/gameui/MyVexuJoyStick.h"
#include "game/gameui/OnClickMapEnter.h"
#include "game/gameui/PauseUIControllor.h"
#include "game/gameui/PickLabelController.h"
#include "game/gameui/StateUIController.h"
#include "game/gameui/SurvivalWaveLabel.h"
#include "game/gameui/TaskBoardController.h"
#include "game/gameui/TaskEndUIController.h"
#include "game/menu/GameSenceVideoCheckUI.h"
#include "game/menu/TopLineController.h"
#include "game/missions/DeadUIControllor.h"
#include "game/missions/OnActiveActionCtl.h"
#include "game/missions/RobCarModeController.h"
#include "game/missions/SkillDrivingMode.h"
#include "game/missions/TaskBoxUIController.h"
#include "game/missions/TaskLabelController.h"
#include "game/missions/TaskLabelUIController.h"
#include "game/player/CarManage.h"
#include "game/player/GunCtl.h"
#include "game/player/HealthController.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerMovementCtl.h"
#include "game/player/VechicleController.h"

namespace city {

ENG_REGISTER(GameUIController)

namespace {
// Shows n with every child (the toolkit's recursive activation).
void showAll(eng::Node* n) {
    if (n) n->setActiveTree(true);
}
// Hides n with every child.
void hideAll(eng::Node* n) {
    if (n) n->setActiveTree(false);
}
// Changes the node's own flag and leaves its children alone, unlike the two helpers above. It does
// nothing when the flag already has the wanted value, so onFrame can call it every frame.
void setOn(eng::Node* n, bool on) {
    if (n && n->ownActive() != on) n->setOwnActive(on);
}
// Turns an empty reference into a null node, which setOn, showAll and hideAll accept. This is what
// lets a scene leave a widget unwired without a test at each call.
template <class C>
eng::Node* nodeOf(const eng::Ref<C>& c) {
    C* p = c.get();
    return p ? p->node() : nullptr;
}
// Compares first so that an unchanged label is not written again; the distance labels come through
// here every frame.
void setText(const eng::Ref<eng::TextWidget>& l, const std::string& s) {
    if (eng::TextWidget* t = l.get())
        if (t->text() != s) t->setText(s);
}
}  // namespace

// The field strings are the names under which a scene wires its widgets. The two methods at the
// end are registered because OnClickTaskCheckBtn schedules them by name through after, so those
// strings must stay the same in both places.
void GameUIController::reflect(eng::Reflect<GameUIController>& r) {
    r.field("uiRoot", &GameUIController::uiRoot)
        .field("joyStick", &GameUIController::joyStick)
        .field("targetPic", &GameUIController::targetPic)
        .field("playerCtl", &GameUIController::playerCtl)
        .field("mainCam", &GameUIController::mainCam)
        .field("playerUI", &GameUIController::playerUI)
        .field("carUI", &GameUIController::carUI)
        .field("controlUI", &GameUIController::controlUI)
        .field("controlUIRoot", &GameUIController::controlUIRoot)
        .field("rootContainner", &GameUIController::rootContainner)
        .field("player_BoxingBtn", &GameUIController::player_BoxingBtn)
        .field("player_ShotBtn", &GameUIController::player_ShotBtn)
        .field("reloadBtn", &GameUIController::reloadBtn)
        .field("car_TurnLeftBtn", &GameUIController::car_TurnLeftBtn)
        .field("car_TurnRightBtn", &GameUIController::car_TurnRightBtn)
        .field("car_AccBtn", &GameUIController::car_AccBtn)
        .field("car_BrakeBtn", &GameUIController::car_BrakeBtn)
        .field("ctl_LeftChangeBtn", &GameUIController::ctl_LeftChangeBtn)
        .field("ctl_RightChangeBtn", &GameUIController::ctl_RightChangeBtn)
        .field("ctl_GetOnCarBtn", &GameUIController::ctl_GetOnCarBtn)
        .field("topRightLabel", &GameUIController::topRightLabel)
        .field("topRightCircle", &GameUIController::topRightCircle)
        .field("topRightHand", &GameUIController::topRightHand)
        .field("topRightHandGun", &GameUIController::topRightHandGun)
        .field("topRightMachineGun", &GameUIController::topRightMachineGun)
        .field("policeLevelRoot", &GameUIController::policeLevelRoot)
        .field("policeLevelStar", &GameUIController::policeLevelStar)
        .field("policeLevelBackRoot", &GameUIController::policeLevelBackRoot)
        .field("fireTarget", &GameUIController::fireTarget)
        .field("preFireTarget", &GameUIController::preFireTarget)
        .field("playerCarParkLabel", &GameUIController::playerCarParkLabel)
        .field("playerCarDistance", &GameUIController::playerCarDistance)
        .field("locateLabelList", &GameUIController::locateLabelList)
        .field("locateDistanceList", &GameUIController::locateDistanceList)
        .field("addHealthBtn", &GameUIController::addHealthBtn)
        .field("addToolKitBtn", &GameUIController::addToolKitBtn)
        .field("healthKitNumLabel", &GameUIController::healthKitNumLabel)
        .field("toolKitNumLabel", &GameUIController::toolKitNumLabel)
        .field("playerHealthUI", &GameUIController::playerHealthUI)
        .field("carHealthUI", &GameUIController::carHealthUI)
        .field("redScreen", &GameUIController::redScreen)
        .field("taskLabelUI", &GameUIController::taskLabelUI)
        .field("taskCheckUI", &GameUIController::taskCheckUI)
        .field("deadUI", &GameUIController::deadUI)
        .field("tempUI", &GameUIController::tempUI)
        .field("minimapController", &GameUIController::minimapController)
        .field("MiniMapEnterBtn", &GameUIController::MiniMapEnterBtn)
        .field("exitMapBtn", &GameUIController::exitMapBtn)
        .field("pauseBtn", &GameUIController::pauseBtn)
        .field("pauseUIControllor", &GameUIController::pauseUIControllor)
        .field("bulletNumLabel", &GameUIController::bulletNumLabel)
        .field("topLine", &GameUIController::topLine)
        .field("rotateBtn", &GameUIController::rotateBtn)
        .field("taskBoardController", &GameUIController::taskBoardController)
        .field("pickLabel", &GameUIController::pickLabel)
        .field("killLabel", &GameUIController::killLabel)
        .field("survivalWaveLabel", &GameUIController::survivalWaveLabel)
        .field("resetPlayerCarBtn", &GameUIController::resetPlayerCarBtn)
        .field("levelUpUI", &GameUIController::levelUpUI)
        .field("miniMapFinger", &GameUIController::miniMapFinger)
        .field("fingerObj", &GameUIController::fingerObj)
        .field("stateUIController", &GameUIController::stateUIController)
        .field("dialogUIController", &GameUIController::dialogUIController)
        .field("outOfAmmoLabel", &GameUIController::outOfAmmoLabel)
        .field("outOfAmmoLabelText", &GameUIController::outOfAmmoLabelText)
        .field("buyKitPage", &GameUIController::buyKitPage)
        .field("bulletVideoBtn", &GameUIController::bulletVideoBtn)
        .method("DelayEnableGetOnCarBtn", &GameUIController::DelayEnableGetOnCarBtn)
        .method("DelayScreen", &GameUIController::DelayScreen);
}

// --- lifecycle --------------------------------------------------------------------------------------

void GameUIController::onCreate() {
    if (!instance) instance = this;
    InitBtn();
    // A player wired in the scene is bound here. AdoptPlayer returns early while playerCtl is set,
    // so the two handlers are not added twice.
    if (PlayerController* p = playerCtl.get()) {
        p->onGetOnCarDone.add(this, &GameUIController::OnChangCarUI);
        p->onGetOffCarDone.add(this, &GameUIController::OnChangePlayerUI);
    }
    if (eng::Node* police = policeLevelRoot.get()) {
        // The tree ends switched off, children included; DrawPoliceStars later lights the root and
        // the single stars it needs.
        police->setActiveTree(true);
        police->setActiveTree(false);
    }
    healthKitTutorialFlag = false;
    toolKitTutorialFlag = false;
    if (instance.get() == this) {
        // The hook captures nothing and looks up instance when it is called, so a call without a
        // live HUD does nothing. Only the HUD that holds instance installs it.
        FoundationHooks::openCityVideoDialog = [](VIDEOTYPE type) {
            if (GameUIController* hud = instance.get()) hud->OpenVideoDialog(type);
        };
    }
}

// Runs from onStart and again every frame, since the player may come into being after the HUD.
// playerBound_ limits it to one adoption, even if playerCtl is empty again later.
void GameUIController::AdoptPlayer() {
    // A scene that does not wire the player gets the scene's one player, bound as the wired one would be.
    if (playerCtl || playerBound_) return;
    PlayerController* p = PlayerController::instance.get();
    if (!p) return;
    playerCtl = p;
    playerBound_ = true;
    p->onGetOnCarDone.add(this, &GameUIController::OnChangCarUI);
    p->onGetOffCarDone.add(this, &GameUIController::OnChangePlayerUI);
}

void GameUIController::onStart() {
    // The player has to be adopted first, because InitUI chooses between the car and foot layouts
    // from the player's state.
    AdoptPlayer();
    InitUI();
    // The anchor of the top right panel is run by hand once; the flag keeps a repeated onStart
    // from placing it again.
    if (!anchorApplied_) {
        anchorApplied_ = true;
        if (eng::Node* n = topRightLabel.get())
            if (auto* a = n->find<eng::ScreenAnchor>()) a->run();
    }
}

void GameUIController::onDestroyed() {
    // A HUD that never held instance must not clear the hook here, or the live HUD would lose its
    // video dialog.
    if (instance.get() == this) {
        instance = nullptr;
        FoundationHooks::openCityVideoDialog = nullptr;
    }
}

// Binds each button that is wired and skips the rest. The buttons of the briefing, the task box
// and the death screen are bound here too, as their handlers change HUD state such as the time
// scale and the page stack. It runs once, from onCreate; a second run would add every handler
// again and make one tap act twice.
void GameUIController::InitBtn() {
    auto press = [this](const eng::Ref<eng::TapListener>& b, void (GameUIController::*fn)(eng::Node*, bool)) {
        if (eng::TapListener* t = b.get()) t->onPress.add(this, fn);
    };
    auto click = [this](eng::TapListener* t, void (GameUIController::*fn)(eng::Node*)) {
        if (t) t->onClick.add(this, fn);
    };
    press(player_ShotBtn, &GameUIController::OnPressPlayer_ShotBtn);
    click(reloadBtn.get(), &GameUIController::OnClickReloadBtn);
    press(car_TurnLeftBtn, &GameUIController::OnPressCar_TurnLeftBtn);
    press(car_TurnRightBtn, &GameUIController::OnPressCar_TurnRightBtn);
    press(car_AccBtn, &GameUIController::OnPressCar_AccBtn);
    press(car_BrakeBtn, &GameUIController::OnPressCar_BrakeBtn);
    click(player_BoxingBtn.get(), &GameUIController::OnClickPlayer_BoxingBtn);
    click(ctl_GetOnCarBtn.get(), &GameUIController::OnClickCtl_GetOnCarBtn);
    click(ctl_LeftChangeBtn.get(), &GameUIController::OnClickCtl_LeftChangeBtn);
    click(ctl_RightChangeBtn.get(), &GameUIController::OnClickCtl_RightChangeBtn);
    if (TaskLabelUIController* b = taskCheckUI.get()) {
        click(b->okBtn.get(), &GameUIController::OnClickTaskCheckBtn);
        click(b->cancelBtn.get(), &GameUIController::OnClickBackTaskBtn);
        click(b->buyHandGunBulletBtn.get(), &GameUIController::OnClickBuyHandGunBulletBtn);
        click(b->buyMachineGunBulletBtn.get(), &GameUIController::OnClickBuyMachineGunBulletBtn);
    }
    if (TaskBoxUIController* box = taskLabelUI.get())
        click(box->okBtn.get(), &GameUIController::OnClickTaskLabelBtn);
    click(bulletVideoBtn.get(), &GameUIController::OnClickBulletVideoBtn);
    if (DeadUIControllor* d = deadUI.get()) {
        click(d->okBtn.get(), &GameUIController::OnClickDieCheckBtn);
        if (eng::TapListener* menu = d->backMenuBtn.get()) {
            // The handler belongs to the pause page, so a lambda stands in between and looks the
            // page up at the time of the tap.
            menu->onClick.add(this, [this](eng::Node* n) {
                if (PauseUIControllor* p = pauseUIControllor.get()) p->OnClickMainMenuBtn(n);
            });
        }
    }
    click(pauseBtn.get(), &GameUIController::OnClickPauseBtn);
    click(addHealthBtn.get(), &GameUIController::OnClickAddHealthBtn);
    click(addToolKitBtn.get(), &GameUIController::OnClickToolKitBtn);
    click(resetPlayerCarBtn.get(), &GameUIController::OnClickResetPlayerCarBtn);
}

// --- layout -----------------------------------------------------------------------------------------

void GameUIController::InitUI() {
    // Returns the HUD to its resting layout, both at start and when a briefing is cancelled
    // outside the map. The order counts: the wide switches come first, then the single panels are
    // hidden or shown on top of them.
    setOn(rootContainner.get(), true);
    setOn(controlUIRoot.get(), true);
    PlayerController* p = playerCtl.get();
    if (p && p->curState == PLAYERSTATE::CAR)
        OnChangCarUI();
    else
        OnChangePlayerUI();
    // This lights everything below controlUI, so the hides that follow must come after it, or
    // panels lit here would stay on.
    showAll(controlUI.get());
    hideAll(nodeOf(bulletVideoBtn));
    hideAll(nodeOf(ctl_GetOnCarBtn));
    // Has to follow the hiding of the video button above: for a gun without ammunition this call
    // may switch that button on again.
    SetTopRightLabel(p ? p->curState : PLAYERSTATE::NORMAL);
    hideAll(nodeOf(taskLabelUI));
    hideAll(nodeOf(taskCheckUI));
    hideAll(nodeOf(deadUI));
    hideAll(nodeOf(pauseUIControllor));
    hideAll(nodeOf(pickLabel));
    hideAll(nodeOf(killLabel));
    hideAll(nodeOf(survivalWaveLabel));
    setOn(nodeOf(rotateBtn), true);
    setOn(tempUI.get(), true);
    setOn(MiniMapEnterBtn.get(), true);
    GameController* gc = GameController::instance.get();
    const GAMEMODE mode = gc ? gc->curGameMode : GAMEMODE::NORMAL;
    setOn(nodeOf(resetPlayerCarBtn), mode == GAMEMODE::SKILLDRIVING);
    setOn(nodeOf(outOfAmmoLabel), false);
    setOn(nodeOf(miniMapFinger), false);
    if (timeCountFlag) {
        if (TaskBoardController* b = taskBoardController.get()) b->ResetTaskBoardUI();
    } else {
        setOn(nodeOf(taskBoardController), false);
    }
    // A new user's maximum is 11, so state 10 still goes to CheckGameState, which hides the label
    // itself because no list exists for that state. From 11 on the label is switched off here
    // without asking.
    const int maxState =
        GlobalInf::newUserFlag ? GameStateController::NEWMAXSTATENUM : GameStateController::MAXSTATENUM;
    if (GlobalInf::gameState < maxState) {
        if (GameStateController* g = GameStateController::instance.get()) g->CheckGameState();
    } else {
        setOn(nodeOf(stateUIController), false);
    }
    setOn(nodeOf(dialogUIController), false);
    setOn(nodeOf(topLine), false);
    setOn(nodeOf(buyKitPage), false);
    // Draws the stars directly instead of through CheckPoliceLevel, so a new layout does not add
    // to policeStarRedraws.
    DrawPoliceStars();
    if (mode == GAMEMODE::ROBCAR && gc)
        if (auto* rob = dynamic_cast<RobCarModeController*>(gc->curMode.get())) rob->ResetUI();
}

void GameUIController::OnChangCarUI() {
    PlayerController* p = playerCtl.get();
    VechicleController* car = p ? p->car.get() : nullptr;
    // Without a car the layout stays as it was, since everything below reads from the car.
    if (!car) return;
    // The car's press flags are cleared before its buttons appear, so that a press left from
    // earlier does not steer or drive it.
    car->leftArrowPressFlag = car->rightArrowPressFlag = false;
    car->accBtnPressFlag = car->brakeBtnPressFlag = false;
    showAll(carUI.get());
    hideAll(playerUI.get());
    SetTopRightLabel(p->curState);
    const float W = GlobalDefine::screenRatioWidth;
    const bool buttons = GlobalInf::carCtrlType == CARCTRLTYPE::BUTTON;
    setOn(nodeOf(car_TurnLeftBtn), buttons);
    setOn(nodeOf(car_TurnRightBtn), buttons);
    // With W at 800, button steering puts the accelerator at x 320 and the brake at 232, both on
    // the right, because the turn buttons are shown too. In the other control types the turn
    // buttons are off and the pedals sit at 256 and -256, one on each side.
    if (eng::Node* acc = nodeOf(car_AccBtn))
        acc->setLocalPos(buttons ? eng::vec3(0.4f * W, -76.8f, 0.f) : eng::vec3(0.32f * W, -120.f, 0.f));
    if (eng::Node* brake = nodeOf(car_BrakeBtn))
        brake->setLocalPos(buttons ? eng::vec3(0.29f * W, -168.f, 0.f) : eng::vec3(-0.32f * W, -120.f, 0.f));
    if (car->carType != CARTYPE::MOTOR) {
        OnInitToolKitNum();
    } else {
        // On a motorbike the rider's own health and health kits show.
        setOn(playerUI.get(), true);
        // hideAll above switched off every child of playerUI, so lighting its root is not enough.
        // The heart, the kit button and the kit count are brought back one by one, and the other
        // on-foot controls stay hidden.
        if (HeartUIControllor* h = playerHealthUI.get()) showAll(h->node());
        if (HeartUIControllor* h = carHealthUI.get()) setOn(h->node(), false);
        if (eng::TapListener* kit = addHealthBtn.get()) showAll(kit->node());
        if (eng::TextWidget* l = healthKitNumLabel.get()) showAll(l->node());
        OnInitHealthKitNum();
    }
}

void GameUIController::OnChangePlayerUI() {
    GameController* gc = GameController::instance.get();
    // The slot mode has a screen of its own, and a dead player gets the death screen, so neither
    // case may bring the on-foot controls back.
    if (gc && gc->curGameMode == GAMEMODE::SLOT) return;
    PlayerController* p = playerCtl.get();
    if (p) {
        if (p->curState == PLAYERSTATE::DIE) return;
        // Stick and movement direction are zeroed so that input from before the change does not
        // set the player walking.
        if (MyVexuJoyStick* s = joyStick.get()) s->position = eng::vec2(0.f);
        if (PlayerMovementCtl* m = p->moveCtl.get()) m->movingDirection = eng::vec3(0.f);
    }
    player_ShotPressFlag = false;
    hideAll(carUI.get());
    showAll(playerUI.get());
    // Releases the lock that OnClickCtl_GetOnCarBtn took when the player began to get out; until
    // then further presses of that button are ignored.
    if (p) p->changingTheCarFlag = false;
    const PLAYERSTATE s = p ? p->curState : PLAYERSTATE::NORMAL;
    SetTopRightLabel(s);
    ChangePlayerFireBtn(s);
    OnInitHealthKitNum();
}

// Null for every state but the two gun states, and also when there is no player or the gun is
// missing. Callers must allow for that: the ammunition sums take it as 0 and SetBulletText leaves
// the label alone.
GunCtl* GameUIController::GunOf(PLAYERSTATE s) const {
    PlayerController* p = playerCtl.get();
    if (!p) return nullptr;
    if (s == PLAYERSTATE::HANDGUN) return p->gun.get();
    if (s == PLAYERSTATE::MACHINEGUN) return p->machineGun.get();
    return nullptr;
}

// Any state other than HANDGUN reads the machine gun's offer flag, so callers must make sure first
// that a gun is in hand. All three conditions have to hold: a video has been fetched, the offer is
// on for this gun, and the device is not at a low API level.
bool GameUIController::BulletVideoOffered(PLAYERSTATE s) const {
    const bool offer =
        s == PLAYERSTATE::HANDGUN ? GlobalInf::adsHandGunBulletFlag : GlobalInf::adsMachineGunBulletFlag;
    return GlobalInf::onFetchCompletedFlag && offer && !Platform::isLowAPILevel;
}

void GameUIController::SetTopRightLabel(PLAYERSTATE cState) {
    // The three weapon icons are switched off first, so the branches below need to light just one
    // and no icon of the previous weapon remains.
    setOn(topRightCircle.get(), true);
    setOn(topRightHand.get(), false);
    setOn(topRightHandGun.get(), false);
    setOn(topRightMachineGun.get(), false);
    if (cState == PLAYERSTATE::HANDGUN || cState == PLAYERSTATE::MACHINEGUN) {
        const bool hand = cState == PLAYERSTATE::HANDGUN;
        setOn(hand ? topRightHandGun.get() : topRightMachineGun.get(), true);
        setOn(nodeOf(bulletNumLabel), true);
        if (hand)
            ReflashHandGunBulletNum();
        else
            ReflashMachineGunBulletNum();
        GunCtl* g = GunOf(cState);
        // Loaded and spare rounds are added and the sum is kept; the video button is offered from
        // here only when that sum is 0.
        sumBulletNum_ = g ? g->gunInfo.curBulletNum + g->gunInfo.restBulletNum : 0;
        if (sumBulletNum_ == 0 && BulletVideoOffered(cState)) setOn(nodeOf(bulletVideoBtn), true);
    } else if (cState == PLAYERSTATE::NORMAL) {
        setOn(topRightHand.get(), true);
        setOn(nodeOf(bulletNumLabel), false);
        setOn(nodeOf(bulletVideoBtn), false);
    } else {
        showAll(topRightHand.get());
    }
}

void GameUIController::SetBulletText(GunCtl* g) {
    if (!g) return;
    // bulletCount is taken off the clip to get the rounds still loaded, and the second figure
    // includes them. With curBulletNum 12, bulletCount 5 and restBulletNum 24 the label reads
    // 7/31.
    const int loaded = g->gunInfo.curBulletNum - g->bulletCount;
    const int total = g->gunInfo.restBulletNum + loaded;
    setText(bulletNumLabel, std::to_string(loaded) + "/" + std::to_string(total));
}

void GameUIController::ReflashHandGunBulletNum() {
    SetBulletText(GunOf(PLAYERSTATE::HANDGUN));
}

void GameUIController::ReflashMachineGunBulletNum() {
    SetBulletText(GunOf(PLAYERSTATE::MACHINEGUN));
}

void GameUIController::ChangePlayerFireBtn(PLAYERSTATE cState) {
    // Exactly one of the two sets is shown: boxing for NORMAL and RAGDOLL, shot and reload for
    // every other state. Callers pass the state after a change, not the one before it.
    const bool fists = cState == PLAYERSTATE::NORMAL || cState == PLAYERSTATE::RAGDOLL;
    setOn(nodeOf(player_ShotBtn), !fists);
    setOn(nodeOf(reloadBtn), !fists);
    setOn(nodeOf(player_BoxingBtn), fists);
}

// The count is held at 0 or above for display alone; the stored number is not changed here.
// OnInitToolKitNum does the same for tool kits.
void GameUIController::OnInitHealthKitNum() {
    setText(healthKitNumLabel, std::to_string(std::max(0, GlobalInf::healthKitNum)));
}

void GameUIController::OnInitToolKitNum() {
    setText(toolKitNumLabel, std::to_string(std::max(0, GlobalInf::toolKitNum)));
}

// --- buttons ----------------------------------------------------------------------------------------

void GameUIController::OnPressPlayer_ShotBtn(eng::Node*, bool isPress) {
    if (!isPress) {
        player_ShotPressFlag = false;
        setOn(nodeOf(outOfAmmoLabel), false);
        return;
    }
    // A press just raises the flag; onFrame calls the player's shot handler in each frame while it
    // is held on foot. The rest of this method decides on the warning and the video offer.
    player_ShotPressFlag = true;
    PlayerController* p = playerCtl.get();
    const PLAYERSTATE s = p ? p->curState : PLAYERSTATE::NORMAL;
    if (s != PLAYERSTATE::HANDGUN && s != PLAYERSTATE::MACHINEGUN) return;
    GunCtl* g = GunOf(s);
    // The sum is counted afresh at each press, so ammunition gained since the last one removes the
    // notice and the video button.
    sumBulletNum_ = g ? g->gunInfo.curBulletNum + g->gunInfo.restBulletNum : 0;
    if (sumBulletNum_ > 0) {
        setOn(nodeOf(outOfAmmoLabel), false);
        setOn(nodeOf(bulletVideoBtn), false);
    } else {
        EnableOutOffAmmo("Out of Ammo");
        if (BulletVideoOffered(s)) setOn(nodeOf(bulletVideoBtn), true);
    }
}

void GameUIController::OnClickReloadBtn(eng::Node*) {
    PlayerController* p = playerCtl.get();
    if (!p) return;
    // Every state but HANDGUN falls to the machine gun. ChangePlayerFireBtn hides the reload
    // button in the fist states, so the choice is between the two guns in ordinary play.
    GunCtl* g = p->curState == PLAYERSTATE::HANDGUN ? p->gun.get() : p->machineGun.get();
    if (g) g->ReloadPlayerGun();
}

void GameUIController::OnPressCar_TurnLeftBtn(eng::Node*, bool isPress) {
    // The press is kept twice: on the HUD and on the car being driven. Without a car only the
    // HUD's own flag changes; the right, accelerator and brake handlers work the same way.
    car_TurnLeftPressFlag = isPress;
    PlayerController* p = playerCtl.get();
    if (VechicleController* c = p ? p->car.get() : nullptr) c->leftArrowPressFlag = isPress;
}

void GameUIController::OnPressCar_TurnRightBtn(eng::Node*, bool isPress) {
    car_TurnRightPressFlag = isPress;
    PlayerController* p = playerCtl.get();
    if (VechicleController* c = p ? p->car.get() : nullptr) c->rightArrowPressFlag = isPress;
}

void GameUIController::OnPressCar_AccBtn(eng::Node*, bool isPress) {
    // The guard drops releases as well as presses, so both flags keep the value they had when
    // disableCarBtnFlag was raised. The brake follows the same rule, while the turn buttons are
    // not affected.
    if (disableCarBtnFlag) return;
    car_AccPressFlag = isPress;
    PlayerController* p = playerCtl.get();
    if (VechicleController* c = p ? p->car.get() : nullptr) c->accBtnPressFlag = isPress;
}

void GameUIController::OnPressCar_BrakeBtn(eng::Node*, bool isPress) {
    if (disableCarBtnFlag) return;
    car_BrakePressFlag = isPress;
    PlayerController* p = playerCtl.get();
    if (VechicleController* c = p ? p->car.get() : nullptr) c->brakeBtnPressFlag = isPress;
}

void GameUIController::OnClickPlayer_BoxingBtn(eng::Node*) {
    if (PlayerController* p = playerCtl.get()) p->OnClickPlayer_BoxingBtn();
}

void GameUIController::OnClickCtl_LeftChangeBtn(eng::Node*) {
    PlayerController* p = playerCtl.get();
    // Weapons cannot be changed while they are locked, in a car or while the player is a ragdoll.
    if (!p || lockWeaponFlag || p->curState == PLAYERSTATE::CAR || p->curState == PLAYERSTATE::RAGDOLL)
        return;
    // The change comes first because the icon and the fire buttons below are chosen from the new
    // curState. The argument gives the direction: true here, false for the right button.
    p->OnChangeState(true);
    SetTopRightLabel(p->curState);
    ChangePlayerFireBtn(p->curState);
}

void GameUIController::OnClickCtl_RightChangeBtn(eng::Node*) {
    PlayerController* p = playerCtl.get();
    if (!p || lockWeaponFlag || p->curState == PLAYERSTATE::CAR || p->curState == PLAYERSTATE::RAGDOLL)
        return;
    p->OnChangeState(false);
    SetTopRightLabel(p->curState);
    ChangePlayerFireBtn(p->curState);
}

void GameUIController::OnClickCtl_GetOnCarBtn(eng::Node*) {
    PlayerController* p = playerCtl.get();
    // changingTheCarFlag marks a change that is still under way, so a second press cannot start
    // another one on top of it.
    if (!p || p->changingTheCarFlag) return;
    if (p->curState == PLAYERSTATE::CAR) {
        // Set before the call and not after it: OnChangePlayerUI clears the flag when the exit is
        // done, and setting it later could lock the button if the exit ended within the call.
        p->changingTheCarFlag = true;
        GetOffCar();
        return;
    }
    // The button lags the car manager by a frame: with no (live) nearest vehicle the press does nothing
    // and leaves the flag clear, so the button never locks.
    CarManage* cm = CarManage::instance.get();
    VechicleController* nearest = cm ? cm->nearestCar.get() : nullptr;
    if (!nearest || !nearest->node()->isActive()) return;
    // The flag is taken only after the nearest vehicle has been found and is active, so each way
    // out above leaves the button usable.
    p->changingTheCarFlag = true;
    GetOnNearestCar();
}

void GameUIController::GetOnNearestCar() {
    PlayerController* p = playerCtl.get();
    CarManage* cm = CarManage::instance.get();
    VechicleController* nearest = cm ? cm->nearestCar.get() : nullptr;
    // The vehicle is looked up again here because this method may be called on its own; with no
    // player or no vehicle nothing happens.
    if (p && nearest) p->GetOnCar(nearest->getOnPoint.get(), nearest);
}

void GameUIController::GetOffCar() {
    if (PlayerController* p = playerCtl.get()) p->GetOffCar();
}

void GameUIController::OnClickBulletVideoBtn(eng::Node*) {
    PlayerController* p = playerCtl.get();
    // The ad call below takes no argument, so the kind of ammunition must be in
    // GlobalInf::videoType before it. With no gun in hand the earlier value stays.
    if (p && p->curState == PLAYERSTATE::MACHINEGUN) GlobalInf::videoType = VIDEOTYPE::MACHINEGUNBULLET;
    if (p && p->curState == PLAYERSTATE::HANDGUN) GlobalInf::videoType = VIDEOTYPE::HANDGUNBULLET;
    Platform::internalShowKestuAds();
    Platform::flurryEvent_onClickKestuAddBulletAds();
}

void GameUIController::OpenKitPage(bool health) {
    // The world stands still while the page is open. The flag passed in selects what the page
    // sells: true for health kits, false for tool kits.
    time().setScale(0.f);
    if (BuyKitPageController* page = buyKitPage.get()) {
        page->node()->setActiveTree(true);
        page->ResetPage(health);
    }
    if (TopLineController* bar = topLine.get()) bar->node()->setActiveTree(true);
    if (GameSenceBackBtnCtl* s = GameSenceBackBtnCtl::instance.get())
        s->ChangeGameUIState(GAMEUISTATE::BUYKIT);
    // Hiding the pause button also matters to onFocus: it opens the pause page only while that
    // button is active, so losing focus does not put a second page over this one.
    setOn(nodeOf(pauseBtn), false);
}

// Ends the highlighting of a kit button: depths are set, the world runs again and the finger is
// moved. Callers clear their tutorial flag before this call, so onFrame no longer asks for the
// finger on behalf of that tutorial.
void GameUIController::EndKitTutorial(eng::TapListener* kitBtn) {
    if (kitBtn)
        if (auto* sprite = kitBtn->node()->findBelow<eng::SpriteWidget>(true)) sprite->setDepth(2);
    time().setScale(1.f);
    if (eng::SpriteWidget* f = miniMapFinger.get()) {
        f->setEnabled(false);
        f->setDepth(7);
    }
    if (eng::Node* f = fingerObj.get())
        f->setLocalPos(eng::vec3(-297.f * GlobalDefine::screenWidthFit, 162.f, 0.f));
}

void GameUIController::OnClickAddHealthBtn(eng::Node*) {
    PlayerController* p = playerCtl.get();
    HealthController* h = p ? p->healCtl.get() : nullptr;
    // A player above the threshold keeps the kit. At exactly the threshold the kit is still used,
    // whereas the tool kit handler refuses at that point because it compares with >=.
    if (h && h->healthVal > h->maxHealthVal * kKitThreshold) {
        OnInitHealthKitNum();
        return;
    }
    if (GlobalInf::healthKitNum <= 0) {
        OpenKitPage(true);
    } else {
        // Stored on every use and not just during the tutorial, so a player who finds the button
        // alone is recorded as well.
        if (eng::KvStore* kv = GameContext::store()) kv->setInt("healthTutorialFlag", 1);
        if (healthKitTutorialFlag) {
            healthKitTutorialFlag = false;
            EndKitTutorial(addHealthBtn.get());
        }
        if (HeartUIControllor* w = playerHealthUI.get()) w->ResetCureState();
        // The full value is stored even when no HealthController is found; the kit is then spent
        // all the same.
        GlobalInf::playerHealthVal = 100;
        StoreDateController::SetPlayerHealthVal();
        if (h) h->Reset();
        // The count is lowered and saved in the same step, so a kit used just before the game
        // closes stays used.
        GlobalInf::healthKitNum = std::max(0, GlobalInf::healthKitNum - 1);
        StoreDateController::SetHealthKitNum(GlobalInf::healthKitNum);
        if (TempObjControllor* fx = TempObjControllor::instance.get())
            fx->GetHealthObj(p ? p->node() : nullptr);
    }
    OnInitHealthKitNum();
}

void GameUIController::OnClickToolKitBtn(eng::Node*) {
    PlayerController* p = playerCtl.get();
    VechicleController* car = p ? p->car.get() : nullptr;
    // Nothing to repair on foot: no kit is used and no page opens.
    if (!car) return;
    HealthController* h = car->carHealth.get();
    // A car at or above the threshold needs no repair, so the kit is kept. A car without a health
    // controller passes this test, and the kit is used without a repair call.
    if (h && h->healthVal >= h->maxHealthVal * kKitThreshold) {
        OnInitToolKitNum();
        return;
    }
    // With no kit left the purchase page opens instead. The click has no further effect on the
    // car, and the world stays frozen until something sets the time scale again.
    if (GlobalInf::toolKitNum <= 0) {
        OpenKitPage(false);
    } else {
        if (eng::KvStore* kv = GameContext::store()) kv->setInt("toolKitTutorialFlag", 1);
        // The tutorial is closed before the repair, so the time scale is back at 1 when the
        // effects below start.
        if (toolKitTutorialFlag) {
            toolKitTutorialFlag = false;
            EndKitTutorial(addToolKitBtn.get());
        }
        if (HeartUIControllor* w = carHealthUI.get()) w->ResetCureState();
        if (h) h->RepaireCar();
        if (TempObjControllor* fx = TempObjControllor::instance.get()) fx->RecycleSmoke();
        GlobalInf::toolKitNum = std::max(0, GlobalInf::toolKitNum - 1);
        StoreDateController::SetToolKitNum(GlobalInf::toolKitNum);
        if (TempObjControllor* fx = TempObjControllor::instance.get()) fx->GetHealthObj(car->node());
    }
    OnInitToolKitNum();
}

void GameUIController::OnClickResetPlayerCarBtn(eng::Node*) {
    GameController* gc = GameController::instance.get();
    // The cast gives null outside a matching mode object, which makes a stray tap harmless.
    if (auto* m = gc ? dynamic_cast<SkillDrivingMode*>(gc->skillDrivingMode.get()) : nullptr)
        m->ResetPlayerCarPos();
}

void GameUIController::OnClickPauseBtn(eng::Node*) {
    // The first game is guided and cannot be paused; this holds for the back key and for a loss of
    // focus too, as both come through here.
    if (GlobalInf::firstOpenGameFlag) return;
    if (PauseUIControllor* page = pauseUIControllor.get()) page->Open();
}

// On leaving, the pause page opens only if the pause button can be seen, and the notification is
// set in any case. On return that notification is cancelled, but the game is not resumed from
// here.
void GameUIController::onFocus(bool focused) {
    if (focused) {
        Platform::internalCancelNotification();
        return;
    }
    eng::Node* pause = nodeOf(pauseBtn);
    if (pause && pause->isActive()) OnClickPauseBtn(nullptr);
    Platform::SetNotification();
}

// --- wanted stars, notice, locate labels ------------------------------------------------------------

void GameUIController::CheckPoliceLevel() {
    ++policeStarRedraws;
    DrawPoliceStars();
}

// The wanted level decides the stars; police cars still out keep one star lit after the level has
// dropped to 0. Level 3 lights three stars, level 0 with two cars lights one, and level 0 with no
// car lights none and hides the background row.
void GameUIController::DrawPoliceStars() {
    const int level = PoliceLevelCtl::level;
    AICarPoolController* pool = AICarPoolController::instance.get();
    const int cars = pool ? pool->policeCarCount : 0;
    int shown = 0;
    if (level > 0)
        shown = level;
    else if (cars > 0)  // a count below 0 is a bookkeeping slip, not a car out
        shown = 1;
    if (shown > 0) {
        setOn(policeLevelRoot.get(), true);
        setOn(policeLevelBackRoot.get(), true);
    } else {
        setOn(policeLevelBackRoot.get(), false);
    }
    // The loop runs over the wired stars, so a level above their number lights them all and never
    // reads past the list.
    for (size_t i = 0; i < policeLevelStar.size(); ++i)
        setOn(policeLevelStar[i].get(), static_cast<int>(i) < shown);
}

void GameUIController::EnableOutOffAmmo(const std::string& word) {
    eng::Node* n = nodeOf(outOfAmmoLabel);
    // While the notice is showing, a further call returns at once and its word is not put up. This
    // also spares a repeated press from activating the tree again.
    if (!n || n->ownActive()) return;
    n->setActiveTree(true);
    setText(outOfAmmoLabelText, word);
}

void GameUIController::DisableOutOffAmmo() {
    setOn(nodeOf(outOfAmmoLabel), false);
}

void GameUIController::EnableLocateLabel(eng::Node* target) {
    setOn(tempUI.get(), true);
    // A new call replaces the previous targets instead of adding to them. A null target leaves the
    // list empty, so onFrame then has nothing to place.
    locateTargetList.clear();
    if (target) locateTargetList.push_back(target);
    if (!locateLabelList.empty()) setOn(locateLabelList[0].get(), true);
    enableLocateLabelFlag = true;
}

void GameUIController::EnableLocateLabel(const std::vector<eng::Node*>& targets) {
    locateTargetList.clear();
    for (eng::Node* t : targets) locateTargetList.push_back(t);
    // The shorter list sets the limit: five targets with three labels mark the first three.
    // onFrame uses the same limit, so the extra targets stay in the list without a label.
    const size_t n = std::min(locateTargetList.size(), locateLabelList.size());
    for (size_t i = 0; i < n; ++i) setOn(locateLabelList[i].get(), true);
    enableLocateLabelFlag = true;
}

void GameUIController::DisableLocateLabel() {
    // Unlike the calls that enable labels, this one goes through the whole label list, so none
    // stays lit whatever number of targets was shown before.
    locateTargetList.clear();
    for (auto& l : locateLabelList) setOn(l.get(), false);
    enableLocateLabelFlag = false;
}

void GameUIController::OnEnableGetOnCarBtn() {
    // This is only a request. onFrame may still turn it down for the speed, the mode, a frozen
    // world or a ragdoll before the button is switched.
    getOnCarBtnFlag = true;
}

void GameUIController::OnDisableGetOnCarBtn() {
    getOnCarBtnFlag = false;
}

// --- mapping ----------------------------------------------------------------------------------------

eng::vec3 GameUIController::ViewportOf(eng::vec3 world) const {
    // A camera wired in the scene takes precedence over the primary view. With no camera at all
    // the depth is -1, which ConvertViewportToViewPos handles like a point behind the viewer.
    const eng::View* cam = mainCam ? mainCam.get() : eng::View::primary();
    return cam ? cam->worldToView(world) : eng::vec3(0.f, 0.f, -1.f);
}

eng::vec3 GameUIController::ConvertObjToViewPos(eng::vec3 obj) {
    return ConvertViewportToViewPos(ViewportOf(obj));
}

// Maps a viewport point to UI units, W wide and 480 high, and keeps the result inside the border
// so that a marker for something out of view still shows at the edge. The fire markers do not use
// this and are placed without such a limit.
eng::vec3 GameUIController::ConvertViewportToViewPos(eng::vec3 v) {
    const float W = GlobalDefine::screenRatioWidth;
    float x = 0.f, y = 0.f;
    // In front of the camera with W at 800, (0.5, 0.5) gives (400, 240). An x of 0.99 gives 792,
    // which is under 25 from the edge and becomes 760; a y of 0.95 leaves 24 above it and becomes
    // 430.
    if (v.z > 0.f) {
        x = v.x * W;
        if (x < 25.f)
            x = 40.f;
        else if (W - x < 25.f)
            x = W - 40.f;
        y = v.y * 480.f;
        if (y <= 30.f) {
            y = 30.f;
            // At the bottom edge the marker also moves to the nearer side. With W at 800, an x of
            // 300 goes to 40, and one of 400 or more goes to 760.
            x = x < W / 2.f ? 40.f : W - 40.f;
        } else if ((1.f - v.y) * 480.f < 50.f) {
            y = 430.f;
        }
    } else {
        // Behind the camera the sign of x is turned round and the marker is pinned to the bottom,
        // at one side or the other. With W at 800, a v.x of -0.75 gives 600, which lies in the
        // right half and ends at 760.
        x = -v.x * W;
        if (x < 25.f)
            x = 40.f;
        else if (W + v.x * W < 25.f)
            x = W - 40.f;
        y = 30.f;
        x = x < W / 2.f ? 40.f : W - 40.f;
    }
    // These keep the latest conversion only; when several markers are placed in one frame they
    // hold the values of the last.
    xPos = x;
    yPos = y;
    return {x, y, 0.f};
}

float GameUIController::PlayerDistance(eng::vec3 p) const {
    const PlayerController* pc = playerCtl.get();
    // Without a player the distance is 0, so the labels read 0m.
    return pc ? glm::length(p - pc->node()->pos()) : 0.f;
}

// --- per frame --------------------------------------------------------------------------------------

void GameUIController::onFrame() {
    // The order of this method matters for the get-on button: the driving part may set
    // getOnCarBtnFlag, the checks after it can only clear it, and then the button is switched. A
    // new rule that forbids the button belongs between those two points.
    AdoptPlayer();
    PlayerController* p = playerCtl.get();
    GameController* gc = GameController::instance.get();
    const GAMEMODE curGameMode = gc ? gc->curGameMode : GAMEMODE::NORMAL;
    GameModeController* curMode = gc ? gc->curMode.get() : nullptr;
    // The running mode object's own mode is preferred; curGameMode stands in when there is no such
    // object.
    const GAMEMODE kind = curMode ? curMode->mode : curGameMode;
    const float W = GlobalDefine::screenRatioWidth;
    CarManage* cm = CarManage::instance.get();
    VechicleController* parked = cm ? cm->playerCar.get() : nullptr;

    // The full map covers the street view, so the aiming and parking markers go off, and no marker
    // is positioned in this branch.
    if (GlobalInf::mapMode) {
        setOn(nodeOf(fireTarget), false);
        setOn(nodeOf(preFireTarget), false);
        setOn(nodeOf(playerCarParkLabel), false);
    } else {
        bool toLocate = true;
        if (p && p->curState == PLAYERSTATE::CAR) {
            setOn(nodeOf(playerCarParkLabel), false);
            // On the move the button is withdrawn; at or below kGetOffSpeed it returns, unless a
            // mission start is still pending under delayEnableGetOnCarBtn. In DRIVING0 the request
            // is left alone here and judged further down.
            if (kind != GAMEMODE::DRIVING0) {
                VechicleController* car = p->car.get();
                if (car && car->currentSpeed > kGetOffSpeed)
                    getOnCarBtnFlag = false;
                else if (!delayEnableGetOnCarBtn)
                    getOnCarBtnFlag = true;
            }
            setOn(nodeOf(preFireTarget), false);
            setOn(nodeOf(fireTarget), false);
        } else if (p) {
            // Called every frame while the button is held, so the rate of fire is not set in this
            // class.
            if (player_ShotPressFlag) p->OnPlayer_ShotBtnPress();
            // An AI may name a separate node to aim at; without one its own node serves. A null
            // result means there is no target at all.
            auto aimPoint = [](AIController* ai) -> eng::Node* {
                if (!ai) return nullptr;
                eng::Node* t = ai->fireTarget.get();
                return t ? t : ai->node();
            };
            // A locked target takes precedence and hides the candidate's marker, so the two never
            // show together. Viewport values are scaled straight to the UI: (0.5, 0.5) with W at
            // 800 puts the marker at (400, 240).
            if (eng::Node* t = aimPoint(p->fireTarget.get())) {
                const eng::vec3 v = ViewportOf(t->pos());
                pos_ = eng::vec2(v.x, v.y);
                setOn(nodeOf(preFireTarget), false);
                if (eng::Node* m = nodeOf(fireTarget)) {
                    setOn(m, true);
                    m->setLocalPos(eng::vec3(v.x * W, v.y * 480.f, 0.f));
                }
            } else {
                setOn(nodeOf(fireTarget), false);
                if (eng::Node* t2 = aimPoint(p->preFireTarget.get())) {
                    const eng::vec3 v = ViewportOf(t2->pos());
                    preFireTargetPos_ = v;
                    // A candidate to the left of the view or below it is dropped from the player
                    // as well, so it is not just the marker that goes.
                    if (v.x < 0.f || v.y < 0.f) {
                        setOn(nodeOf(preFireTarget), false);
                        p->preFireTarget = nullptr;
                    } else if (eng::Node* m = nodeOf(preFireTarget)) {
                        setOn(m, true);
                        m->setLocalPos(eng::vec3(v.x * W, v.y * 480.f, 0.f));
                    }
                } else {
                    setOn(nodeOf(preFireTarget), false);
                }
            }
            // The parked car's marker.
            const bool show = kind == GAMEMODE::NORMAL ? (parked && p->curState != PLAYERSTATE::DIE)
                                                       : (GlobalInf::firstOpenGameFlag && parked);
            // Both cases of show require a parked car, so parked can be used here without another
            // test. In free play a dead player gets no marker; in a mission it appears only while
            // firstOpenGameFlag is set.
            if (show) {
                const eng::vec3 carPos = parked->node()->pos();
                if (eng::Node* m = nodeOf(playerCarParkLabel)) {
                    setOn(m, true);
                    m->setLocalPos(ConvertObjToViewPos(carPos));
                }
                setText(playerCarDistance, std::to_string(static_cast<int>(PlayerDistance(carPos))) + "m");
            } else {
                setOn(nodeOf(playerCarParkLabel), false);
            }
        }
        if (toLocate && enableLocateLabelFlag) {
            const size_t n = std::min({locateTargetList.size(), locateLabelList.size()});
            for (size_t i = 0; i < n; ++i) {
                eng::Node* t = locateTargetList[i].get();
                eng::Node* label = locateLabelList[i].get();
                // A target that has gone, or a label that was never wired, is skipped; the other
                // pairs keep their positions in the lists.
                if (!t || !label) continue;
                // The label aims one unit above the target's origin, and the distance is measured
                // to that raised point. The figure is cut, not rounded: 12.9 reads 12m.
                const eng::vec3 at = t->pos() + eng::vec3(0.f, 1.f, 0.f);
                label->setLocalPos(ConvertObjToViewPos(at));
                if (i < locateDistanceList.size())
                    setText(locateDistanceList[i],
                            std::to_string(static_cast<int>(PlayerDistance(at))) + "m");
            }
        }
    }
    // Pages freeze the world by setting the scale to 0, and the exact comparison relies on that.
    // The markers placed above are taken off again in the same frame, so none shows behind a page.
    const bool frozen = time().scale() == 0.f;
    if (frozen) {
        setOn(nodeOf(fireTarget), false);
        setOn(nodeOf(preFireTarget), false);
        setOn(nodeOf(playerCarParkLabel), false);
    }
    if (curGameMode == GAMEMODE::SLOT || curGameMode == GAMEMODE::GUNKILLING ||
        curGameMode == GAMEMODE::SKILLDRIVING || rolloverFlag || frozen)
        getOnCarBtnFlag = false;
    // In this mode the button survives in one case only: the player is on foot and the parked car
    // is a motorbike.
    if (kind == GAMEMODE::DRIVING0) {
        const bool bikeOnFoot = parked && parked->carType == CARTYPE::MOTOR && p && !p->car;
        if (!bikeOnFoot) getOnCarBtnFlag = false;
    }
    if (p && p->curState == PLAYERSTATE::RAGDOLL) getOnCarBtnFlag = false;
    setOn(nodeOf(ctl_GetOnCarBtn), getOnCarBtnFlag);

    // The wish for the finger is built anew each frame, so it disappears by itself once neither
    // reason below holds.
    fingerFlag_ = false;
    eng::SpriteWidget* finger = miniMapFinger.get();
    // Read before the two cases so that the finger's image is switched only in the frame in which
    // it appears. Later frames leave it alone and do not undo what other code sets on it.
    const bool fingerShown = finger && finger->node()->ownActive();
    Controller* boot = Controller::instance.get();
    MiniMapController* map = minimapController.get();
    if (boot && boot->unLockLevelFlag && kind == GAMEMODE::NORMAL && (!map || map->unLockStape <= 1)) {
        fingerFlag_ = true;
        if (finger && !fingerShown) finger->setEnabled(false);
    }
    // Comes after the unlock case on purpose: when both apply, the kit tutorial has the last word
    // and the image ends up enabled.
    if (healthKitTutorialFlag || toolKitTutorialFlag) {
        fingerFlag_ = true;
        if (finger && !fingerShown) finger->setEnabled(true);
    }
    if (finger) setOn(finger->node(), fingerFlag_);

    if (taskLabelTimeCountFlag) {
        taskLabelTimeCount += time().dt();
        if (taskLabelTimeCount >= kTaskLabelDelay) {
            // The flag is cleared before the call, so the label is taken away once for each tap.
            taskLabelTimeCountFlag = false;
            DisableTaskLabel();
        }
    }
}

}  // namespace city

namespace city {

// --- mission entry ----------------------------------------------------------------------------------

void GameUIController::OnClickTaskLabelBtn(eng::Node*) {
    TaskBoxUIController* box = taskLabelUI.get();
    // OnDisableOKBtn below takes the OK away, so a second tap during the closing clip ends here.
    if (box && !box->OKEnabled()) return;
    if (box) {
        if (eng::Node* first = box->node()->childCount() > 0 ? box->node()->child(0) : nullptr)
            if (auto* clips = first->find<eng::ClipPlayer>()) clips->play("TaskLabelOut");
        box->OnDisableOKBtn();
    }
    // Starts the count that onFrame carries on with. The world is not frozen yet: the closing clip
    // gets its time first, and DisableTaskLabel stops the clock when the count is over.
    taskLabelTimeCount = 0.f;
    clickTaskLabelFlag = true;
    taskLabelTimeCountFlag = true;
    GameSenceBackBtnCtl* stack = GameSenceBackBtnCtl::instance.get();
    // The slot game has no briefing: the mode changes at once and SLOT goes on the page stack.
    // Every other mode shows the briefing and waits for its OK or cancel.
    if (gameMode == GAMEMODE::SLOT) {
        TaskLabelController* reg = TaskLabelController::instance.get();
        curTaskInfo = reg ? reg->GetTaskInfo(GAMEMODE::SLOT, taskIndex) : nullptr;
        clickTaskLabelFlag = false;
        if (GameController* gc = GameController::instance.get()) gc->ChangeMode(GAMEMODE::SLOT, taskIndex);
        if (stack) stack->ChangeGameUIState(GAMEUISTATE::SLOT);
    } else {
        if (TaskLabelUIController* b = taskCheckUI.get()) b->node()->setActiveTree(true);
        // Filled after the tree is switched on; mode and index come from gameMode and taskIndex,
        // which must be set before the tap.
        ResetTaskCheckLabel();
        // The stick is locked while the briefing is up, and both ways out of the briefing unlock
        // it again.
        if (MyVexuJoyStick* s = joyStick.get()) s->enableFlag = false;
        if (stack) stack->ChangeGameUIState(GAMEUISTATE::TASKCHECK);
        Platform::showFeatureView(static_cast<int>(FeatureViewPosType::MIDDLE));
    }
    setOn(controlUIRoot.get(), false);
    setOn(nodeOf(resetPlayerCarBtn), false);
    setOn(nodeOf(outOfAmmoLabel), false);
    setOn(nodeOf(stateUIController), false);
    setOn(nodeOf(dialogUIController), false);
    setOn(nodeOf(buyKitPage), false);
    if (TopLineController* bar = topLine.get()) bar->node()->setActiveTree(true);
}

void GameUIController::DisableTaskLabel() {
    // Reached from the timer in onFrame and from the death screen. The label goes in either case,
    // while the freeze depends on the briefing.
    setOn(nodeOf(taskLabelUI), false);
    eng::Node* brief = nodeOf(taskCheckUI);
    // A briefing whose OK was already taken is on its way out: freezing now would stop the timer that
    // starts the mission, and the game would stay locked under the briefing.
    if (gameMode != GAMEMODE::SLOT && brief && brief->isActive() && !clickTaskCheckFlag) time().setScale(0.f);
}

void GameUIController::ResetTaskCheckLabel() {
    if (TaskLabelUIController* b = taskCheckUI.get()) b->ResetTaskCheckUI(gameMode, taskIndex);
}

void GameUIController::OnClickBackTaskBtn(eng::Node*) {
    // A briefing opened from the map leaves the world as it was, since the map is still open after
    // the cancel. On the street the clock runs again and InitUI rebuilds the controls that were
    // hidden for the briefing.
    if (!GlobalInf::mapMode) time().setScale(1.f);
    if (MyVexuJoyStick* s = joyStick.get()) s->enableFlag = true;
    setOn(nodeOf(taskCheckUI), false);
    if (GlobalInf::mapMode) {
        if (MiniMapController* m = minimapController.get()) m->mapUIFlag = false;
    } else {
        InitUI();
    }
    // Takes off the TASKCHECK state that was pushed when the briefing opened, so the back key acts
    // on the page below again. The back key itself also arrives in this method.
    if (GameSenceBackBtnCtl* s = GameSenceBackBtnCtl::instance.get()) s->PopGameUIState();
    Platform::hideFeatureView();
    gameMode = GAMEMODE::NORMAL;
    clickTaskLabelFlag = false;
    if (TopLineController* bar = topLine.get()) bar->checkPageFlag = false;
}

void GameUIController::OnClickTaskCheckBtn(eng::Node*) {
    // A second OK within the delay would queue the mission start twice. DelayEnableGetOnCarBtn
    // lowers the flag again.
    if (clickTaskCheckFlag) return;
    clickTaskCheckFlag = true;
    if (GameSenceBackBtnCtl* s = GameSenceBackBtnCtl::instance.get()) s->PopGameUIState();
    // The clock has to run before the calls below are scheduled: a time scale of 0 would hold up
    // the timers that start the mission.
    time().setScale(1.f);
    if (MyVexuJoyStick* s = joyStick.get()) s->enableFlag = true;
    delayEnableGetOnCarBtn = true;
    after("DelayEnableGetOnCarBtn", kTaskLabelDelay);
    // Mode and index are copied because the start comes later; if gameMode or taskIndex changes
    // during the delay, DelayScreen still starts the mission that was accepted.
    lockMode = gameMode;
    GameController* gc = GameController::instance.get();
    switch (gameMode) {
        case GAMEMODE::DRIVING0:
        case GAMEMODE::DELIVER:
        case GAMEMODE::SURVIVAL:
        case GAMEMODE::GUNKILLING:
        case GAMEMODE::CARKILLING:
        case GAMEMODE::SKILLDRIVING:
        case GAMEMODE::ROBCAR:
        case GAMEMODE::FIGHTING:
        case GAMEMODE::ROBMOTOR:
            if (gameMode == GAMEMODE::DELIVER && gc)
                if (OnActiveActionCtl* label = gc->startLabel.get()) label->node()->setOwnActive(false);
            if (MinimapLightLabelController* lights = MinimapLightLabelController::instance.get())
                lights->DisableLightLabel();
            // The fade begins now and the mode changes only after the delay, so the change of
            // scene takes place behind the dark picture.
            if (BlackScreen* black = BlackScreen::instance.get()) black->TurnOffScreen();
            lockIndex = taskIndex;
            after("DelayScreen", kTaskLabelDelay);
            break;
        case GAMEMODE::SLOT:
            if (gc) gc->ChangeMode(GAMEMODE::SLOT, taskIndex);
            if (GameSenceBackBtnCtl* s = GameSenceBackBtnCtl::instance.get())
                s->ChangeGameUIState(GAMEUISTATE::SLOT);
            break;
        default:
            break;
    }
    Platform::hideFeatureView();
    if (TaskLabelController* reg = TaskLabelController::instance.get()) {
        // The chosen mission is remembered in the registry, in GlobalInf and in the store. An
        // unknown mode or index gives null, and the previous record then stays.
        curTaskInfo = reg->GetTaskInfo(gameMode, taskIndex);
        if (curTaskInfo) {
            reg->SetLastInfo(*curTaskInfo);
            GlobalInf::lastMode = curTaskInfo->taskMode;
            GlobalInf::lastIndex = curTaskInfo->taskIndex;
            StoreDateController::SetLastInfo(static_cast<int>(curTaskInfo->taskMode), curTaskInfo->taskIndex);
        }
    }
    if (TopLineController* bar = topLine.get()) bar->checkPageFlag = false;
}

void GameUIController::DelayEnableGetOnCarBtn() {
    // Ends the hold on the get-on button and makes the briefing's OK usable for the next mission.
    delayEnableGetOnCarBtn = false;
    clickTaskCheckFlag = false;
}

void GameUIController::DelayScreen() {
    // A mission accepted on the map has to close the map first. entermissionFlag is raised before
    // Execute so that the exit can tell this case from an ordinary one.
    if (GlobalInf::mapMode) {
        if (MiniMapController* m = minimapController.get()) m->mapUIFlag = false;
        if (OnClickMapEnter* exit = exitMapBtn.get()) {
            exit->entermissionFlag = true;
            exit->Execute();
        }
    }
    setOn(nodeOf(taskCheckUI), false);
    // Uses the copies locked at the OK and not the current gameMode and taskIndex.
    if (GameController* gc = GameController::instance.get()) gc->ChangeMode(lockMode, lockIndex);
    clickTaskLabelFlag = false;
}

void GameUIController::BuyBullets(bool hand) {
    TaskLabelUIController* b = taskCheckUI.get();
    PlayerController* p = playerCtl.get();
    GunCtl* g = p ? (hand ? p->gun.get() : p->machineGun.get()) : nullptr;
    // No refill for a gun the player does not hold (its price on the page may be stale).
    if (!b || !g) return;
    // A reference to the page's own price, so that setting it to 0 after the purchase is seen by
    // the next tap, which then ends at the zero test without charging. The local copy is held at 0
    // or above, so a negative price cannot add cash.
    int& prise = hand ? b->handGunBulletPrise : b->machineGunBulletPrise;
    const int price = std::max(0, prise);
    TopLineController* bar = topLine.get();
    // Cash equal to the price is enough. With less, the top line opens its cash page and nothing
    // is spent or refilled.
    if (GlobalInf::cash < price) {
        if (bar) {
            bar->checkPageFlag = true;
            bar->node()->setActiveTree(true);
        }
        if (hand && bar) bar->OnClickCashBtn(nullptr);
        GlobalInf::chargeShowType = CHARGESHOWTYPE::BULLET;
        Platform::OnChargeEvent(static_cast<int>(CHARGESHOWTYPE::BULLET), 0);
        if (!hand && bar) bar->OnClickCashBtn(nullptr);
        Platform::hideFeatureView();
        return;
    }
    if (price == 0) return;
    // With 200 in hand and a price of 50, cash falls to 150 and the total spent rises by 50. Both
    // are stored before the gun is touched.
    GlobalInf::cash -= price;
    StoreDateController::SetCash();
    GlobalInf::totalCashSpent += price;
    StoreDateController::SetTotalCashSpent();
    GunsInfo& info = g->gunInfo;
    // The maximum is split between clip and spare rounds: 120 with a clip of 30 gives 90 spare and
    // 30 loaded. Clearing bulletCount makes the whole clip count as unfired, and the store
    // receives the full 120.
    info.restBulletNum = info.maxBulletNum - info.bulletNum;
    g->bulletCount = 0;
    info.curBulletNum = info.bulletNum;
    if (hand)
        StoreDateController::SetHandGunBulletNum(GlobalInf::handgunIndex, info.maxBulletNum);
    else
        StoreDateController::SetMachineGunBulletNum(GlobalInf::machineGunIndex, info.maxBulletNum);
    prise = 0;
    setText(hand ? b->handGunBulletPriseLabel : b->machineGunBulletPriseLabel, "0");
    setText(hand ? b->handGunBulletNumLabel : b->machineGunBulletNumLabel,
            std::to_string(info.maxBulletNum) + "/" + std::to_string(info.maxBulletNum));
    if (AudioController* a = AudioController::instance.get()) a->play(AudioType::RELOAD);
}

void GameUIController::OnClickBuyHandGunBulletBtn(eng::Node*) {
    BuyBullets(true);
}

void GameUIController::OnClickBuyMachineGunBulletBtn(eng::Node*) {
    BuyBullets(false);
}

void GameUIController::DisableTaskCheck() {
    setOn(nodeOf(taskCheckUI), false);
}

// --- death screen -----------------------------------------------------------------------------------

void GameUIController::OnDieUIEnable() {
    // The next life's health is stored as soon as the screen opens, so leaving the game here does
    // not keep a dead player's value.
    GlobalInf::playerHealthVal = 100;
    StoreDateController::SetPlayerHealthVal();
    setOn(controlUIRoot.get(), false);
    setOn(nodeOf(resetPlayerCarBtn), false);
    setOn(nodeOf(outOfAmmoLabel), false);
    DisableTaskLabel();
    // DisableTaskLabel freezes the world only for an open briefing, so the death screen sets the
    // scale itself.
    time().setScale(0.f);
    DeadUIControllor* d = deadUI.get();
    if (d) {
        d->node()->setActiveTree(true);
        // Must follow the activation of the tree, which would switch this node on along with the
        // rest.
        setOn(d->disAppearHart.get(), false);
    }
    if (ADShowController* ad = ADShowController::instance.get()) {
        ad->showFlag = false;
        ad->countTime = 0.f;
    }
    Platform::showFullScreenSmall();
    if (d) {
        setText(d->driveLabel, eng::fmtFixed(GlobalInf::curDistance, 2) + "km");
        setText(d->timeLabel, PauseUIControllor::ChangeSecToMin(GlobalInf::GetCurTime()));
        setText(d->killLabel, std::to_string(GlobalInf::curKill));
    }
    if (MyVexuJoyStick* s = joyStick.get()) s->enableFlag = false;
    // Compared before the heart is taken. At gameLevel 2 the bound is 5; after the loss the count
    // would be 4 and the test could not succeed.
    if (GlobalInf::hartCount == GlobalInf::gameLevel + 3)
        Platform::ResetHartTimeCount();
    else
        Platform::CountHarts();
    // Never goes below 0, and OnClickDieCheckBtn reads 0 as the sign to offer hearts instead of a
    // new life.
    GlobalInf::hartCount = std::max(0, GlobalInf::hartCount - 1);
    Platform::CountHarts();
    if (GameSenceBackBtnCtl* s = GameSenceBackBtnCtl::instance.get()) s->ChangeGameUIState(GAMEUISTATE::DEAD);
    GlobalInf::dailyDieNum += 1;
    Platform::showFeatureView(static_cast<int>(FeatureViewPosType::MIDDLE));
}

void GameUIController::OnClickDieCheckBtn(eng::Node*) {
    Platform::hideFeatureView();
    GameSenceBackBtnCtl* stack = GameSenceBackBtnCtl::instance.get();
    // Without a heart the player stays on the death screen: the world remains frozen and BUYHART
    // is put on top of DEAD, so closing the hearts page can lead back here.
    if (GlobalInf::hartCount <= 0) {
        // A second OK while the hearts page is up must not open another.
        if (BuyHartPageController::instance) return;
        eng::Node* page = OpenPage("UI/BuyHartUI", rootContainner.get());
        // If the page cannot be opened, no state is pushed, so the back key still matches the
        // screen and OK can be tapped again.
        if (!page) return;
        if (TopLineController* bar = topLine.get()) bar->node()->setActiveTree(true);
        if (stack) stack->ChangeGameUIState(GAMEUISTATE::BUYHART);
        return;
    }
    // From here a new life begins: the clock runs, and distance, kills and start time are reset so
    // that the next death screen counts from this moment.
    time().setScale(1.f);
    GlobalInf::curDistance = 0.f;
    GlobalInf::curStartTime = static_cast<int>(time().now());
    GlobalInf::curKill = 0;
    if (stack) stack->PopGameUIState();
    if (MyVexuJoyStick* s = joyStick.get()) s->enableFlag = true;
    // The death screen is hidden and its state popped before the city scene is told, so that call
    // runs with the HUD already out of the DEAD state.
    setOn(nodeOf(deadUI), false);
    if (CitySenceController* city = CitySenceController::instance.get()) city->OnPlayerDie();
}

eng::Node* GameUIController::OpenPage(std::string_view path, eng::Node* parent) {
    return CityPages::Open(world(), path, parent);
}

void GameUIController::OpenVideoDialog(VIDEOTYPE type) {
    // The page goes under the UI root when one is wired and under the HUD's container otherwise. A
    // page that fails to open, or that lacks the dialog component, is not reset.
    eng::Node* page = OpenPage("UI/GameVideo", uiRoot ? uiRoot->node() : rootContainner.get());
    if (auto* dialog = page ? page->find<GameSenceVideoCheckUI>() : nullptr) dialog->Reset(type);
}

}  // namespace city
