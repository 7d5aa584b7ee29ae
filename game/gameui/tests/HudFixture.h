/*
 * Gives HUD tests a small world to drive without loading a scene file. SetUp clears the page
 * singletons, points the resources at a temporary directory and adds the input and UI modules;
 * buildHud then creates the whole tree suspended, fills in the references between its components
 * and releases it. Tests move time on with frame, advance or pressBack and look at the result
 * through the raw pointers kept as members. TearDown clears the same statics again and deletes the
 * directory.
 */
#pragma once
// A city HUD built in code, wired as the shipped scene wires it: the UI root with the HUD, the page stack,
// the black screen and the advert pacer; the control set, markers, labels, the task box, briefing, death
// screen, pause, kit and dialog pages; the player with both guns; the mode loop with a mode per kind.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/anim/Clip.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/input/Input.h"
#include "engine/scene/Resources.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/TextWidget.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiBox.h"
#include "engine/ui/UiRoot.h"
#include "game/city/tests/CityFixture.h"
#include "game/gameui/ADShowController.h"
#include "game/gameui/BlackScreen.h"
#include "game/gameui/BuyHartPageController.h"
#include "game/gameui/BuyKitPageController.h"
#include "game/gameui/CityPages.h"
#include "game/gameui/DialogUIController.h"
#include "game/gameui/GameSenceBackBtnCtl.h"
#include "game/gameui/GameStateController.h"
#include "game/gameui/HeartUIControllor.h"
#include "game/gameui/MyVexuJoyStick.h"
#include "game/gameui/PauseUIControllor.h"
#include "game/gameui/PickLabelController.h"
#include "game/gameui/RatePageController.h"
#include "game/gameui/StateUIController.h"
#include "game/gameui/TaskBoardController.h"
#include "game/gameui/TaskEndUIController.h"
#include "game/menu/SettingController.h"
#include "game/menu/TopLineController.h"
#include "game/missions/DeadUIControllor.h"
#include "game/missions/SlotModeController.h"
#include "game/missions/TaskBoxUIController.h"
#include "game/missions/TaskLabelUIController.h"
#include "game/player/GunCtl.h"
#include "game/player/PlayerMovementCtl.h"

namespace city::test {

// These static instances outlive a single test, so they are cleared at both ends: a test must not
// find a page that belonged to the world of the one before it.
inline void resetHudStatics() {
    GameSenceBackBtnCtl::instance = nullptr;
    GameStateController::instance = nullptr;
    BlackScreen::instance = nullptr;
    ADShowController::instance = nullptr;
    BuyHartPageController::instance = nullptr;
    RatePageController::instance = nullptr;
    SettingController::instance = nullptr;
    TopLineController::instance = nullptr;
    CityPages::resetForTest();
}

// The order is SetUp, optionally writeTemplate or screen, then buildHud, then frames. buildHud is
// not called by SetUp, so a test can prepare state that the creation steps will read.
class HudTest : public CityTest {
  protected:
    void SetUp() override {
        // The base comes first because the engine used below is already needed for adding modules
        // and reading the screen size.
        CityTest::SetUp();
        resetHudStatics();
        // The process id in the name keeps test processes running at the same time out of each
        // other's directory. Tests within one process reuse the name, which works because TearDown
        // removes the directory.
        resRoot = std::filesystem::temp_directory_path() / ("hud_" + std::to_string(::getpid()));
        std::filesystem::create_directories(resRoot);
        eng::res().setRoots({resRoot.string()});
        input = engine->addModule(std::make_unique<eng::Input>());
        ui = engine->addModule(std::make_unique<eng::Ui>(*engine));
        // Key events pushed into this input module, as pressBack does, are thereby available to
        // the UI module as well.
        ui->setInput(input);
        // The fit values must exist before buildHud, which reads screenRatioWidth to place the
        // joystick.
        GlobalDefine::initFrom(engine->screenW(), engine->screenH(), 2048);
    }
    // Statics, resource roots and cache are cleared before the base teardown, and the directory
    // goes last, when nothing here points at it as a root any more.
    void TearDown() override {
        resetHudStatics();
        eng::res().setRoots({});
        eng::res().clearCache();
        CityTest::TearDown();
        std::filesystem::remove_all(resRoot);
    }
    // The path is relative to templates and has no extension: "UI/RatePage" is written to
    // templates/UI/RatePage.json under resRoot. An existing file is overwritten. The parent
    // directories are created first because an ofstream does not make them.
    void writeTemplate(const std::string& path, const std::string& json) {
        const std::filesystem::path file = resRoot / "templates" / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << json;
    }

