// The page stack and the back key, the black screen, the pause page, mission entry and the death screen.
#include <gtest/gtest.h>

#include "engine/store/KvStore.h"
#include "game/gameui/LevelUpUIController.h"
#include "game/gameui/tests/HudFixture.h"
#include "game/menu/SettingController.h"

namespace city::test {
namespace {

// Base fixture of the page tests. It starts each test from a built HUD with an empty log of host
// calls, so exact call counts in a test cover only what that test did.
class PagesTest : public HudTest {
  protected:
    void SetUp() override {
        HudTest::SetUp();
        buildHud();
        frame();
        // Cleared after the first frame, so that calls made to the host while the HUD was built do
        // not show up in later counts.
        host.calls.clear();
    }
    int calls(const char* m) const { return host.count(m); }
};

// Two pushes followed by three pops. The third pop finds nothing left to return to and must leave
// NORMAL in place.
TEST_F(PagesTest, PopsPastTheBottomStayNormal) {
    stack->ChangeGameUIState(GAMEUISTATE::PAUSE);
    stack->ChangeGameUIState(GAMEUISTATE::SETTING);
    EXPECT_EQ(stack->curState, GAMEUISTATE::SETTING);
    std::vector<GAMEUISTATE> seen;
    for (int i = 0; i < 3; ++i) {
        stack->PopGameUIState();
        seen.push_back(stack->curState);
    }
    EXPECT_EQ(seen, (std::vector<GAMEUISTATE>{GAMEUISTATE::PAUSE, GAMEUISTATE::NORMAL, GAMEUISTATE::NORMAL}));
}

// The same key opens and closes the page, and the time scale follows it: 0 while PAUSE is current,
// 1 again after the return to NORMAL.
TEST_F(PagesTest, BackKeyOpensThePausePageAndResumes) {
    pressBack();
    EXPECT_EQ(stack->curState, GAMEUISTATE::PAUSE);
    EXPECT_EQ(timeScale(), 0.f);
    EXPECT_TRUE(on(pause->node()));
    pressBack();
    EXPECT_EQ(stack->curState, GAMEUISTATE::NORMAL);
    EXPECT_EQ(timeScale(), 1.f);
    EXPECT_FALSE(on(pause->node()));
}

// Each block arms one guard, presses back and disarms it again, so the next block tests its own
// guard alone. The call counts are not cleared in between and add up over the test.
TEST_F(PagesTest, BackKeyGuards) {
    host.answers["internalIsFullScreenSmallShowing"] = true;
    GlobalInf::firstOpenGameFlag = true;
    pressBack();
    EXPECT_EQ(calls("internalHideFullScreenSmall"), 1) << "first launch: the interstitial only";
    EXPECT_EQ(stack->curState, GAMEUISTATE::NORMAL);
    GlobalInf::firstOpenGameFlag = false;

    host.answers["internalIsFullScreenSmallShowing"] = false;
    hud->healthKitTutorialFlag = true;
    pressBack();
    EXPECT_EQ(stack->curState, GAMEUISTATE::NORMAL) << "kit tutorial waiting: nothing";
    hud->healthKitTutorialFlag = false;

    // The page is pushed directly so that the interstitial lies over it. Back may only hide the
    // interstitial; if it also reached the stack, PAUSE would be popped.
    stack->ChangeGameUIState(GAMEUISTATE::PAUSE);
    host.answers["internalIsFullScreenSmallShowing"] = true;
    pressBack();
    EXPECT_EQ(calls("internalHideFullScreenSmall"), 2);
    EXPECT_EQ(stack->curState, GAMEUISTATE::PAUSE) << "interstitial over a page: hidden only";
    host.answers["internalIsFullScreenSmallShowing"] = false;
    // Returns to NORMAL, because the next block proves its guard by the state not leaving NORMAL.
    stack->PopGameUIState();

    GlobalInf::videoAdsFlag = true;
    pressBack();
    EXPECT_EQ(stack->curState, GAMEUISTATE::NORMAL) << "during a video: nothing";
    GlobalInf::videoAdsFlag = false;

    // Held, not released: nothing.
    input->push(eng::InputEvent::keyDown(eng::Key::Back));
    // Two frames with the key down show that neither the press nor the holding counts. The page
    // opens on the frame that handles the release.
    frame();
    frame();
    EXPECT_EQ(stack->curState, GAMEUISTATE::NORMAL);
    input->push(eng::InputEvent::keyUp(eng::Key::Back));
    frame();
    EXPECT_EQ(stack->curState, GAMEUISTATE::PAUSE);
}

// The limit is an alpha of 0.1 inclusive: 0.11 still swallows the key, 0.1 lets it through.
// OnBackKey is called directly, so no frame runs between setting the alpha and testing it.
TEST_F(PagesTest, BackKeyWaitsForTheBlackPictureToClear) {
    auto* pic = black->blackPix->find<eng::SpriteWidget>();
    pic->setAlpha(0.11f);
    stack->OnBackKey();
    EXPECT_EQ(stack->curState, GAMEUISTATE::NORMAL);
    pic->setAlpha(0.1f);
    stack->OnBackKey();
    EXPECT_EQ(stack->curState, GAMEUISTATE::PAUSE);
}

// These states are set with no page of theirs in the scene. Back must then change neither the
// state nor the time scale, and the explicit pop clears the state before the next one is tried.
TEST_F(PagesTest, StatesWithoutTheirPageDoNothing) {
    for (GAMEUISTATE s : {GAMEUISTATE::SETTING, GAMEUISTATE::ADD, GAMEUISTATE::NONE, GAMEUISTATE::RATE,
                          GAMEUISTATE::BUYHART, GAMEUISTATE::LEVELUP, GAMEUISTATE::ENDMISSION}) {
        stack->ChangeGameUIState(s);
        stack->OnBackKey();
        EXPECT_EQ(stack->curState, s) << static_cast<int>(s);
        EXPECT_EQ(timeScale(), 1.f);
        stack->PopGameUIState();
    }
}

// Covers the overlay object behind the fades: when it is switched off after a reveal, and that a
// later fade to black is not cut short by that switch-off.
TEST_F(PagesTest, RevealAtTimeScaleZeroSwitchesTheOverlayOffOnTheRealClock) {
    // With the game clock stopped, only real time can bring the overlay down.
    engine->time().setScale(0.f);
    while (engine->time().realNow() < 10.0 - 1e-6) frame(0.01f);
    // The reveal starts at real time 10.0. The small margin in the loop conditions absorbs
    // rounding from summing 0.01 steps, which could otherwise add a frame and shift the times
    // checked below.
    black->TurnOnScreen();
    EXPECT_TRUE(on(black->camObj.get()));
    while (engine->time().realNow() < 10.59 - 1e-6) frame(0.01f);
    EXPECT_TRUE(on(black->camObj.get()));
    // Real time goes from 10.59 to 10.61, so the switch-off is pinned to about 0.6 s after the
    // reveal began.
    frame(0.02f);
    EXPECT_FALSE(on(black->camObj.get()));
    EXPECT_NEAR(black->PictureAlpha(), 0.f, 1e-4f);

    // At time scale 1 the clip runs on game time and the overlay stays up.
    engine->time().setScale(1.f);
    frame();
    black->TurnOnScreen();
    advance(1.5f);
    EXPECT_TRUE(on(black->camObj.get()));

    // A fade to black at time scale 0, long after the last reveal, keeps the overlay past its clip.
    engine->time().setScale(0.f);
    frame();
    black->TurnOffScreen();
    // 100 frames of 0.02 s are 2 s of real time, far past the 0.6 s after which a reveal would
    // have dropped the overlay. Losing it here would uncover the scene in the middle of a fade.
    for (int i = 0; i < 100; ++i) frame(0.02f);
    EXPECT_TRUE(on(black->camObj.get()));
    EXPECT_NEAR(black->PictureAlpha(), 1.f, 1e-4f);
}

// Minutes and seconds are both printed without padding: 125 is 2 * 60 + 5 and gives "2:5", not
// "2:05". Code that shows or compares these texts has to expect that form.
TEST_F(PagesTest, ChangeSecToMinHasNoLeadingZeros) {
    struct Case {
        int s;
        const char* text;
    };
    for (Case c : {Case{125, "2:5"}, Case{600, "10:0"}, Case{59, "0:59"}, Case{61, "1:1"}, Case{0, "0:0"}})
        EXPECT_EQ(PauseUIControllor::ChangeSecToMin(c.s), c.text) << c.s;
}

// The pause page offers the main menu in free roam and giving up in a mission, never both at once.
// On the first launch the pause button does nothing.
TEST_F(PagesTest, PauseInFreeRoamInAMissionAndInTheTutorial) {
    hud->OnClickPauseBtn(nullptr);
    EXPECT_EQ(timeScale(), 0.f);
    EXPECT_EQ(stack->curState, GAMEUISTATE::PAUSE);
    EXPECT_EQ(calls("internalShowFeatureView"), 1);
    EXPECT_EQ(pause->btnPic->spriteName(), "home");
    EXPECT_FALSE(on(pause->giveUpBtn));
    EXPECT_TRUE(on(pause->mainMenuBtn));
    // Resumes before the next case, so that each pause starts from NORMAL with time running.
    pause->OnClickResumeBtn(nullptr);

    // The fields are set directly instead of changing the mode, so no mission is started and only
    // the page's choice of buttons is tested.
    loop->curGameMode = GAMEMODE::DELIVER;
    hud->gameMode = GAMEMODE::DELIVER;
    hud->taskIndex = 2;
    hud->OnClickPauseBtn(nullptr);
    EXPECT_EQ(pause->btnPic->spriteName(), "giveup");
    EXPECT_FALSE(on(pause->mainMenuBtn));
    EXPECT_TRUE(on(pause->giveUpBtn));
    // Two pauses have happened by now, one in free roam and one in the mission, and just one of
    // them was reported as a task pause.
    EXPECT_EQ(calls("flurryEvent_onTaskPause"), 1);
    pause->OnClickResumeBtn(nullptr);

    GlobalInf::firstOpenGameFlag = true;
    hud->OnClickPauseBtn(nullptr);
    EXPECT_EQ(stack->curState, GAMEUISTATE::NORMAL);
    EXPECT_EQ(timeScale(), 1.f);
}

// Covers two side effects around pausing: the interstitial that one pause uses up, and the
// notification alarm tied to losing and regaining focus.
TEST_F(PagesTest, PacedInterstitialAndFocus) {
    ad->showFlag = true;
    hud->OnClickPauseBtn(nullptr);
    EXPECT_EQ(calls("internalShowFullScreenSmall"), 1);
    // The pause consumes the flag, so a further pause does not show the interstitial until
    // something sets it again.
    EXPECT_FALSE(ad->showFlag);
    pause->OnClickResumeBtn(nullptr);

    GlobalInf::notificationFlag = true;
    hud->onFocus(false);
    EXPECT_EQ(stack->curState, GAMEUISTATE::PAUSE);
    EXPECT_EQ(calls("setNotificationAlarm"), 1);
    pause->OnClickResumeBtn(nullptr);
    // With the pause button hidden, losing focus no longer opens the page. The alarm does not
    // depend on the button, so its count still rises to 2.
    hud->pauseBtn->node()->setOwnActive(false);
    hud->onFocus(false);
    EXPECT_EQ(stack->curState, GAMEUISTATE::NORMAL);
    EXPECT_EQ(calls("setNotificationAlarm"), 2);
    hud->onFocus(true);
    EXPECT_EQ(calls("clearNotification"), 1);
}

// Giving up resumes time, fades to black and leaves the page stack at once, but the mode changes
// only half a second later, behind the black picture.
TEST_F(PagesTest, GiveUpFadesAndReturnsToFreeRoamHalfASecondLater) {
    loop->ChangeMode(GAMEMODE::DELIVER, 1);
    hud->gameMode = GAMEMODE::DELIVER;
    // A located target from the mission has to be dropped on giving up, or its label would carry
    // over into free roam.
    eng::Node* target = world().create("Target");
    hud->EnableLocateLabel(target);
    hud->OnClickPauseBtn(nullptr);
    // Clears the calls made by entering the mission and pausing, so the start event counted at the
    // end can only come from the switch back to free roam.
    host.calls.clear();
    pause->OnClickGiveUpBtn(nullptr);
    EXPECT_EQ(timeScale(), 1.f);
    EXPECT_TRUE(black->darkFlag);
    EXPECT_TRUE(hud->locateTargetList.empty());
    EXPECT_EQ(stack->curState, GAMEUISTATE::NORMAL);
    EXPECT_EQ(calls("flurryEvent_onTaskQuit"), 1);
    // The checks at 0.45 s and 0.55 s enclose the switch at 0.5 s.
    advance(0.45f);
    EXPECT_EQ(loop->curGameMode, GAMEMODE::DELIVER);
    advance(0.1f);
    EXPECT_EQ(loop->curGameMode, GAMEMODE::NORMAL);
    EXPECT_EQ(calls("flurryEvent_onTaskStart"), 1) << "one switch";
    EXPECT_FALSE(on(pause->node()));
}

// Leaving for the menu has to write the running totals first: the time played and the rounds left
// in the gun.
TEST_F(PagesTest, MainMenuFlushesTheRun) {
    // Time runs to just past 160.7, and whole seconds are counted: 160 - 100 = 60, so the total
    // goes from 1000 to 1060. The start moves to 160 so that the same seconds are not added a
    // second time.
    GlobalInf::startGameTime = 100;
    while (engine->time().now() < 160.7) frame(0.1f);
    GlobalInf::curDistance = 1.5f;
    GlobalInf::totalTimeSpent = 1000;
    GlobalInf::handgunIndex = 1;
    // bulletCount is the number of rounds used from the clip, not the number left, so it is
    // subtracted.
    hand->bulletCount = 2;  // 24 + 12 - 2
    hud->OnClickPauseBtn(nullptr);
    EXPECT_EQ(pause->curDistance->text(), "1.50km");
    pause->OnClickMainMenuBtn(nullptr);
    EXPECT_EQ(GlobalInf::nextSence, "MenuSence");
    EXPECT_EQ(GlobalInf::totalTimeSpent, 1060);
    EXPECT_EQ(GlobalInf::startGameTime, 160);
    EXPECT_EQ(StoreDateController::GetHandGunBulletNum(1), 34);
}

// The settings page becomes a sibling of the pause page, which is hidden while settings are open.
// Back removes settings and shows the pause page with time still frozen; a second back resumes the
// game.
TEST_F(PagesTest, SettingsOpenBesideThePausePageAndCloseBackToIt) {
    writeTemplate("UI/Setting", R"({"format":1,"kind":"template","name":"Setting","nodes":[{"id":1,
        "name":"Setting","comps":[{"id":2,"type":"SettingController"}]}]})");
    hud->OnClickPauseBtn(nullptr);
    pause->OnClickSettingBtn(nullptr);
    frame();
    // Asserted because the next line dereferences the instance.
    ASSERT_TRUE(SettingController::instance);
    EXPECT_EQ(SettingController::instance->node()->parent(), pause->node()->parent());
    EXPECT_EQ(stack->curState, GAMEUISTATE::SETTING);
    EXPECT_FALSE(on(pause->node()));
    pressBack();
    EXPECT_FALSE(SettingController::instance);
    EXPECT_EQ(stack->curState, GAMEUISTATE::PAUSE);
    EXPECT_TRUE(on(pause->node()));
    EXPECT_EQ(timeScale(), 0.f);
    pressBack();
    EXPECT_EQ(stack->curState, GAMEUISTATE::NORMAL);
}

