// The start menu's hearts label, Play, the badges and the offer countdown; the settings page's sub-pages,
// switches, steering and its three ways of closing.
#include <gtest/gtest.h>

#include <string>

#include "engine/store/KvStore.h"
#include "game/gameui/BuyHartPageController.h"
#include "game/menu/SettingController.h"
#include "game/menu/tests/MenuFixture.h"

namespace city::test {
namespace {

// Each ref names a node id in the same template, so renumbering a node means changing its ref too.
// The marks are children of their sub-page, which gives the paths the tests look up, such as
// "audio/soundMark".
const char* kSetting = R"({"format":1,"kind":"template","name":"Setting","nodes":[{"id":1,"name":"Setting",
  "comps":[{"id":2,"type":"SettingController","f":{"auidioPageRoot":{"ref":3},"drivingPageRoot":{"ref":4},
     "creditsRoot":{"ref":5},"soundBtnMaskObj":{"ref":6},"musicBtnMaskObj":{"ref":7},"notifiBtnMaskObj":{"ref":8},
     "gravityPicRoot":{"ref":9},"handlePicRoot":{"ref":10}}}],
  "children":[{"id":3,"name":"audio","children":[{"id":6,"name":"soundMark"},{"id":7,"name":"musicMark"},
                                                  {"id":8,"name":"notifiMark"}]},
              {"id":4,"name":"driving","children":[{"id":9,"name":"gravityPic"},{"id":10,"name":"handlePic"}]},
              {"id":5,"name":"credits"}]}]})";

// A root with just the controller is enough here: the tests look at whether the page exists, where
// it hangs and how it closes.
const char* kBuyHart =
    R"({"format":1,"kind":"template","name":"BuyHartUI","nodes":[{"id":1,"name":"BuyHartUI",
  "comps":[{"id":2,"type":"BuyHartPageController"}]}]})";

// Puts small stand-alone templates of the two pages the start menu opens under the paths
// UI/Setting and UI/BuyHartUI, so a button press in a test loads a real page. They are written in
// SetUp, before any test can press a button.
class StartMenuTest : public MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        writeTemplate("UI/Setting", kSetting);
        writeTemplate("UI/BuyHartUI", kBuyHart);
    }
    std::string hearts() { return start->hartCountLabel->text(); }
    std::string timeLeft() { return start->hartCountTimeLabel->text(); }
};

TEST_F(StartMenuTest, ChangeSecToMinClampsToTheRefillPeriod) {
    struct Case {
        int s;
        const char* text;
    };
    // 245 is 4 × 60 + 5, hence "04:05". 299 is the last value below the 300 s period; 600 is cut
    // down to 300 and -5 is raised to 0.
    for (Case c :
         {Case{245, "04:05"}, Case{59, "00:59"}, Case{299, "04:59"}, Case{600, "05:00"}, Case{-5, "00:00"}})
        EXPECT_EQ(StartMenuController::ChangeSecToMin(c.s), c.text) << c.s;
}

TEST_F(StartMenuTest, HeartsLabel) {
    // The remaining time is asked of the host, so one must be installed for the answer given below
    // to be used.
    installHost();
    buildMenu();
    frame();
    GlobalInf::gameLevel = 2;
    // Five hearts is the full count, where the time gives way to "MAX".
    GlobalInf::hartCount = 5;
    start->ResetHartLabel();
    EXPECT_EQ(hearts(), "5/5");
    EXPECT_EQ(timeLeft(), "MAX");
    GlobalInf::hartCount = 3;
    // The host answers with the seconds already gone, here 55. The label shows what is left of the
    // 300 s period: 300 - 55 = 245, or "04:05".
    host.answers["GetRemainHartTime"] = int32_t{300 - 245};
    start->ResetHartLabel();
    EXPECT_EQ(hearts(), "3/5");
    EXPECT_EQ(timeLeft(), "04:05");
}

TEST_F(StartMenuTest, PlayWithAndWithoutHearts) {
    buildMenu();
    frame();
    // Without hearts Play must not start the game but open the page that sells them.
    GlobalInf::hartCount = 0;
    start->OnClickPlayBtn(nullptr);
    frame();
    // Fatal on purpose, because the next line reads through the instance.
    ASSERT_TRUE(BuyHartPageController::instance);
    // The page hangs beside the start menu's object and not below it, so hiding that object would
    // not hide the page.
    EXPECT_EQ(BuyHartPageController::instance->node()->parent(), start->startMenuObj->parent());
    EXPECT_EQ(stack->curState, MENUUISTATE::BUYHARTPAGE);
    // The top line's buttons move while this page is open. Their places are fractions of the
    // screen ratio, so the expected values are scaled in the same way.
    const float srw = GlobalDefine::screenRatioWidth;
    EXPECT_NEAR(topLine->cashBtn->node()->localPos().x, 0.15f * srw, 1e-3f);
    EXPECT_NEAR(topLine->goldBtn->node()->localPos().x, 0.36f * srw, 1e-3f);
    pressBack();
    EXPECT_FALSE(BuyHartPageController::instance);
    EXPECT_EQ(stack->curState, MENUUISTATE::MAINPAGE);

    // One heart is enough to go on to the next scene, and the press itself leaves the count at 1.
    GlobalInf::hartCount = 1;
    start->OnClickPlayBtn(nullptr);
    EXPECT_EQ(GlobalInf::nextSence, "Trivanes");
    EXPECT_EQ(GlobalInf::hartCount, 1);
}