    eng::Node* node(const std::string& name, eng::Node* parent) { return world().create(name, parent); }
    // Returns the listener, not the node; reach the node through it. No UiBox is added here, so a
    // control whose box matters gets one separately, as the joystick and the task box's OK button
    // do.
    eng::TapListener* button(const std::string& name, eng::Node* parent) {
        eng::Node* n = node(name, parent);
        n->add<eng::SpriteWidget>()->setDepth(2);
        return n->add<eng::TapListener>();
    }
    eng::TextWidget* label(const std::string& name, eng::Node* parent) {
        return node(name, parent)->add<eng::TextWidget>();
    }
    eng::SpriteWidget* sprite(const std::string& name, eng::Node* parent) {
        return node(name, parent)->add<eng::SpriteWidget>();
    }
    // Puts a T on a new node of its own and returns the component. For several components on one
    // node, create the node once and call add on it, as is done for UIRoot.
    template <class T>
    T* comp(const std::string& name, eng::Node* parent) {
        return node(name, parent)->add<T>();
    }
    // Alpha runs in a straight line from a0 to a1 over len seconds and plays once. With len 0.4,
    // a0 0 and a1 1 it is 0.5 after 0.2 s; equal ends give a constant alpha.
    static std::shared_ptr<eng::Clip> fade(const std::string& name, float len, float a0, float a1) {
        auto c = std::make_shared<eng::Clip>();
        c->name = name;
        c->length = len;
        c->wrap = eng::ClipWrap::Once;
        c->addCurve("", "colour.a", eng::Curve::linear(0.f, a0, len, a1));
        return c;
    }