// No settings template is written here, so nothing can be opened. The pause page must then stay
// visible and current, or the player would be left in frozen time without a page.
TEST_F(PagesTest, AMissingSettingsPageLeavesThePausePage) {
    hud->OnClickPauseBtn(nullptr);
    pause->OnClickSettingBtn(nullptr);
    EXPECT_EQ(stack->curState, GAMEUISTATE::PAUSE);
    EXPECT_TRUE(on(pause->node()));
}

// OK on the level-up popup clears the pending flag, unlocks the buttons of the result page below
// and removes the popup.
TEST_F(PagesTest, LevelUpOk) {
    // The result page has to be created before LEVELUP is pushed, since it takes ENDMISSION on
    // creation and that is the state the popup must fall back to.
    auto* result = node("TaskEndUI", hud->rootContainner.get())->add<TaskEndUIController>();
    hud->taskEndUIControllor = result;
    auto* boot = make<Controller>("Controller");
    boot->levelUpFlag = true;
    auto* popup = node("LevelUpUI", hud->rootContainner.get())->add<LevelUpUIController>();
    stack->ChangeGameUIState(GAMEUISTATE::LEVELUP);
    popup->OnClickOKBtn(nullptr);
    // The second click must not pop again: that would take ENDMISSION off as well and leave the
    // result page open under NORMAL.
    popup->OnClickOKBtn(nullptr);
    frame();
    // Back to the result page, which took ENDMISSION when it was created.
    EXPECT_EQ(stack->curState, GAMEUISTATE::ENDMISSION);
    EXPECT_FALSE(boot->levelUpFlag);
    EXPECT_TRUE(result->enableBtn);
    EXPECT_EQ(world().findNode("LevelUpUI"), nullptr);
}