TEST_F(StartMenuTest, MissingPageOpensNothingAndPushesNothing) {
    // Both steps are needed: without roots no template can be read from disk, and the cleared
    // cache keeps one loaded earlier from being used in its place.
    eng::res().setRoots({});
    eng::res().clearCache();
    buildMenu();
    frame();
    GlobalInf::hartCount = 0;
    // Neither press may change the page stack or hide the start menu when its template cannot be
    // loaded.
    start->OnClickPlayBtn(nullptr);
    start->OnClickSettingBtn(nullptr);
    EXPECT_EQ(stack->curState, MENUUISTATE::MAINPAGE);
    EXPECT_TRUE(start->startMenuObj->isActive()) << "never an empty screen";
}

TEST_F(StartMenuTest, DailyBonusWithoutHostShowsTheLabelTwoSecondsAfterTheLastPress) {
    buildMenu();
    frame();
    // The second press at 1.5 s starts the two seconds again, so the label is due to go at 3.5 s.
    // It is still there at 3.4 s and gone at 3.6 s; without the restart it would have gone at 2.0
    // s.
    start->OnClickDailyBonusBtn(nullptr);
    EXPECT_TRUE(start->dailyBounseDisableObj->isActive());
    runFor(1.5);
    start->OnClickDailyBonusBtn(nullptr);
    runFor(1.9);  // 3.4 s
    EXPECT_TRUE(start->dailyBounseDisableObj->isActive());
    runFor(0.2);
    EXPECT_FALSE(start->dailyBounseDisableObj->isActive());
}

TEST_F(StartMenuTest, OfferEndingHidesTheSaleGroup) {
    // Started before the menu is built, so the sale group is already showing on the first frame.
    Platform::startTimeLimitedOffer();
    buildMenu();
    frame();
    EXPECT_TRUE(start->saleRoot->isActive());
    Platform::completeCurrentTimeLimitedOffer();
    // The sale group is checked after a second of running, which gives the menu time to notice
    // that the offer is over.
    runFor(1.0);
    EXPECT_FALSE(start->saleRoot->isActive());
}

TEST_F(StartMenuTest, Badges) {
    // The loop goes over addresses of the Ref fields, so that the assignment fills the menu's own
    // fields and not copies of them.
    buildMenu([&] {
        for (auto* r : {&start->storeBtnSignal, &start->storeBtnNewSignal, &start->characterBtnSignal,
                        &start->moreGamesBtnSignal})
            *r = make("badge", start->startMenuObj.get());
    });
    frame();
    struct Case {
        bool up, fresh;
        int moreGames, bonus;
        bool showUp, showNew, showMore, showBonus;
    };
    // In the first row both store flags are set and just the first badge shows: it takes
    // precedence over the "new" one. For the other two badges a saved 0 shows the badge and a
    // saved 1 hides it, each independently of the other.
    for (Case c :
         {Case{true, true, 0, 0, true, false, true, true}, Case{false, true, 1, 1, false, true, false, false},
          Case{false, false, 0, 1, false, false, true, false}}) {
        // The flags of two different tabs are used, as one tab's flag is enough to light the
        // store's badge.
        root->carBtnSignal = c.up;
        root->machineGunBtnNewSignal = c.fresh;
        store->setInt("ClickMoreGames", c.moreGames);
        store->setInt("ClickDailyBonuseFlag", c.bonus);
        start->CheckSignal();
        EXPECT_EQ(start->storeBtnSignal->isActive(), c.showUp);
        EXPECT_EQ(start->storeBtnNewSignal->isActive(), c.showNew);
        EXPECT_EQ(start->moreGamesBtnSignal->isActive(), c.showMore);
        EXPECT_EQ(start->dailyBonuseSignal->isActive(), c.showBonus);
    }
    // A damaged saved value reads as its default: the badge shows.
    store->setString("ClickMoreGames", "x");
    start->CheckSignal();
    EXPECT_TRUE(start->moreGamesBtnSignal->isActive());
    // The press saves 1 over the damaged value and hides the badge at once, with no further
    // CheckSignal.
    start->OnClickMoreGameBtn(nullptr);
    EXPECT_EQ(store->getInt("ClickMoreGames"), 1);
    EXPECT_FALSE(start->moreGamesBtnSignal->isActive());
}

// Opens the settings through the start menu's button, so the page stack and the hiding of the
// start menu take part in each test. The page is reached through SettingController::instance,
// which is set while the page is open.
class SettingsTest : public StartMenuTest {
  protected:
    // An ASSERT cannot be used in a function that returns a value, so a missing page is reported
    // and null is returned. The pointer is plain and must not be used after the page has closed.
    SettingController* open() {
        start->OnClickSettingBtn(nullptr);
        SettingController* s = SettingController::instance.get();
        EXPECT_TRUE(s);
        return s;
    }
    // The path starts at the settings page's root. A path that finds no node counts as not shown.
    bool shown(const char* n) {
        eng::Node* x = SettingController::instance->node()->findPath(n);
        return x && x->isActive();
    }
};