    /// Builds the HUD scene; creation steps run on release. Call frame() for the first frame.
    void buildHud() {
        // Components are added first and their references assigned afterwards, so the scene has to
        // stay suspended meanwhile; otherwise creation steps would run against null fields.
        eng::Node* scene = world().createSuspended("Trivanes");
        // The mode loop, with a plain mode per kind so switches can be seen in curGameMode.
        eng::Node* sys = node("GameController", scene);
        loop = sys->add<GameController>();
        // The plain modes all sit on the same node and differ just in their mode value, so looking
        // one up by type alone cannot tell them apart; use the loop's named fields.
        auto mode = [&](GAMEMODE m) {
            auto* c = sys->add<GameModeController>();
            c->mode = m;
            return c;
        };
        loop->normalMode = mode(GAMEMODE::NORMAL);
        loop->emptyMpde = mode(GAMEMODE::EMPTY);
        loop->driveMode = mode(GAMEMODE::DRIVING0);
        loop->deliverMode = mode(GAMEMODE::DELIVER);
        loop->survivalMode = mode(GAMEMODE::SURVIVAL);
        // The slot mode is the exception: it is the real SlotModeController, also kept in a member
        // so tests can reach it directly.
        slot = sys->add<SlotModeController>();
        loop->slotMode = slot;
        loop->gunKillingMode = mode(GAMEMODE::GUNKILLING);
        loop->carKillingMode = mode(GAMEMODE::CARKILLING);
        loop->skillDrivingMode = mode(GAMEMODE::SKILLDRIVING);
        loop->robbingCarMode = mode(GAMEMODE::ROBCAR);
        loop->fightingMode = mode(GAMEMODE::FIGHTING);
        loop->robMotorMode = mode(GAMEMODE::ROBMOTOR);
        // The starting mode is assigned directly, not entered through a mode switch.
        loop->curMode = loop->normalMode;
        tasks = node("Registry", scene)->add<TaskLabelController>();

        // makePlayer takes no parent, so the player is attached to the scene by hand. Its healCtl
        // is read further down for the player's health display, so this has to come before the HUD
        // is wired.
        player = makePlayer();
        player->node()->attach(scene);
        player->moveCtl = player->node()->add<PlayerMovementCtl>();
        hand = gun("HandGun", player->node(), GUNNAME::HANDGUN);
        machine = gun("MachineGun", player->node(), GUNNAME::MACHINEGUN);
        // Both guns exist from the start on child nodes of the player: gun refers to the hand gun
        // and machineGun to the other.
        player->gun = hand;
        player->machineGun = machine;

        // One node carries the UI root, page stack, black screen, advert pacer, state controller
        // and HUD, so a find from it reaches each of them.
        eng::Node* root = node("UIRoot", scene);
        root->add<eng::UiRoot>();
        stack = root->add<GameSenceBackBtnCtl>();
        black = root->add<BlackScreen>();
        ad = root->add<ADShowController>();
        root->add<GameStateController>();
        hud = root->add<GameUIController>();
        hud->uiRoot = root->find<eng::UiRoot>();
        hud->playerCtl = player;
        // The movement controller starts without a stick; buildHud hands the stick to the HUD
        // alone, through hud->joyStick.
        player->moveCtl->joyStick = nullptr;

        // Controls and pages hang below this container, while the top line and the black overlay
        // are its siblings under UIRoot and so are not among its descendants.
        eng::Node* rc = node("rootContainner", root);
        hud->rootContainner = rc;
        eng::Node* cr = node("controlUIRoot", rc);
        hud->controlUIRoot = cr;
        eng::Node* cu = node("controlUI", cr);
        hud->controlUI = cu;
        eng::Node* pu = node("playerUI", cr);
        hud->playerUI = pu;
        hud->player_BoxingBtn = button("player_BoxingBtn", pu);
        hud->player_ShotBtn = button("player_ShotBtn", pu);
        hud->reloadBtn = button("reloadBtn", pu);
        hud->addHealthBtn = button("addHealthBtn", pu);
        hud->healthKitNumLabel = label("healthKitNumLabel", pu);
        hud->playerHealthUI = comp<HeartUIControllor>("playerHealthUI", pu);
        hud->playerHealthUI->playerHealth = player->healCtl;
        // The on-foot and driving controls are sibling groups, and controls common to both go
        // under controlUI. Unlike playerHealthUI, carHealthUI gets no health source, as buildHud
        // makes no car.
        eng::Node* carUi = node("carUI", cr);
        hud->carUI = carUi;
        hud->car_TurnLeftBtn = button("car_TurnLeftBtn", carUi);
        hud->car_TurnRightBtn = button("car_TurnRightBtn", carUi);
        hud->car_AccBtn = button("car_AccBtn", carUi);
        hud->car_BrakeBtn = button("car_BrakeBtn", carUi);
        hud->addToolKitBtn = button("addToolKitBtn", carUi);
        hud->toolKitNumLabel = label("toolKitNumLabel", carUi);
        hud->carHealthUI = comp<HeartUIControllor>("carHealthUI", carUi);

        eng::Node* js = node("Joystick", cu);
        // The origin is the bottom-left corner of a UI 480 units high and centred on zero. With a
        // screenRatioWidth of 800 that is (-400, -240); a wider screen moves it further left.
        js->setLocalPos(eng::vec3(-GlobalDefine::screenRatioWidth / 2.f, -240.f, 0.f));
        stick = js->add<MyVexuJoyStick>();
        auto* box = js->add<eng::UiBox>();
        box->setSize(eng::vec2(260.f, 220.f));
        // The touch box, listener and stick controller share one node, while the ring and knob are
        // children that can move without moving the touch area.
        stick->joyStickAreaBtn = js->add<eng::TapListener>();
        stick->outsideCircle = sprite("ring", js);
        stick->outsideCircle->setSize(151, 151);
        stick->insideCircle = sprite("knob", js);
        stick->joyStickLeftBorder = 80.f;
        stick->joyStickBottomBorder = 80.f;
        hud->joyStick = stick;
        hud->ctl_GetOnCarBtn = button("ctl_GetOnCarBtn", cu);
        hud->ctl_LeftChangeBtn = button("ctl_LeftChangeBtn", cu);
        hud->ctl_RightChangeBtn = button("ctl_RightChangeBtn", cu);
        hud->bulletVideoBtn = button("bulletVideoBtn", cu);
        hud->resetPlayerCarBtn = button("resetPlayerCarBtn", cu);
        hud->pauseBtn = button("pauseBtn", cu);
        eng::Node* tr = node("topRightLabel", cu);
        hud->topRightLabel = tr;
        hud->topRightCircle = node("topRightCircle", tr);
        hud->topRightHand = node("topRightHand", tr);
        hud->topRightHandGun = node("topRightHandGun", tr);
        hud->topRightMachineGun = node("topRightMachineGun", tr);
        hud->bulletNumLabel = label("bulletNumLabel", tr);
        eng::Node* police = node("policeLevelRoot", cu);
        hud->policeLevelRoot = police;
        hud->policeLevelBackRoot = node("policeLevelBackRoot", police);
        // Stars are pushed in order, so index i of the list is the node named star i.
        for (int i = 0; i < 3; ++i) hud->policeLevelStar.push_back(node("star" + std::to_string(i), police));
        hud->MiniMapEnterBtn = node("MiniMapEnterBtn", cu);

        hud->rotateBtn = button("RotateArea", rc);
        eng::Node* temp = node("tempUI", rc);
        hud->tempUI = temp;
        hud->fireTarget = sprite("fireTarget", temp);
        hud->preFireTarget = sprite("preFireTarget", temp);
        hud->playerCarParkLabel = sprite("playerCarParkLabel", temp);
        hud->playerCarDistance = label("playerCarDistance", hud->playerCarParkLabel->node());
        // The two lists run in parallel: the distance text at index i is a child of the marker at
        // index i. Extend both together when adding a marker.
        hud->locateLabelList.push_back(node("locateLabel0", temp));
        hud->locateDistanceList.push_back(label("locateDistance0", hud->locateLabelList[0].get()));
        eng::Node* finger = node("fingerObj", rc);
        hud->fingerObj = finger;
        hud->miniMapFinger = sprite("miniMapFinger", finger);
        hud->miniMapFinger->setDepth(7);
        hud->pickLabel = comp<PickLabelController>("pickLabel", rc);
        // Six distinct names, so the text shown tells a test which index was looked up.
        hud->pickLabel->handGunName = {"G0", "G1", "Desert Eagle", "G3", "G4", "G5"};
        hud->pickLabel->label = hud->pickLabel->node()->add<eng::TextWidget>();
        eng::Node* notice = node("outOfAmmoLabel", rc);
        hud->outOfAmmoLabel = notice->add<eng::TweenAlpha>();
        hud->outOfAmmoLabelText = label("outOfAmmoLabelText", notice);
        hud->stateUIController = comp<StateUIController>("stateUI", rc);
        hud->stateUIController->backPic = sprite("backPic", hud->stateUIController->node());
        hud->stateUIController->label = label("label", hud->stateUIController->node());
        board = comp<TaskBoardController>("TaskBoard", rc);
        board->minPic = sprite("minPic", board->node());
        board->secPic0 = sprite("secPic0", board->node());
        board->secPic1 = sprite("secPic1", board->node());
        board->baskMask = node("baskMask", board->node());
        // Each digit node has both tweens, and the lists share its index: tweenAlph[i] and
        // tweenScale[i] act on the same node.
        for (int i = 0; i < 3; ++i) {
            eng::Node* d = node("digit" + std::to_string(i), board->node());
            board->tweenAlph.push_back(d->add<eng::TweenAlpha>());
            board->tweenScale.push_back(d->add<eng::TweenScale>());
        }
        hud->taskBoardController = board;

        // Mind the names: the HUD's taskLabelUI is this TaskBoxUIController, whereas the
        // TaskLabelUIController below goes into taskCheckUI.
        box_ = comp<TaskBoxUIController>("TaskBox", rc);
        node("panel", box_->node())->add<eng::ClipPlayer>();
        box_->okBtn = button("okBtn", box_->node());
        // The box is on the same node as okBtn's listener, so both references describe one
        // control.
        box_->okUIBtn = box_->okBtn->node()->add<eng::UiBox>();
        hud->taskLabelUI = box_;
        brief = comp<TaskLabelUIController>("Briefing", rc);
        brief->okBtn = button("okBtn", brief->node());
        brief->cancelBtn = button("cancelBtn", brief->node());
        brief->buyHandGunBulletBtn = button("buyHand", brief->node());
        brief->buyMachineGunBulletBtn = button("buyMachine", brief->node());
        brief->handGunBulletPriseLabel = label("handPrice", brief->node());
        brief->handGunBulletNumLabel = label("handNum", brief->node());
        brief->machineGunBulletPriseLabel = label("machinePrice", brief->node());
        brief->machineGunBulletNumLabel = label("machineNum", brief->node());
        hud->taskCheckUI = brief;
        dead = comp<DeadUIControllor>("DeathScreen", rc);
        dead->okBtn = button("okBtn", dead->node());
        dead->backMenuBtn = button("backMenuBtn", dead->node());
        dead->disAppearHart = node("disAppearHart", dead->node());
        dead->driveLabel = label("driveLabel", dead->node());
        dead->timeLabel = label("timeLabel", dead->node());
        dead->killLabel = label("killLabel", dead->node());
        hud->deadUI = dead;
        pause = comp<PauseUIControllor>("PausePage", rc);
        pause->resumeBtn = button("resume", pause->node());
        pause->settingBtn = button("setting", pause->node());
        pause->mainMenuBtn = button("mainMenu", pause->node());
        pause->giveUpBtn = button("giveUp", pause->node());
        pause->btnPic = sprite("btnPic", pause->node());
        pause->curKillLabel = label("kills", pause->node());
        pause->curTimeSpentLabel = label("time", pause->node());
        pause->curDistance = label("distance", pause->node());
        hud->pauseUIControllor = pause;
        kit = comp<BuyKitPageController>("BuyKitPage", rc);
        // The page and the video offer have separate roots side by side, so either can be moved or
        // switched without the other.
        kit->pageRoot = node("pageRoot", kit->node());
        kit->videoRoot = node("videoRoot", kit->node());
        kit->videoHealthKit = node("videoHealthKit", kit->videoRoot.get());
        kit->videoToolKit = node("videoToolKit", kit->videoRoot.get());
        kit->healthKitPic1 = node("hk1", kit->pageRoot.get());
        kit->toolKitPic1 = node("tk1", kit->pageRoot.get());
        kit->lightRoot = node("light", kit->pageRoot.get());
        hud->buyKitPage = kit;
        dialog = comp<DialogUIController>("Dialog", rc);
        dialog->titleLabel = label("title", dialog->node());
        dialog->wordsLabel = label("words", dialog->node());
        hud->dialogUIController = dialog;
        // The bar is a child of UIRoot. Its buttons and amounts sit under topLineObj, with
        // rechargeRoot beside that node, so hiding one does not hide the other.
        bar = comp<TopLineController>("TopLine", root);
        bar->topLineObj = node("topLineObj", bar->node());
        bar->cashBtn = button("cashBtn", bar->topLineObj.get());
        bar->goldBtn = button("goldBtn", bar->topLineObj.get());
        bar->cashLabel = label("cashLabel", bar->topLineObj.get());
        bar->goldLabel = label("goldLabel", bar->topLineObj.get());
        bar->rechargeRoot = node("rechargeRoot", bar->node());
        hud->topLine = bar;

        eng::Node* overlay = node("BlackOverlay", root);
        black->camObj = node("camObj", overlay);
        eng::Node* pix = node("blackPix", overlay);
        auto* pic = pix->add<eng::SpriteWidget>();
        // Starts transparent, so the HUD is not covered until a clip raises the alpha.
        pic->setAlpha(0.f);
        auto* clips = pix->add<eng::ClipPlayer>();
        // At the default step of 0.02 s the fade out lasts about 20 frames and the fade in about
        // 25, which is the least a test must run to see the end of either. The third clip holds
        // full black.
        clips->addClip(fade("TurnOffScreen", 0.4f, 0.f, 1.f));
        clips->addClip(fade("TurnOnScreen", 0.5f, 1.f, 0.f));
        clips->addClip(fade("BlackScreen", 0.1f, 1.f, 1.f));
        black->blackPix = pix;
        // Has to stay last: creation steps run here and rely on every reference assigned above.
        world().release(scene);
    }