// Adds small mission tables for the tests of entering a mission and of dying. Of the three deliver
// entries only index 1 is filled in, so the tests enter that one.
class EntryTest : public PagesTest {
  protected:
    void SetUp() override {
        PagesTest::SetUp();
        tasks->deliverTaskInfo.resize(3);
        tasks->deliverTaskInfo[1].taskMode = GAMEMODE::DELIVER;
        tasks->deliverTaskInfo[1].taskIndex = 1;
        tasks->slotTaskInfo.resize(1);
        tasks->slotTaskInfo[0].taskMode = GAMEMODE::SLOT;
    }
    // Puts the HUD in the state of a player standing at a mission marker. The kind and index go in
    // first, because the click handlers take no mission argument and work from these HUD fields.
    void openBox(GAMEMODE m, int index) {
        hud->gameMode = m;
        hud->taskIndex = index;
        box_->node()->setActiveTree(true);
        box_->OnEnableOKBtn();
    }
};

TEST_F(EntryTest, TaskBoxOkOpensTheBriefingAndFreezesHalfASecondLater) {
    openBox(GAMEMODE::DELIVER, 1);
    hud->OnClickTaskLabelBtn(nullptr);
    hud->OnClickTaskLabelBtn(nullptr);  // the collider is off now
    EXPECT_EQ(stack->curState, GAMEUISTATE::TASKCHECK);
    // One saved state, the NORMAL below TASKCHECK, shows that the second click pushed nothing.
    EXPECT_EQ(stack->preState.Count, 1);
    EXPECT_EQ(calls("internalShowFeatureView"), 1);
    EXPECT_FALSE(stick->enableFlag);
    EXPECT_TRUE(on(brief->node()));
    EXPECT_FALSE(on(hud->controlUIRoot.get()));
    EXPECT_TRUE(on(bar->node()));
    // The box is still up at 0.4 s and gone at 0.55 s. Time is checked one frame later, since the
    // freeze may take effect only on the following frame.
    advance(0.4f);
    EXPECT_TRUE(on(box_->node()));
    EXPECT_EQ(timeScale(), 1.f);
    advance(0.15f);
    EXPECT_FALSE(on(box_->node()));
    frame();
    EXPECT_EQ(timeScale(), 0.f);
}