TEST_F(SettingsTest, FirstFrameShowsTheSoundPageWithTheMarks) {
    buildMenu();
    frame();
    // Music is off while the other two are on, so a mark that follows the wrong flag shows up.
    GlobalInf::soundFlag = true;
    GlobalInf::musicFlag = false;
    GlobalInf::notificationFlag = true;
    SettingController* s = open();
    // These three checks come before the next frame: the click itself pushes the page and hides
    // the start menu, while the page's own start is still to come.
    EXPECT_FALSE(s->startFlag);
    EXPECT_EQ(stack->curState, MENUUISTATE::SETTINGPAGE);
    EXPECT_FALSE(start->startMenuObj->isActive());
    frame();
    EXPECT_TRUE(shown("audio"));
    EXPECT_FALSE(shown("driving"));
    EXPECT_FALSE(shown("credits"));
    EXPECT_TRUE(shown("audio/soundMark"));
    EXPECT_FALSE(shown("audio/musicMark"));
    EXPECT_TRUE(shown("audio/notifiMark"));
}

TEST_F(SettingsTest, SwitchesAndSteeringAreSaved) {
    buildMenu();
    frame();
    GlobalInf::soundFlag = GlobalInf::musicFlag = true;
    GlobalInf::notificationFlag = true;
    SettingController* s = open();
    frame();
    s->OnClickSoundBtn(nullptr);
    s->OnClickMusicBtn(nullptr);
    // The default of -1 tells a volume saved as 0 apart from one that was never saved.
    EXPECT_FLOAT_EQ(store->getFloat("SoundVolume", -1.f), 0.f);
    EXPECT_FLOAT_EQ(store->getFloat("MusicVolume", -1.f), 0.f);
    EXPECT_FALSE(shown("audio/soundMark"));
    // A second press on each switch brings the volume back to 1, so a switch saves either 0 or 1.
    s->OnClickSoundBtn(nullptr);
    s->OnClickMusicBtn(nullptr);
    EXPECT_FLOAT_EQ(store->getFloat("SoundVolume", -1.f), 1.f);
    EXPECT_FLOAT_EQ(store->getFloat("MusicVolume", -1.f), 1.f);
    s->OnClickNotificationBtn(nullptr);
    EXPECT_FALSE(GlobalInf::notificationFlag);
    EXPECT_FALSE(shown("audio/notifiMark"));

    // Gravity steering is saved as 1 and the handle as 0; the matching picture is shown on the
    // driving sub-page.
    s->OnClickGravityBtn(nullptr);
    EXPECT_EQ(store->getInt("controlType"), 1);
    EXPECT_EQ(GlobalInf::carCtrlType, CARCTRLTYPE::GRAVITY);
    EXPECT_TRUE(shown("driving/gravityPic"));
    s->OnClickHandleBtn(nullptr);
    EXPECT_EQ(store->getInt("controlType"), 0);
    EXPECT_TRUE(shown("driving/handlePic"));
    // After a restart the steering read back is the one chosen.
    StoreDateController::initFlag = false;
    // The steering is set to the opposite of the saved 0, so BUTTON can come from nowhere but
    // InitDate. Clearing initFlag just before lets InitDate read the store again.
    GlobalInf::carCtrlType = CARCTRLTYPE::GRAVITY;
    StoreDateController::InitDate();
    EXPECT_EQ(GlobalInf::carCtrlType, CARCTRLTYPE::BUTTON);
}

TEST_F(SettingsTest, ClosingInTheMenuAndWithNoStack) {
    // With no offer running, closing the settings must bring back the start menu but leave the
    // sale group hidden.
    Platform::limitedTimeOfferFlag = false;
    buildMenu();
    frame();
    open();
    frame();
    pressBack();
    EXPECT_FALSE(SettingController::instance);
    EXPECT_EQ(stack->curState, MENUUISTATE::MAINPAGE);
    EXPECT_TRUE(start->startMenuObj->isActive());
    EXPECT_TRUE(start->startBackGroundObj->isActive());
    EXPECT_FALSE(start->saleRoot->isActive());
    // Closing removes the page's node from the world; it is not kept hidden for the next opening.
    EXPECT_EQ(w().findNode("Setting"), nullptr);

    // With neither page stack the page only goes.
    SettingController* s = open();
    frame();
    // The stack is destroyed while the settings are open, so the back button has nothing to pop.
    // The page still removes itself, but nothing brings the start menu back, which is why it stays
    // hidden.
    w().destroyNow(stack->node());
    s->OnClickBackBtn(nullptr);
    frame();
    EXPECT_EQ(w().findNode("Setting"), nullptr);
    EXPECT_FALSE(start->startMenuObj->isActive());
}

}  // namespace
}  // namespace city::test
