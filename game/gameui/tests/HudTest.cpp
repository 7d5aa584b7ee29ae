// The HUD: the edge-pinned mapping and the arrow, kits, ammunition, the notice, the get-on button, the
// wanted stars, the driving layouts, floating and locate labels, the stick and the fit components.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "engine/render/View.h"
#include "engine/store/KvStore.h"
#include "engine/ui/ClipPanel.h"
#include "engine/ui/TweenPos.h"
#include "engine/ui/Widget.h"
#include "game/city/TempObjControllor.h"
#include "game/gameui/BlurScreen.h"
#include "game/gameui/ChangeScaleForScrollView.h"
#include "game/gameui/DelayTween.h"
#include "game/gameui/FitWidget.h"
#include "game/gameui/MoveUI.h"
#include "game/gameui/MyJoyStick.h"
#include "game/gameui/MyUIPanelFit.h"
#include "game/gameui/MyVexuFitPos.h"
#include "game/gameui/PicFitScreen.h"
#include "game/gameui/TargetLabelPicPos.h"
#include "game/gameui/UIFollowObj.h"
#include "game/gameui/VexuColliderFitScreen.h"
#include "game/gameui/VexuFitWord.h"
#include "game/gameui/tests/HudFixture.h"
#include "game/menu/GameSenceVideoCheckUI.h"