// A slot game has no briefing: mode and page state change within the click, and the delayed freeze
// of the briefing path must not follow, which the wait of 0.6 s proves.
TEST_F(EntryTest, SlotSwitchesAtOnceWithoutBriefing) {
    openBox(GAMEMODE::SLOT, 0);
    hud->OnClickTaskLabelBtn(nullptr);
    EXPECT_EQ(loop->curGameMode, GAMEMODE::SLOT);
    EXPECT_EQ(stack->curState, GAMEUISTATE::SLOT);
    EXPECT_FALSE(on(brief->node()));
    advance(0.6f);
    EXPECT_EQ(timeScale(), 1.f);
}

TEST_F(EntryTest, BriefingOkSwitchesOnceBehindTheFade) {
    openBox(GAMEMODE::DELIVER, 1);
    hud->OnClickTaskLabelBtn(nullptr);
    // Lets the task box close and the freeze set in, so that the OK below has to start time again.
    advance(0.6f);
    host.calls.clear();
    hud->OnClickTaskCheckBtn(nullptr);
    EXPECT_TRUE(black->darkFlag);
    EXPECT_EQ(timeScale(), 1.f);
    EXPECT_EQ(stack->curState, GAMEUISTATE::NORMAL);
    EXPECT_EQ(GlobalInf::lastMode, GAMEMODE::DELIVER);
    EXPECT_EQ(GlobalInf::lastIndex, 1);
    // The second OK comes 0.2 s after the first, while the switch is still pending. At 0.6 s the
    // mission has started, and the single start event shows that the extra click was ignored.
    advance(0.2f);
    hud->OnClickTaskCheckBtn(nullptr);
    advance(0.4f);
    EXPECT_EQ(loop->curGameMode, GAMEMODE::DELIVER);
    EXPECT_EQ(calls("flurryEvent_onTaskStart"), 1);
    EXPECT_FALSE(hud->clickTaskCheckFlag) << "accepted again after 0.5 s";
}