    // The gun starts neither empty nor at its limit: curBulletNum equals bulletNum at 12, and
    // restBulletNum is 24 against a maxBulletNum of 120.
    GunCtl* gun(const char* name, eng::Node* parent, GUNNAME kind) {
        auto* g = node(name, parent)->add<GunCtl>();
        g->playerGunFlag = true;
        g->gunInfo.gunName = kind;
        g->gunInfo.bulletNum = 12;
        g->gunInfo.maxBulletNum = 120;
        g->gunInfo.curBulletNum = 12;
        g->gunInfo.restBulletNum = 24;
        return g;
    }

    void frame(float dt = 0.02f) { engine->runFrame(dt); }
    // Runs full 0.02 s steps and then one frame for what is left: 0.05 gives 0.02, 0.02 and 0.01.
    // The small margins keep a rounding leftover from adding a nearly empty frame. Zero or a
    // negative time runs no frame.
    void advance(float t) {
        for (; t > 0.02f + 1e-6f; t -= 0.02f) frame();
        if (t > 1e-6f) frame(t);
    }
    // Press and release fall in separate frames, so the key is seen down for one of them. The call
    // moves the clock on by 0.04 s, which counts towards timers under test.
    void pressBack() {
        input->push(eng::InputEvent::keyDown(eng::Key::Back));
        frame();
        input->push(eng::InputEvent::keyUp(eng::Key::Back));
        frame();
    }
    /// A new screen size, with the fit values worked out again.
    void screen(int w, int h) {
        // Nodes already built are not moved by this function. Call it before buildHud if the
        // joystick should sit in the new screen's corner.
        engine->setScreen(w, h);
        GlobalDefine::resetForTest();
        GlobalDefine::initFrom(w, h, 2048);
    }
    float timeScale() { return engine->time().scale(); }
    // Null counts as off, so a test can ask about an object that may not exist.
    static bool on(const eng::Node* n) { return n && n->isActive(); }
    // Takes a component reference and asks about its node; an unset one counts as off. A raw
    // component pointer such as pause fits neither overload, so pass its node.
    template <class C>
    static bool on(const eng::Ref<C>& c) {
        return c && c->node()->isActive();
    }

    std::filesystem::path resRoot;
    // Both modules are owned by the engine and set in SetUp; these are plain views of them.
    eng::Input* input = nullptr;
    eng::Ui* ui = nullptr;
    // From here on the pointers are null until buildHud fills them. They own nothing, and become
    // invalid if a test destroys the node behind them.
    GameController* loop = nullptr;
    SlotModeController* slot = nullptr;
    TaskLabelController* tasks = nullptr;
    PlayerController* player = nullptr;
    GunCtl* hand = nullptr;
    GunCtl* machine = nullptr;
    GameSenceBackBtnCtl* stack = nullptr;
    BlackScreen* black = nullptr;
    ADShowController* ad = nullptr;
    GameUIController* hud = nullptr;
    MyVexuJoyStick* stick = nullptr;
    TaskBoardController* board = nullptr;
    TaskBoxUIController* box_ = nullptr;
    TaskLabelUIController* brief = nullptr;
    DeadUIControllor* dead = nullptr;
    PauseUIControllor* pause = nullptr;
    BuyKitPageController* kit = nullptr;
    DialogUIController* dialog = nullptr;
    TopLineController* bar = nullptr;
};

}  // namespace city::test