namespace city::test {
namespace {

// Tests on this fixture start with a built HUD that has already run one frame. State is then set
// directly on the player, GlobalInf and the loop, so a test that needs the HUD to notice a change
// must call the matching method or run another frame.
class HudLayoutTest : public HudTest {
  protected:
    void SetUp() override {
        HudTest::SetUp();
        buildHud();
        frame();
    }
    // Puts the player at the wheel by hand: the car and its health live on one new node, and both
    // player->car and curState are set, since the HUD tests rely on the pair agreeing. It does not
    // switch the layout; tests about the driving controls call OnChangCarUI themselves.
    VechicleController* seatInCar(CARTYPE type, float health = 100.f) {
        eng::Node* n = world().create("Car");
        auto* car = n->add<VechicleController>();
        car->carType = type;
        auto* h = n->add<HealthController>();
        // With the maximum fixed at 100 the health argument is also a percentage, so 75 sits
        // exactly on the three-quarter limit used by the tool kit test.
        h->maxHealthVal = 100.f;
        h->healthVal = health;
        car->carHealth = h;
        player->car = car;
        player->curState = PLAYERSTATE::CAR;
        return car;
    }
};

// Viewport coordinates are scaled to the 480-high reference space and kept inside a frame of 40 at
// the sides, 30 at the bottom and 50 at the top. Points low on the screen or behind the view are
// also pushed to a side edge, so a marker there never sits in the middle.
TEST_F(HudLayoutTest, EdgePinnedMappingAt800And1280) {
    struct Case {
        eng::vec3 v;
        eng::vec2 want;
    };
    // Worked rows: x 0.02 gives 16 and is held at 40; x 0.98 gives 784 and is held at 760. A y of
    // 0.0625 gives exactly 30, which already sends x from 240 to the left edge. A y of 1 - 49/480
    // gives 431 and is held at 430. With negative z the y input of 0.5 is ignored: the point drops
    // to 30, with x -0.3 going left and -0.7 right.
    for (Case c :
         {Case{{0.5f, 0.5f, 1.f}, {400.f, 240.f}}, Case{{0.02f, 0.5f, 1.f}, {40.f, 240.f}},
          Case{{0.98f, 0.5f, 1.f}, {760.f, 240.f}}, Case{{0.3f, 0.0625f, 1.f}, {40.f, 30.f}},
          Case{{0.7f, 0.05f, 1.f}, {760.f, 30.f}}, Case{{0.5f, 1.f - 49.f / 480.f, 1.f}, {400.f, 430.f}},
          Case{{-0.3f, 0.5f, -1.f}, {40.f, 30.f}}, Case{{-0.7f, 0.5f, -1.f}, {760.f, 30.f}}}) {
        const eng::vec3 p = hud->ConvertViewportToViewPos(c.v);
        EXPECT_NEAR(p.x, c.want.x, 1e-3f) << c.v.x << "," << c.v.y << "," << c.v.z;
        EXPECT_NEAR(p.y, c.want.y, 1e-3f) << c.v.x << "," << c.v.y << "," << c.v.z;
    }
    // The height stays 480 while the width follows the aspect: 480 * 1280 / 720 = 853.33. Thus
    // 0.98 maps to 836.27 and is held at 853.33 - 40 = 813.33.
    screen(1280, 720);
    EXPECT_NEAR(hud->ConvertViewportToViewPos({0.98f, 0.5f, 1.f}).x, 813.33f, 0.01f);
}

// The point (40, 430) lies on both the top and the left edge and must give the top's 180, which
// fixes the order of the checks. Each pair of angles adds up to 0 or 360, so a text turned along
// with the arrow still reads upright. The bottom edge needs no turn.
TEST_F(HudLayoutTest, TargetArrowTurnsToItsEdgeTopFirst) {
    const float W = GlobalDefine::screenRatioWidth;
    struct Case {
        float x, y, own, text;
    };
    // The x of 41 is one unit inside the left edge and gets no rotation, so the edge test has no
    // tolerance that wide. Positions must therefore come from the mapping that pins them exactly
    // to 40 or W - 40.
    for (Case c : {Case{40, 430, 180, 180}, Case{40, 200, -90, 90}, Case{W - 40, 200, 90, -90},
                   Case{41, 200, 0, 0}, Case{400, 30, 0, 0}}) {
        // Starting from -1, a value no row expects, makes the zero rows prove that both outputs
        // are written even when nothing turns.
        float own = -1, text = -1;
        TargetLabelPicPos::RotationsFor(c.x, c.y, own, text);
        EXPECT_EQ(own, c.own) << c.x << "," << c.y;
        EXPECT_EQ(text, c.text) << c.x << "," << c.y;
    }
}

// The limit includes three quarters itself: 76 of 100 refuses the kit and changes nothing, 75
// spends one. A refused click must not set cureFlag either, or the player would be healed for
// free.
TEST_F(HudLayoutTest, HealthKitAtThreeQuartersIsUsedAboveIsNot) {
    HealthController* h = player->healCtl.get();
    h->maxHealthVal = 100.f;
    GlobalInf::healthKitNum = 2;
    h->healthVal = 76.f;
    hud->OnClickAddHealthBtn(nullptr);
    EXPECT_EQ(GlobalInf::healthKitNum, 2);
    EXPECT_FALSE(h->cureFlag);
    EXPECT_EQ(hud->healthKitNumLabel->text(), "2");

    h->healthVal = 75.f;
    hud->OnClickAddHealthBtn(nullptr);
    EXPECT_EQ(GlobalInf::healthKitNum, 1);
    // The fallback of -1 tells a missing key from a stored count, so this passes only if the click
    // wrote the new number through to the store as well as to GlobalInf.
    EXPECT_EQ(store->getInt("HealthKit", -1), 1);
    EXPECT_EQ(GlobalInf::playerHealthVal, 100);
    EXPECT_EQ(store->getInt("healthTutorialFlag", 0), 1);
    EXPECT_TRUE(h->cureFlag);
    EXPECT_EQ(hud->healthKitNumLabel->text(), "1");
}

// With an empty bag and health low enough for a kit, the same button opens the purchase page
// instead. The game freezes, the state moves to BUYKIT, and the pause button gives way to the top
// bar.
TEST_F(HudLayoutTest, NoHealthKitOpensTheKitPageFrozen) {
    player->healCtl->healthVal = 50.f;
    GlobalInf::healthKitNum = 0;
    hud->OnClickAddHealthBtn(nullptr);
    EXPECT_EQ(timeScale(), 0.f);
    EXPECT_EQ(stack->curState, GAMEUISTATE::BUYKIT);
    EXPECT_TRUE(on(kit->node()));
    // The page is shared by health and tool kits, and this flag records which of the two it was
    // opened for.
    EXPECT_TRUE(kit->healthKitFlag);
    EXPECT_TRUE(on(bar->node()));
    EXPECT_FALSE(on(hud->pauseBtn));
}

// The city's video reward for a kit: the kit page closes (its state popped) and the kit is used at once
// when the HUD's own rule allows, kept otherwise.
TEST_F(HudLayoutTest, AKitFromAVideoClosesTheKitPageAndIsUsedWhenTheHealthAllows) {
    // At health 50 the rewarded kit takes the count from 0 to 1 and its immediate use brings it
    // back to 0. At 90 the three-quarter rule refuses it, so 1 remains.
    struct Case {
        float health;
        int kitsAfter;
    };
    for (Case c : {Case{50.f, 0}, Case{90.f, 1}}) {
        SCOPED_TRACE(c.health);
        player->healCtl->maxHealthVal = 100.f;
        player->healCtl->healthVal = c.health;
        GlobalInf::healthKitNum = 0;
        // Rebuilds by hand what a click with an empty bag leaves behind: page shown for health
        // kits, BUYKIT on the stack, time stopped. All three are needed, because the reward has to
        // undo each of them.
        kit->ResetPage(true);
        kit->node()->setOwnActive(true);
        stack->ChangeGameUIState(GAMEUISTATE::BUYKIT);
        engine->time().setScale(0.f);
        auto* video = node("GameVideo", hud->rootContainner.get())->add<GameSenceVideoCheckUI>();
        video->Reset(VIDEOTYPE::HEALTHKIT);
        video->OnClickOKBtn(nullptr);
        EXPECT_FALSE(on(kit->node()));
        EXPECT_EQ(stack->curState, GAMEUISTATE::NORMAL);
        EXPECT_EQ(timeScale(), 1.f);
        EXPECT_EQ(GlobalInf::healthKitNum, c.kitsAfter);
        EXPECT_EQ(store->getInt("HealthKit", -1), c.kitsAfter);
        // The value is 1 on both passes although two videos are rewarded, so the key acts as a
        // mark and not as a running count.
        EXPECT_EQ(store->getInt("AdsHealthKit", 0), 1);
        frame();
    }
    // With the kit page already gone nothing more is popped.
    stack->ChangeGameUIState(GAMEUISTATE::PAUSE);
    auto* video = node("GameVideo", hud->rootContainner.get())->add<GameSenceVideoCheckUI>();
    video->Reset(VIDEOTYPE::TOOLKIT);
    video->OnClickOKBtn(nullptr);
    EXPECT_EQ(stack->curState, GAMEUISTATE::PAUSE);
    // The stack stays at PAUSE because closing is tied to the kit page being open. An
    // unconditional pop here would take away a state that belongs to another page.
    EXPECT_EQ(GlobalInf::toolKitNum, 1) << "on foot the tool kit is kept";
}

// The tutorial freezes time and lifts the button above a covering layer, so using the kit has to
// restore the time scale, both depths and the finger's place. If one were missed, the game would
// stay frozen or the HUD would keep its tutorial look.
TEST_F(HudLayoutTest, KitUsedWhileItsTutorialWaitsEndsTheTutorial) {
    player->healCtl->healthVal = 30.f;
    GlobalInf::healthKitNum = 1;
    hud->healthKitTutorialFlag = true;
    engine->time().setScale(0.f);
    // Depths 15 and 16 are the ones the tutorial sets when it opens through a low hit, as the next
    // test shows; the resting values are 7 and 2.
    hud->miniMapFinger->setDepth(15);
    auto* kitSprite = hud->addHealthBtn->node()->find<eng::SpriteWidget>();
    kitSprite->setDepth(16);
    hud->OnClickAddHealthBtn(nullptr);
    EXPECT_EQ(timeScale(), 1.f);
    EXPECT_FALSE(hud->healthKitTutorialFlag);
    EXPECT_EQ(kitSprite->depth(), 2);
    EXPECT_FALSE(hud->miniMapFinger->enabled());
    EXPECT_EQ(hud->miniMapFinger->depth(), 7);
    // Horizontal offsets are multiplied by screenWidthFit because the reference width changes with
    // the aspect; vertical ones are not, as the reference height is fixed.
    EXPECT_NEAR(hud->fingerObj->localPos().x, -297.f * GlobalDefine::screenWidthFit, 1e-3f);
    EXPECT_NEAR(hud->fingerObj->localPos().y, 162.f, 1e-3f);
}

// Runs the tutorial from its real trigger: the hit takes health from 100 to 30 while the GlobalInf
// flag is still armed. The kit button rises one depth above the finger's layer and the tool button
// stays at 2, so the player is shown a single button.
TEST_F(HudLayoutTest, ALowHitOpensTheKitTutorialPointingAtItsButtonAndTheKitEndsIt) {
    HealthController* h = player->healCtl.get();
    h->maxHealthVal = h->healthVal = 100.f;
    GlobalInf::healthKitTutorialFlag = true;
    // The bag starts empty to check the gift. Without that kit the click at the end would open the
    // purchase page and the tutorial could not finish by using it.
    GlobalInf::healthKitNum = 0;
    auto* kitSprite = hud->addHealthBtn->node()->find<eng::SpriteWidget>();
    auto* toolSprite = hud->addToolKitBtn->node()->find<eng::SpriteWidget>();
    h->Damaged(70.f);
    EXPECT_TRUE(hud->healthKitTutorialFlag);
    EXPECT_FALSE(hud->toolKitTutorialFlag);
    EXPECT_EQ(timeScale(), 0.f);
    EXPECT_EQ(hud->miniMapFinger->depth(), 15);
    EXPECT_EQ(kitSprite->depth(), 16);
    EXPECT_EQ(toolSprite->depth(), 2);
    EXPECT_NEAR(hud->fingerObj->localPos().x, 320.f * GlobalDefine::screenWidthFit, 1e-3f);
    EXPECT_NEAR(hud->fingerObj->localPos().y, 76.f, 1e-3f);
    EXPECT_EQ(GlobalInf::healthKitNum, 1) << "an empty bag gets its first kit";
    hud->OnClickAddHealthBtn(nullptr);
    EXPECT_FALSE(hud->healthKitTutorialFlag);
    EXPECT_EQ(kitSprite->depth(), 2);
    EXPECT_EQ(timeScale(), 1.f);
}

// Unlike the health kit, the limit itself is excluded: 75 keeps the tool kit and 74 spends it. On
// foot the click does nothing at all, which includes not opening the purchase page.
TEST_F(HudLayoutTest, ToolKitBelowThreeQuartersOnlyAndNeverOnFoot) {
    GlobalInf::toolKitNum = 2;
    hud->OnClickToolKitBtn(nullptr);
    EXPECT_EQ(GlobalInf::toolKitNum, 2) << "no vehicle: nothing";
    EXPECT_EQ(stack->curState, GAMEUISTATE::NORMAL);

    VechicleController* car = seatInCar(CARTYPE::NORMAILCAR, 75.f);
    hud->OnClickToolKitBtn(nullptr);
    EXPECT_EQ(GlobalInf::toolKitNum, 2);
    // Health is changed on the same car between clicks, so the vehicle's condition is the one
    // difference between the refused and the accepted use.
    car->carHealth->healthVal = 74.f;
    hud->OnClickToolKitBtn(nullptr);
    EXPECT_EQ(GlobalInf::toolKitNum, 1);
    EXPECT_EQ(store->getInt("ToolKit", -1), 1);
    EXPECT_EQ(store->getInt("toolKitTutorialFlag", 0), 1);
}

// Follows the empty-weapon notice over a whole press: pressing fire with no rounds shows it, with
// the video button when an advert is ready, and releasing hides it again.
TEST_F(HudLayoutTest, AmmunitionTextAndOutOfAmmoNotice) {
    hand->bulletCount = 3;
    player->curState = PLAYERSTATE::HANDGUN;
    hud->SetTopRightLabel(PLAYERSTATE::HANDGUN);
    EXPECT_EQ(hud->bulletNumLabel->text(), "9/33");

    // The magazine, the reserve and the gun's own counter are all cleared, so no source of rounds
    // is left that could let the shot go ahead.
    hand->gunInfo.curBulletNum = hand->gunInfo.restBulletNum = 0;
    hand->bulletCount = 0;
    GlobalInf::onFetchCompletedFlag = true;
    GlobalInf::adsHandGunBulletFlag = true;
    hud->OnPressPlayer_ShotBtn(nullptr, true);
    EXPECT_TRUE(on(hud->outOfAmmoLabel));
    EXPECT_EQ(hud->outOfAmmoLabelText->text(), "Out of Ammo");
    EXPECT_TRUE(on(hud->bulletVideoBtn));
    hud->OnPressPlayer_ShotBtn(nullptr, false);
    EXPECT_FALSE(on(hud->outOfAmmoLabel));

    // A notice already up keeps its text; no video on a low API level.
    hud->bulletVideoBtn->node()->setOwnActive(false);
    // The video button was switched off by hand just before, so the last check shows that the
    // press did not switch it back on at this API level.
    Platform::isLowAPILevel = true;
    hud->EnableOutOffAmmo("Police chase: lose them first");
    hud->OnPressPlayer_ShotBtn(nullptr, true);
    EXPECT_EQ(hud->outOfAmmoLabelText->text(), "Police chase: lose them first");
    EXPECT_FALSE(on(hud->bulletVideoBtn));
}

// A manager exists but has no nearest vehicle, so the click finds nothing to enter. The flag must
// stay clear, since no entry would follow to reset it.
TEST_F(HudLayoutTest, GetOnWithNoNearestVehicleLeavesTheFlagClear) {
    auto* cm = make<CarManage>("CarManage");
    (void)cm;
    hud->OnClickCtl_GetOnCarBtn(nullptr);
    EXPECT_FALSE(player->changingTheCarFlag);
}

// The button's visibility is worked out again in each frame, so every rule is checked as a change
// of state followed by frame(). Conditions are put back before the next rule where they would
// otherwise hide the button by themselves.
TEST_F(HudLayoutTest, GetOnButtonRules) {
    VechicleController* car = seatInCar(CARTYPE::NORMAILCAR);
    // A speed of 25 hides the button and 20 shows it, so 20 still counts as slow enough to get
    // out.
    car->currentSpeed = 25.f;
    frame();
    EXPECT_FALSE(on(hud->ctl_GetOnCarBtn)) << "too fast";
    car->currentSpeed = 20.f;
    frame();
    EXPECT_TRUE(on(hud->ctl_GetOnCarBtn));
    hud->delayEnableGetOnCarBtn = true;
    hud->getOnCarBtnFlag = false;
    frame();
    EXPECT_FALSE(on(hud->ctl_GetOnCarBtn)) << "held off after a mission entry";
    hud->delayEnableGetOnCarBtn = false;

    for (GAMEMODE m : {GAMEMODE::SLOT, GAMEMODE::GUNKILLING, GAMEMODE::SKILLDRIVING}) {
        loop->curGameMode = m;
        frame();
        EXPECT_FALSE(on(hud->ctl_GetOnCarBtn)) << static_cast<int>(m);
    }
    loop->curGameMode = GAMEMODE::NORMAL;
    hud->rolloverFlag = true;
    frame();
    EXPECT_FALSE(on(hud->ctl_GetOnCarBtn));
    hud->rolloverFlag = false;
    // A stopped clock hides the button too. frame() still updates the HUD at time scale 0, which
    // is why the change shows up here.
    engine->time().setScale(0.f);
    frame();
    EXPECT_FALSE(on(hud->ctl_GetOnCarBtn));
    engine->time().setScale(1.f);

    // On foot the car manager raises the flag; RAGDOLL clears it.
    player->car = nullptr;
    player->curState = PLAYERSTATE::RAGDOLL;
    hud->OnEnableGetOnCarBtn();
    frame();
    EXPECT_FALSE(on(hud->ctl_GetOnCarBtn));
}

// The player is on foot and the vehicle is known through the manager's playerCar, not through
// player->car. In this mode its type decides whether the raised request becomes a visible button.
TEST_F(HudLayoutTest, DrivingModeShowsGetOnOnlyForAParkedMotorbike) {
    auto* cm = make<CarManage>("CarManage");
    loop->curMode = loop->driveMode;
    loop->curGameMode = GAMEMODE::DRIVING0;
    player->curState = PLAYERSTATE::NORMAL;
    auto* bike = world().create("Bike")->add<VechicleController>();
    bike->carType = CARTYPE::MOTOR;
    cm->playerCar = bike;
    hud->OnEnableGetOnCarBtn();
    frame();
    EXPECT_TRUE(on(hud->ctl_GetOnCarBtn));
    bike->carType = CARTYPE::NORMAILCAR;
    // The request is raised again before the second frame, so the hidden button is due to the car
    // type and not to a request that was never made.
    hud->OnEnableGetOnCarBtn();
    frame();
    EXPECT_FALSE(on(hud->ctl_GetOnCarBtn));
}

// The wanted level sets the number of stars, but police cars still about keep one star lit after
// the level has dropped to 0. A negative car count is treated as none.
TEST_F(HudLayoutTest, WantedStars) {
    auto* pool = make<AICarPoolController>("CarPool");
    struct Case {
        int level, cars, shown;
    };
    for (Case c : {Case{2, 0, 2}, Case{0, 1, 1}, Case{0, 0, 0}, Case{0, -1, 0}, Case{3, 0, 3}}) {
        PoliceLevelCtl::level = c.level;
        pool->policeCarCount = c.cars;
        hud->CheckPoliceLevel();
        int shown = 0;
        // The bool adds 0 or 1, giving the number of lit stars. Their own flag is read so that a
        // hidden parent cannot change the count.
        for (auto& s : hud->policeLevelStar) shown += s->ownActive();
        EXPECT_EQ(shown, c.shown) << c.level << "/" << c.cars;
        // Together with the total above, this proves that stars fill from index 0 without gaps:
        // for level 2, stars 0 and 1 are lit and no other.
        for (int i = 0; i < c.shown; ++i)
            EXPECT_TRUE(hud->policeLevelStar[static_cast<size_t>(i)]->ownActive());
        EXPECT_EQ(hud->policeLevelBackRoot->ownActive(), c.shown > 0);
    }
}

// Calling OnChangCarUI again rearranges the same buttons for the current control type, so a
// settings change needs no new HUD. Positions are offsets from the centre of the 800 x 480 space.
TEST_F(HudLayoutTest, DrivingLayoutsByControlType) {
    seatInCar(CARTYPE::NORMAILCAR);
    GlobalInf::carCtrlType = CARCTRLTYPE::BUTTON;
    hud->OnChangCarUI();
    EXPECT_NEAR(hud->car_AccBtn->node()->localPos().x, 320.f, 1e-3f);
    EXPECT_NEAR(hud->car_AccBtn->node()->localPos().y, -76.8f, 1e-3f);
    EXPECT_NEAR(hud->car_BrakeBtn->node()->localPos().x, 232.f, 1e-3f);
    EXPECT_NEAR(hud->car_BrakeBtn->node()->localPos().y, -168.f, 1e-3f);
    EXPECT_TRUE(on(hud->car_TurnLeftBtn));
    EXPECT_FALSE(on(hud->playerUI.get()));

    // With tilt steering the pedals go to opposite sides, accelerator at 256 and brake at -256.
    // The turn buttons must disappear, having been shown by the BUTTON layout a moment ago.
    GlobalInf::carCtrlType = CARCTRLTYPE::GRAVITY;
    hud->OnChangCarUI();
    EXPECT_NEAR(hud->car_AccBtn->node()->localPos().x, 256.f, 1e-3f);
    EXPECT_NEAR(hud->car_BrakeBtn->node()->localPos().x, -256.f, 1e-3f);
    EXPECT_NEAR(hud->car_BrakeBtn->node()->localPos().y, -120.f, 1e-3f);
    EXPECT_FALSE(on(hud->car_TurnLeftBtn));
    EXPECT_FALSE(on(hud->car_TurnRightBtn));
}

// A motorbike's rider can be hurt, so the player's health bar replaces the car's. That needs
// playerUI switched on inside the driving layout, whereas a car leaves it off, and its fire button
// must then be hidden separately.
TEST_F(HudLayoutTest, MotorbikeShowsTheRidersHealthAndSlotKeepsTheLayout) {
    seatInCar(CARTYPE::MOTOR);
    GlobalInf::healthKitNum = 4;
    hud->OnChangCarUI();
    EXPECT_TRUE(hud->playerUI->ownActive());
    EXPECT_TRUE(on(hud->playerHealthUI));
    EXPECT_FALSE(on(hud->carHealthUI));
    EXPECT_FALSE(on(hud->player_ShotBtn)) << "playerUI alone, its buttons stay hidden";
    EXPECT_EQ(hud->healthKitNumLabel->text(), "4");

    // Leaving the vehicle would normally bring back the walking layout; in this mode the call must
    // return without touching the driving one.
    loop->curGameMode = GAMEMODE::SLOT;
    hud->OnChangePlayerUI();
    EXPECT_TRUE(on(hud->carUI.get())) << "nothing changes in SLOT";
}

// The second argument depends on the item type: an index into a name table for weapons, an amount
// for money, a count for bullets. No time passes between the calls, so the one-second display is
// measured from the last Reset.
TEST_F(HudLayoutTest, PickUpTextsAndTheOneSecondShow) {
    PickLabelController* pick = hud->pickLabel.get();
    pick->Reset(ITEMTYPE::HANDGUN, 2, eng::vec3(0.f));
    EXPECT_EQ(pick->label->text(), "Desert Eagle");
    pick->Reset(ITEMTYPE::MONEY, 50, eng::vec3(0.f));
    EXPECT_EQ(pick->label->text(), "$50");
    pick->Reset(ITEMTYPE::HANDGUNBULLET, 30, eng::vec3(0.f));
    EXPECT_EQ(pick->label->text(), "HandGunBullet *30");
    pick->Reset(ITEMTYPE::HANDGUN, 9, eng::vec3(0.f));
    EXPECT_EQ(pick->label->text(), "HandGunBullet *30") << "a name outside the table keeps the text";
    EXPECT_TRUE(on(pick->node()));
    // The two steps add up to 1.1 seconds and straddle the limit: still shown at 0.9, gone at 1.1.
    advance(0.9f);
    EXPECT_TRUE(on(pick->node()));
    advance(0.2f);
    EXPECT_FALSE(on(pick->node()));
}

// Targets take labels in list order and the surplus is dropped, so a long target list must not
// index past the label list. Target a gets label 0, and its 30 units of distance are written as
// whole metres.
TEST_F(HudLayoutTest, MoreTargetsThanLabelsUseOnlyTheLabels) {
    eng::Node* a = world().create("A");
    eng::Node* b = world().create("B");
    a->setPos(eng::vec3(0.f, 0.f, 30.f));
    hud->EnableLocateLabel(std::vector<eng::Node*>{a, b});
    frame();
    EXPECT_TRUE(on(hud->locateLabelList[0].get()));
    EXPECT_EQ(hud->locateDistanceList[0]->text(), "30m");
    hud->DisableLocateLabel();
    EXPECT_FALSE(on(hud->locateLabelList[0].get()));
    EXPECT_FALSE(hud->enableLocateLabelFlag);
}

class StickTest : public HudLayoutTest {
  protected:
    // A UI-space point (bottom-left origin) as the pixel the toolkit reports at 800 x 480.
    void touch(eng::TouchPhase phase, eng::vec2 ui) {
        // A Stationary phase matches none of the three conditions, so it sends no event and just
        // runs a frame. This is how a test lets a resting finger be seen as held.
        if (phase == eng::TouchPhase::Began) input->push(eng::InputEvent::touchDown(0, ui));
        if (phase == eng::TouchPhase::Moved) input->push(eng::InputEvent::touchMove(0, ui));
        if (phase == eng::TouchPhase::Ended) input->push(eng::InputEvent::touchUp(0, ui));
        frame();
    }
};

// Deflection is the finger's offset divided by the radius: 30 / 75 = 0.4. An offset of 150 would
// give 2, so it is held at 1 with the inner circle on the rim. Releasing returns both the
// deflection and the ring's centre to their defaults.
TEST_F(StickTest, RadiusPressDragReleaseAndTheBorders) {
    EXPECT_EQ(stick->radius, 75.f);
    // The squared limit is pinned apart from the radius because it is not its exact square: 75 *
    // 75 is 5625, while 5700 corresponds to about 75.5.
    EXPECT_EQ(stick->sqrRadius, 5700.f);
    const eng::vec2 c = stick->defaultCenter;
    EXPECT_EQ(c, eng::vec2(130.f, 110.f));

    touch(eng::TouchPhase::Began, c + eng::vec2(30.f, 0.f));
    touch(eng::TouchPhase::Stationary, c + eng::vec2(30.f, 0.f));
    EXPECT_NEAR(stick->position.x, 0.4f, 1e-4f);
    EXPECT_NEAR(stick->position.y, 0.f, 1e-4f);
    touch(eng::TouchPhase::Moved, c + eng::vec2(150.f, 0.f));
    EXPECT_NEAR(stick->position.x, 1.f, 1e-4f);
    EXPECT_NEAR(stick->insideCircle->node()->localPos().x, c.x + 75.f, 1e-3f);
    touch(eng::TouchPhase::Ended, c + eng::vec2(150.f, 0.f));
    EXPECT_EQ(stick->position, eng::vec2(0.f));
    EXPECT_EQ(stick->center, c);

    // Outside the ring near the left edge: the ring stops at the border.
    touch(eng::TouchPhase::Began, eng::vec2(10.f, 200.f));
    // The touch lies 120 left of and 90 above the default centre, a distance of 150 and thus
    // outside the ring, so the ring moves to it. Its centre stops at x 80, which is the radius of
    // 75 plus a gap of 5.
    EXPECT_EQ(stick->center.x, 80.f);
    touch(eng::TouchPhase::Ended, eng::vec2(10.f, 200.f));

    // The same touch that gave 0.4 above must now give nothing, and isPressed must stay clear so
    // that no press is left over when the stick is enabled again.
    stick->enableFlag = false;
    touch(eng::TouchPhase::Began, c + eng::vec2(30.f, 0.f));
    touch(eng::TouchPhase::Stationary, c + eng::vec2(30.f, 0.f));
    EXPECT_EQ(stick->position, eng::vec2(0.f));
    EXPECT_FALSE(stick->isPressed);
}

// The stick stands alone here, as the factor depends on nothing but the screen size in inches:
// each of the four sizes falls in its own class, rising from 0.7 to 1.
TEST(FitTest, InchFactorsAndFitsAt1280) {
    MyJoyStick j;
    EXPECT_EQ(j.getFactorByInch(3.9f), 0.7f);
    EXPECT_EQ(j.getFactorByInch(4.2f), 0.8f);
    EXPECT_EQ(j.getFactorByInch(4.7f), 0.9f);
    EXPECT_EQ(j.getFactorByInch(6.f), 1.f);
}

// Derives from the base fixture, so no HUD is built and each test creates just the nodes it
// measures.
class FitComponentsTest : public HudTest {};

// At 1280 x 720 the fit factor is (1280 / 720) / (800 / 480) = 1.0667. A width of 100 becomes
// 106.67 and is cut to 106, and the middle of the screen lies at 853.33 / 2 = 426.67.
TEST_F(FitComponentsTest, WidgetLabelAndPositionAt1280x720) {
    screen(1280, 720);
    // The scene is held suspended until sizes and fields are set. A fit component reads them when
    // it starts, so releasing earlier would make it work from defaults.
    eng::Node* scene = world().createSuspended("S");
    eng::Node* w = node("w", scene);
    w->add<eng::SpriteWidget>()->setSize(100, 20);
    w->add<FitWidget>();
    eng::Node* l = node("l", scene);
    l->add<VexuFitWord>();
    eng::Node* p = node("p", scene);
    p->add<MyVexuFitPos>()->pos = eng::vec2(0.5f, 0.5f);
    world().release(scene);
    frame();
    EXPECT_EQ(w->find<eng::Widget>()->width(), 106);
    EXPECT_NEAR(l->localScale().x, 1.0667f, 1e-3f);
    EXPECT_NEAR(p->localPos().x, 426.67f, 0.01f);
    EXPECT_NEAR(p->localPos().y, 240.f, 1e-3f);
}

// Time is stopped for the whole test, so the delay can run out only on the unscaled clock. The
// tween begins disabled, which leaves DelayTween as the one to enable it.
TEST_F(FitComponentsTest, DelayTweenStartsOnceOnTheRealClockWhilePaused) {
    engine->time().setScale(0.f);
    eng::Node* n = world().create("slide");
    auto* t = n->add<eng::TweenPos>();
    t->to = eng::vec3(100.f, 0.f, 0.f);
    // Ten seconds is far longer than the test runs, so the tween cannot have finished by the time
    // its enabled state is checked.
    t->duration = 10.f;
    t->setEnabled(false);
    auto* d = n->add<DelayTween>();
    d->delayTime = 1.f;
    advance(0.9f);
    EXPECT_FALSE(d->initFlag);
    advance(0.2f);
    EXPECT_TRUE(d->initFlag);
    EXPECT_TRUE(t->enabled());
}

}  // namespace
}  // namespace city::test