// OK is pressed at 0.2 s, before the 0.5 s timer of the box has run out, so that timer fires
// during the fade.
TEST_F(EntryTest, BriefingOkBeforeTheBoxHasClosedStillStartsTheMission) {
    openBox(GAMEMODE::DELIVER, 1);
    hud->OnClickTaskLabelBtn(nullptr);
    advance(0.2f);
    hud->OnClickTaskCheckBtn(nullptr);
    advance(0.35f);
    EXPECT_FALSE(on(box_->node())) << "the box closed on its own timer";
    // At 0.55 s the box timer has fired. A freeze here would fall before the mission switch, which
    // is due about half a second after the OK, at 0.7 s.
    EXPECT_EQ(timeScale(), 1.f) << "no freeze under a briefing that is leaving";
    advance(0.3f);
    EXPECT_EQ(loop->curGameMode, GAMEMODE::DELIVER);
    EXPECT_FALSE(on(brief->node()));
}

// Going back undoes each part of the entry: time, stick, page state, controls and the mission kind
// chosen on the HUD.
TEST_F(EntryTest, BriefingBackReturnsToTheHud) {
    openBox(GAMEMODE::DELIVER, 1);
    hud->OnClickTaskLabelBtn(nullptr);
    advance(0.6f);
    hud->OnClickBackTaskBtn(nullptr);
    EXPECT_EQ(timeScale(), 1.f);
    EXPECT_TRUE(stick->enableFlag);
    EXPECT_EQ(stack->curState, GAMEUISTATE::NORMAL);
    EXPECT_EQ(hud->gameMode, GAMEMODE::NORMAL);
    EXPECT_TRUE(on(hud->controlUIRoot.get()));
    EXPECT_FALSE(on(brief->node()));
}