namespace city::test {
namespace {

// Each fit leaves the 800 x 480 reference as it is and widens a 1280 x 720 screen by its aspect.
TEST_F(FitComponentsTest, PanelColliderPictureAndSlideFitTheScreen) {
    struct Case {
        int w, h;
        float widen;   // screenWidthFit: the reference width's share of the real one
        eng::vec2 px;  // pixels per reference pixel
    };
    for (Case c :
         {Case{800, 480, 1.f, {1.f, 1.f}}, Case{1280, 720, 1280.f / 720.f / (800.f / 480.f), {1.6f, 1.5f}}}) {
        SCOPED_TRACE(c.w);
        screen(c.w, c.h);
        eng::Node* scene = world().createSuspended("S");
        auto* panel = node("panel", scene)->add<eng::ClipPanel>();
        // The centre of (10, 5) is deliberately off the origin, to show that the fit resets it and
        // does not scale it. The width goes from 300 to 320 on the wide screen and the height is
        // kept.
        panel->setClipRect({10.f, 5.f}, {300.f, 200.f});
        panel->node()->add<MyUIPanelFit>();
        eng::Node* area = node("area", scene);
        area->add<eng::UiBox>()->setSize({260.f, 220.f});
        area->add<VexuColliderFitScreen>();
        auto* pic = node("pic", scene)->add<eng::ScreenQuad>();
        // A ScreenQuad's inset is in real pixels, so both axes scale by their own ratio: at 1280 x
        // 720 the offset of -20 becomes -32 and the height of 20 becomes 30.
        pic->inset = eng::vec4(-20.f, -10.f, 40.f, 20.f);
        pic->node()->add<PicFitScreen>();
        eng::Node* slide = node("slide", scene);
        auto* tween = slide->add<eng::TweenPos>();
        // MoveUI hands its points and duration to the TweenPos on the same node. The x values are
        // widened on the way, so -600 becomes -640 and -300 becomes -320.
        auto* move = slide->add<MoveUI>();
        move->startPos = eng::vec3(-600.f, 100.f, 0.f);
        move->targetPos = eng::vec3(-300.f, 100.f, 0.f);
        move->duration = 0.3f;
        world().release(scene);
        frame();
        EXPECT_EQ(panel->clipCentre(), eng::vec2(0.f)) << "the clip is centred";
        EXPECT_NEAR(panel->clipSize().x, 300.f * c.widen, 1e-3f);
        EXPECT_EQ(panel->clipSize().y, 200.f);
        // The ratio 1.6 / 1.5 is the same 1.0667 as the widening factor, so a collider of 260
        // grows to 277.33 and goes on covering what is drawn at the fitted width.
        EXPECT_NEAR(area->find<eng::UiBox>()->size().x, 260.f * c.px.x / c.px.y, 1e-3f);
        EXPECT_EQ(area->find<eng::UiBox>()->size().y, 220.f);
        EXPECT_NEAR(pic->inset.x, -20.f * c.px.x, 1e-4f);
        EXPECT_NEAR(pic->inset.w, 20.f * c.px.y, 1e-4f);
        EXPECT_NEAR(tween->from.x, -600.f * c.widen, 1e-3f);
        EXPECT_NEAR(tween->to.x, -300.f * c.widen, 1e-3f);
        EXPECT_EQ(tween->duration, 0.3f);
        // Shown again after the slide ended: it replays from its start.
        advance(0.5f);
        EXPECT_NEAR(slide->localPos().x, tween->to.x, 1e-3f);
        slide->setOwnActive(false);
        slide->setOwnActive(true);
        // One millisecond of a 0.3 second slide moves it about 1 unit out of 320 at an even pace,
        // hence the tolerance of 2. Without the replay it would still be 300 or more units away.
        frame(0.001f);
        EXPECT_NEAR(slide->localPos().x, tween->from.x, 2.f);
        // The scene is removed before the next pass changes the screen, so components fitted for
        // the old size do not run on.
        world().destroyNow(scene);
    }
}

// W is read after the screen change, because the reference width is recomputed there: 853.33 in
// place of 800.
TEST_F(FitComponentsTest, ScrollItemsShrinkAwayFromTheCentreAndLabelsFollowTheirObject) {
    screen(1280, 720);
    const float W = GlobalDefine::screenRatioWidth;
    eng::Node* centre = node("centre", nullptr);
    // The marker stands away from the origin, so an item measured from 0 instead of from the
    // marker would get the wrong scale.
    centre->setPos(eng::vec3(100.f, 0.f, 0.f));
    struct Case {
        float x;  // from the centre marker
        float scale;
    };
    for (Case c : {Case{0.f, 1.2f}, Case{W / 5.f, 0.9f}, Case{-W / 5.f, 0.9f}}) {
        // The item sits 30 above the marker and still gets the full 1.2 at x 0, so the scale
        // follows horizontal distance alone. At a fifth of the width, 170.67 units to either side,
        // it has fallen to 0.9.
        eng::Node* item = node("item", nullptr);
        item->setPos(eng::vec3(100.f + c.x, 30.f, 0.f));
        item->add<ChangeScaleForScrollView>()->centerObj = centre;
        frame();
        EXPECT_NEAR(item->localScale().x, c.scale, 1e-4f) << c.x;
        EXPECT_NEAR(item->localScale().y, c.scale, 1e-4f) << c.x;
        world().destroyNow(item);
    }

    eng::Node* camNode = node("cam", nullptr);
    auto* cam = camNode->add<eng::View>();
    eng::Node* target = node("target", nullptr);
    // Ten units ahead and two to the right puts the target inside the view, right of centre and
    // level with it. The label should then land at v.x * W across and 0.5 * 480 = 240 up.
    target->setPos(camNode->pos() + camNode->fwd() * 10.f + camNode->right() * 2.f);
    auto* follow = node("label", nullptr)->add<UIFollowObj>();
    follow->targetObj = target;
    follow->cam = cam;
    frame();
    const eng::vec3 v = cam->worldToView(target->pos());
    EXPECT_GT(v.x, 0.5f) << "right of the view's centre";
    EXPECT_NEAR(v.y, 0.5f, 1e-4f);
    EXPECT_NEAR(follow->node()->localPos().x, v.x * W, 1e-3f);
    EXPECT_NEAR(follow->node()->localPos().y, 240.f, 1e-2f);
    // The label still refers to the target when it is destroyed, so the next frame has to notice
    // that the object is gone before reading its position.
    world().destroyNow(target);
    frame();  // a target gone leaves the label where it was
    EXPECT_NEAR(follow->node()->localPos().x, v.x * W, 1e-3f);
}

// BlurScreen registers itself as the instance when added and clears it when destroyed. The second
// pass depends on that, as it creates a new one and expects to find it registered.
TEST_F(FitComponentsTest, BlurCameraSwitchesOffExceptOnSmallPhones) {
    for (const bool small : {false, true}) {
        GlobalDefine::smallPhoneFlag = small;
        eng::Node* cam = node("blur", nullptr);
        // The child is checked by its own flag, since a child of a switched-off parent would look
        // inactive even if TurnOffBlurScreen had never touched it.
        node("pass", cam);
        auto* blur = node("BlurScreen", nullptr)->add<BlurScreen>();
        blur->blurCam = cam;
        EXPECT_EQ(BlurScreen::instance.get(), blur);
        blur->TurnOffBlurScreen();
        EXPECT_EQ(cam->isActive(), small);
        EXPECT_EQ(cam->child(0)->ownActive(), small) << "with its children";
        world().destroyNow(blur->node());
        EXPECT_FALSE(BlurScreen::instance);
    }
    // The flag is global and outlives the test, so it is put back for the tests that follow.
    GlobalDefine::smallPhoneFlag = false;
}

// On the desktop (100 dots per inch) an 800 x 480 screen is 9.3 inches across: past the last size class and
// past 8 inches, so one inch is 200 pixels: ring radius 50 around (100, 100), the knob's hold area 60 wide.
TEST_F(FitComponentsTest, InchStickSizesItselfAndFollowsTheMouse) {
    eng::Node* root = node("stick", nullptr);
    auto* back = node("back", root)->add<eng::ScreenQuad>();
    auto* knob = node("knob", root)->add<eng::ScreenQuad>();
    knob->node()->setLocalPos(eng::vec3(0.f, 0.f, 5.f));
    auto* stick = root->add<MyJoyStick>();
    stick->imgJoyBack = back;
    stick->imgJoyButton = knob;
    stick->transJoyButton = knob->node();
    frame();
    EXPECT_FLOAT_EQ(stick->radius, 50.f);
    EXPECT_FLOAT_EQ(stick->sqrRadius, 2500.f);
    EXPECT_EQ(stick->center, eng::vec2(100.f, 100.f));
    // Compares all four components with one tolerance, since the pixel sizes come from
    // floating-point inch arithmetic.
    auto near4 = [](eng::vec4 a, eng::vec4 b) {
        return glm::all(glm::lessThan(glm::abs(a - b), eng::vec4(1e-3f)));
    };
    // The hold area is centred on the ring: 100 - 30 = 70 on both axes, and 60 wide, so presses
    // from 70 to 130 take hold.
    const eng::PixelRect& r = stick->rectCenter;
    EXPECT_TRUE(near4({r.x, r.y, r.w, r.h}, {70.f, 70.f, 60.f, 60.f}));
    EXPECT_TRUE(near4(back->inset, {-50.f, -50.f, 100.f, 100.f}));
    EXPECT_TRUE(near4(knob->inset, {-30.f, -30.f, 60.f, 60.f}));
    // Node positions are fractions of the screen while the insets are pixels around that point.
    // Moving the knob therefore changes its position and leaves the inset alone.
    EXPECT_NEAR(back->node()->localPos().x, 100.f / 800.f, 1e-6f);
    EXPECT_NEAR(knob->node()->localPos().y, 100.f / 480.f, 1e-6f);
    EXPECT_EQ(knob->node()->localPos().z, 5.f) << "the knob keeps its draw order";

    auto mouse = [&](eng::InputEvent::Kind k, eng::vec2 p) {
        input->push(eng::InputEvent{k, 0, p});
        frame();
    };
    // Each call sends one event and runs one frame, so a press, a move and a release are never
    // merged into one update. This first press at (300, 300) misses the hold area.
    mouse(eng::InputEvent::Kind::MouseDown, {300.f, 300.f});
    EXPECT_FALSE(stick->isInActiveState) << "a press away from the knob";
    mouse(eng::InputEvent::Kind::MouseUp, {300.f, 300.f});
    mouse(eng::InputEvent::Kind::MouseDown, {110.f, 100.f});
    EXPECT_TRUE(stick->isInActiveState);
    // The press is 10 pixels right of the centre, and 10 / 50 = 0.2: the stick deflects on the
    // press itself, without waiting for a move.
    EXPECT_NEAR(stick->position.x, 0.2f, 1e-5f);
    mouse(eng::InputEvent::Kind::MouseMove, {250.f, 100.f});
    EXPECT_EQ(stick->position, eng::vec2(1.f, 0.f));
    // The mouse is 150 pixels out, three times the radius, so the knob stops at 100 + 50 = 150
    // while the deflection stays at 1.
    EXPECT_NEAR(knob->node()->localPos().x, 150.f / 800.f, 1e-6f) << "held on the rim";
    mouse(eng::InputEvent::Kind::MouseUp, {250.f, 100.f});
    EXPECT_FALSE(stick->isInActiveState);
    EXPECT_EQ(stick->position, eng::vec2(0.f));
    EXPECT_NEAR(knob->node()->localPos().x, 100.f / 800.f, 1e-6f);

    // A phone's touches: only one beginning on the knob takes hold, and only that finger drives it.
    stick->touchBehaviour({4, eng::TouchPhase::Began, {300.f, 100.f}});
    // The value -1 means no finger holds the stick. Finger 4 began outside the hold area, so it
    // must not block finger 3, which begins inside it next.
    EXPECT_EQ(stick->fingerId, -1);
    stick->touchBehaviour({3, eng::TouchPhase::Began, {100.f, 110.f}});
    EXPECT_EQ(stick->fingerId, 3);
    stick->touchBehaviour({3, eng::TouchPhase::Moved, {100.f, 130.f}});
    // The finger is 30 pixels above the centre, giving 30 / 50 = 0.6. Its release must clear the
    // id as well as the deflection, or a later finger could not take hold.
    EXPECT_NEAR(stick->position.y, 0.6f, 1e-5f);
    stick->touchBehaviour({3, eng::TouchPhase::Ended, {100.f, 130.f}});
    EXPECT_EQ(stick->fingerId, -1);
    EXPECT_EQ(stick->position, eng::vec2(0.f));
}

}  // namespace
}  // namespace city::test