// Four refill cases in turn: nothing to buy, exactly enough cash, one short, and no weapon held.
TEST_F(EntryTest, RefillRules) {
    GlobalInf::handgunIndex = 0;
    hand->gunInfo.restBulletNum = 10;
    hand->bulletCount = 5;
    brief->handGunBulletPrise = 0;
    GlobalInf::cash = 500;
    hud->OnClickBuyHandGunBulletBtn(nullptr);
    EXPECT_EQ(GlobalInf::cash, 500) << "price 0: nothing";

    brief->handGunBulletPrise = 120;
    GlobalInf::cash = 120;
    hud->OnClickBuyHandGunBulletBtn(nullptr);
    EXPECT_EQ(GlobalInf::cash, 0);
    EXPECT_EQ(GlobalInf::totalCashSpent, 120);
    // A full gun holds 120 rounds, 108 in reserve and 12 in the clip, with none of the clip used.
    // The stored number is the sum of both.
    EXPECT_EQ(hand->gunInfo.restBulletNum, 108);
    EXPECT_EQ(hand->bulletCount, 0);
    EXPECT_EQ(StoreDateController::GetHandGunBulletNum(0), 120);
    EXPECT_EQ(brief->handGunBulletNumLabel->text(), "120/120");
    // The price falls to 0 after the purchase, so another tap takes the first case and costs
    // nothing.
    EXPECT_EQ(brief->handGunBulletPrise, 0);

    brief->handGunBulletPrise = 120;
    // One below the price: no cash is taken, and the charge page is opened for bullets instead.
    GlobalInf::cash = 119;
    host.calls.clear();
    hud->OnClickBuyHandGunBulletBtn(nullptr);
    EXPECT_EQ(GlobalInf::cash, 119);
    EXPECT_EQ(GlobalInf::chargeShowType, CHARGESHOWTYPE::BULLET);
    EXPECT_EQ(calls("flurryEvent_onChargeBullet"), 1);
    EXPECT_TRUE(bar->checkPageFlag);

    player->machineGun = nullptr;
    brief->machineGunBulletPrise = 50;
    GlobalInf::cash = 500;
    hud->OnClickBuyMachineGunBulletBtn(nullptr);
    EXPECT_EQ(GlobalInf::cash, 500) << "no machine gun held: nothing";
}

// The first death starts from 5 hearts and restarts the regain count; the second starts from 3,
// where a count is already running and must be left alone.
TEST_F(EntryTest, DeathSpendsOneHeart) {
    GlobalInf::gameLevel = 2;
    GlobalInf::hartCount = 5;
    hud->OnDieUIEnable();
    EXPECT_EQ(calls("ResetHartTimeCount"), 1);
    EXPECT_EQ(GlobalInf::hartCount, 4);
    // The default of -1 tells a value that was never written apart from a stored one.
    EXPECT_EQ(store->getInt("HartCount", -1), 4);
    EXPECT_EQ(stack->curState, GAMEUISTATE::DEAD);
    EXPECT_EQ(GlobalInf::dailyDieNum, 1);
    EXPECT_EQ(timeScale(), 0.f);
    EXPECT_FALSE(stick->enableFlag);
    EXPECT_TRUE(on(dead->node()));

    // Leaves DEAD before the second death, so that both begin from the same page state.
    stack->PopGameUIState();
    host.calls.clear();
    GlobalInf::hartCount = 3;
    host.answers["GetHarts"] = int32_t{1};
    hud->OnDieUIEnable();
    EXPECT_EQ(calls("ResetHartTimeCount"), 0);
    EXPECT_EQ(GlobalInf::hartCount, 4) << "3 + 1 regained - 1 spent + 1 regained, capped";
}

TEST_F(EntryTest, DeathOkWithAndWithoutHearts) {
    writeTemplate("UI/BuyHartUI", R"({"format":1,"kind":"template","name":"BuyHartUI","nodes":[{"id":1,
        "name":"BuyHartUI","comps":[{"id":2,"type":"BuyHartPageController"}]}]})");
    hud->OnDieUIEnable();
    // Set after the death, because the death itself spends a heart and would change a value set
    // earlier.
    GlobalInf::hartCount = 0;
    hud->OnClickDieCheckBtn(nullptr);
    hud->OnClickDieCheckBtn(nullptr);
    frame();
    ASSERT_TRUE(BuyHartPageController::instance);
    EXPECT_EQ(BuyHartPageController::instance->node()->parent(), hud->rootContainner.get());
    EXPECT_EQ(stack->curState, GAMEUISTATE::BUYHART);
    // The saved states are NORMAL and DEAD. A second hearts page would have raised the count to 3.
    EXPECT_EQ(stack->preState.Count, 2) << "one hearts page";
    EXPECT_TRUE(on(dead->node()));
    EXPECT_EQ(timeScale(), 0.f);
    pressBack();
    EXPECT_FALSE(BuyHartPageController::instance);
    EXPECT_EQ(stack->curState, GAMEUISTATE::DEAD);

    // With hearts available the same button revives the player: time runs, the kill count starts
    // again and the death page closes.
    GlobalInf::hartCount = 2;
    GlobalInf::curKill = 7;
    hud->OnClickDieCheckBtn(nullptr);
    EXPECT_EQ(timeScale(), 1.f);
    EXPECT_EQ(GlobalInf::curKill, 0);
    EXPECT_EQ(stack->curState, GAMEUISTATE::NORMAL);
    EXPECT_FALSE(on(dead->node()));
}

// Without a hearts template, neither the state nor the top bar may change. Doing half of the step
// would leave a hearts state with no page to close it.
TEST_F(EntryTest, MissingHeartsPageSkipsTheWholeStep) {
    hud->OnDieUIEnable();
    GlobalInf::hartCount = 0;
    hud->OnClickDieCheckBtn(nullptr);
    EXPECT_EQ(stack->curState, GAMEUISTATE::DEAD);
    EXPECT_FALSE(on(bar->node()));
    pressBack();  // DEAD's back is the OK again: still no page, nothing pushed
    EXPECT_EQ(stack->curState, GAMEUISTATE::DEAD);
}

TEST_F(PagesTest, TheFoundationsVideoCallReachesTheHud) {
    writeTemplate("UI/GameVideo", R"({"format":1,"kind":"template","name":"GameVideo","nodes":[{"id":1,
        "name":"GameVideo","comps":[{"id":2,"type":"GameSenceVideoCheckUI"}]}]})");
    // Asserted first, since calling an empty hook would end the test with an exception rather than
    // a readable failure.
    ASSERT_TRUE(FoundationHooks::openCityVideoDialog);
    FoundationHooks::openCityVideoDialog(VIDEOTYPE::TOOLKIT);
    frame();
    eng::Node* page = hud->uiRoot->node()->findChild("GameVideo");
    ASSERT_NE(page, nullptr);
}

}  // namespace
}  // namespace city::test
