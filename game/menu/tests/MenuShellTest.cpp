// The menu root and its page stack: the back key's guards and one handler per page state, the quit dialog,
// the first frame's choice of a store tab, the stats copied at start-up and the day roll-over.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/menu/tests/MenuFixture.h"

namespace city::test {
namespace {

// Records which handler the dispatcher called.
class RecordingBackBtnCtl final : public MenuSenceBackBtnCtl {
  public:
    // Holds handler names in call order. The overrides do not call the base, so no page closes and
    // curState stays as the test set it.
    std::vector<std::string> calls;
    void MainPageBack() override { calls.push_back("MainPageBack"); }
    void SettingPageBack() override { calls.push_back("SettingPageBack"); }
    void DailyBounsePageBack() override { calls.push_back("DailyBounsePageBack"); }
    void CharacterPageBack() override { calls.push_back("CharacterPageBack"); }
    void AchievementPageBack() override { calls.push_back("AchievementPageBack"); }
    void CollectingPageBack() override { calls.push_back("CollectingPageBack"); }
    void PacksPageBack() override { calls.push_back("PacksPageBack"); }
    void HandGunPageBack() override { calls.push_back("HandGunPageBack"); }
    void MachineGunPageBack() override { calls.push_back("MachineGunPageBack"); }
    void VechiclesPageBack() override { calls.push_back("VechiclesPageBack"); }
    void ItemsPageBack() override { calls.push_back("ItemsPageBack"); }
    void BuyCashPageBack() override { calls.push_back("BuyCashPageBack"); }
    void BuyGoldPageBack() override { calls.push_back("BuyGoldPageBack"); }
    void SalePageBack() override { calls.push_back("SalePageBack"); }
    void ExitPageBack() override { calls.push_back("ExitPageBack"); }
    void ClaimPageBack() override { calls.push_back("ClaimPageBack"); }
    void DailyTaskPageBack() override { calls.push_back("DailyTaskPageBack"); }
    void BuyHartPageBack() override { calls.push_back("BuyHartPageBack"); }
    void ADPageBack() override { calls.push_back("ADPageBack"); }
};

using S = MENUUISTATE;

// Sets curState directly, without any history, and compares the whole call list, so a second
// handler running after the right one fails too.
TEST_F(MenuTest, EachStateCallsExactlyItsHandler) {
    const std::vector<std::pair<S, const char*>> table = {{S::MAINPAGE, "MainPageBack"},
                                                          {S::SETTINGPAGE, "SettingPageBack"},
                                                          {S::DAILYBOUNSEPAGE, "DailyBounsePageBack"},
                                                          {S::CHARACTERPAGE, "CharacterPageBack"},
                                                          {S::ACHIEVEMENTPAGE, "AchievementPageBack"},
                                                          {S::COLLECTINGPAGE, "CollectingPageBack"},
                                                          {S::PACKSPAGE, "PacksPageBack"},
                                                          {S::HANDGUNPAGE, "HandGunPageBack"},
                                                          {S::MACHINEGUNPAGE, "MachineGunPageBack"},
                                                          {S::VECHICLESPAGE, "VechiclesPageBack"},
                                                          {S::ITEMSPAGE, "ItemsPageBack"},
                                                          {S::BUYCASHPAGE, "BuyCashPageBack"},
                                                          {S::BUYGOLDPAGE, "BuyGoldPageBack"},
                                                          {S::SALEPAGE, "SalePageBack"},
                                                          {S::EXITPAGE, "ExitPageBack"},
                                                          {S::CLAIMPAGE, "ClaimPageBack"},
                                                          {S::DAILYTASKPAGE, "DailyTaskPageBack"},
                                                          {S::BUYHARTPAGE, "BuyHartPageBack"}};
    // ADPageBack has no row because no page state leads to it; it is reached through the
    // interstitial guard in front of the dispatch.
    ASSERT_EQ(table.size(), 18u);
    auto* rec = make("Stack", nullptr)->add<RecordingBackBtnCtl>();
    for (auto [state, handler] : table) {
        SCOPED_TRACE(handler);
        rec->calls.clear();
        rec->curState = state;
        rec->OnBackKey();
        EXPECT_EQ(rec->calls, std::vector<std::string>{handler});
    }
}

// The guards are tried from the strongest down, each with a weaker one also active: the tutorial
// beats the interstitial, the interstitial beats the rewarded video, and the video still beats the
// page's own handler.
TEST_F(MenuTest, BackKeyGuards) {
    installHost();
    auto* rec = make("Stack", nullptr)->add<RecordingBackBtnCtl>();
    rec->ChangeMenuUIState(S::SETTINGPAGE);

    GlobalInf::upgradeTutorialFlag = true;
    host.answers["internalIsFullScreenSmallShowing"] = true;
    rec->OnBackKey();
    EXPECT_TRUE(rec->calls.empty()) << "the menu tutorial holds the back key";

    GlobalInf::upgradeTutorialFlag = false;
    GlobalInf::videoAdsFlag = true;
    rec->OnBackKey();
    EXPECT_EQ(rec->calls, std::vector<std::string>{"ADPageBack"}) << "the interstitial goes first";
    EXPECT_EQ(rec->curState, S::SETTINGPAGE);

    // The interstitial is now gone and videoAdsFlag is still set, so the key must be swallowed
    // instead of reaching SettingPageBack.
    rec->calls.clear();
    host.answers["internalIsFullScreenSmallShowing"] = false;
    rec->OnBackKey();
    EXPECT_TRUE(rec->calls.empty()) << "a rewarded video holds the back key";
}

// Two changes are followed by three pops. The third finds no history, and it must leave the state
// at MAINPAGE and the count at 0, not below.
TEST_F(MenuTest, EmptyHistoryPopsToMainPage) {
    auto* s = make("Stack", nullptr)->add<MenuSenceBackBtnCtl>();
    s->ChangeMenuUIState(S::HANDGUNPAGE);
    s->ChangeMenuUIState(S::BUYCASHPAGE);
    s->PopMenuUIState();
    EXPECT_EQ(s->curState, S::HANDGUNPAGE);
    s->PopMenuUIState();
    s->PopMenuUIState();
    EXPECT_EQ(s->curState, S::MAINPAGE);
    EXPECT_EQ(s->preState.Count, 0);
}

// The first press adds EXITPAGE on top of MAINPAGE and the second takes it off, so the history
// must end empty. Closing the dialog also hides the interstitial once.
TEST_F(MenuTest, BackOnTheStartMenuOpensTheQuitDialogAndBackAgainClosesIt) {
    installHost();
    buildMenu();
    frame();
    pressBack();
    EXPECT_EQ(stack->curState, S::EXITPAGE);
    EXPECT_TRUE(exit->node()->isActive());
    host.calls.clear();
    pressBack();
    EXPECT_EQ(stack->curState, S::MAINPAGE);
    EXPECT_EQ(stack->preState.Count, 0);
    EXPECT_FALSE(exit->node()->isActive());
    EXPECT_EQ(host.count("internalHideFullScreenSmall"), 1);
}

TEST_F(MenuTest, HandlersWhosePageIsGoneDoNothing) {
    buildMenu();
    frame();
    // The other pages in the list below are not wired by the fixture; this one is, so its
    // reference is cleared by hand.
    root->getItemPage = nullptr;
    for (S s : {S::SETTINGPAGE, S::DAILYBOUNSEPAGE, S::BUYCASHPAGE, S::BUYGOLDPAGE, S::BUYHARTPAGE,
                S::CLAIMPAGE, S::SALEPAGE}) {
        stack->curState = s;
        stack->OnBackKey();
        // The state must not be popped either: a handler without its page has closed nothing, so
        // the stack would no longer match the screen.
        EXPECT_EQ(stack->curState, s);
    }
    EXPECT_EQ(stack->preState.Count, 0);
}

// With an interstitial ready, the buttons go down to y -200 and the label up to 170; without it
// they sit at -50 and 50. The ready answer stays true throughout, so the second layout has to come
// from the close callback.
TEST_F(MenuTest, QuitDialogLayoutsAndOk) {
    installHost();
    host.answers["internalIsFulScreenSmallReady"] = true;
    GlobalInf::notificationFlag = true;
    buildMenu();
    frame();
    auto pos = [](const eng::Ref<eng::TapListener>& b) { return b->node()->localPos(); };
    root->OnEnableExitUI();
    EXPECT_EQ(host.count("internalShowFullScreenExitSmall"), 1);
    EXPECT_NEAR(pos(exit->okBtn).x, -170.67f, 0.01f);
    EXPECT_FLOAT_EQ(pos(exit->okBtn).y, -200.f);
    EXPECT_NEAR(pos(exit->cancelBtn).x, 170.67f, 0.01f);
    EXPECT_FLOAT_EQ(exit->topLabel->localPos().y, 170.f);

    // The interstitial closing while the dialog shows lays it out again without it.
    make("Platform", nullptr)->add<Platform>()->onFullScreenSmallClosed("");
    EXPECT_FLOAT_EQ(pos(exit->okBtn).y, -50.f);
    EXPECT_FLOAT_EQ(pos(exit->moreGamesBtn).y, -50.f);
    EXPECT_FLOAT_EQ(exit->topLabel->localPos().y, 50.f);

    host.calls.clear();
    exit->okBtn->onClick.raise(exit->okBtn->node());
    // Exactly two calls in this order: the alarm has to reach the host before the quit ends the
    // game.
    ASSERT_EQ(host.calls.size(), 2u);
    EXPECT_EQ(host.calls[0].first, "setNotificationAlarm");
    EXPECT_EQ(host.calls[1].first, "internalQuitGame");
}

// The flag is used up by the first frame, which opens the store on the vehicle tab. The start
// menu's background goes at once, while its node is checked after the 1.2 seconds given to the
// transition.
TEST_F(MenuTest, FirstFrameWithTheCarFlagOpensTheVehicleTab) {
    GlobalInf::backToCarPageFlag = true;
    buildMenu();
    frame();
    EXPECT_FALSE(GlobalInf::backToCarPageFlag);
    EXPECT_EQ(shop->prePage, S::VECHICLESPAGE);
    EXPECT_FALSE(start->startBackGroundObj->isActive());
    EXPECT_TRUE(shop->node()->isActive());
    EXPECT_FALSE(root->loadEnterFlag);
    runFor(1.2);
    EXPECT_FALSE(start->node()->isActive());
    EXPECT_EQ(stack->curState, S::VECHICLESPAGE);
    // MAINPAGE must be in the history exactly once, so that one back step from the tab returns to
    // the start menu.
    EXPECT_EQ(stack->preState.Count, 1);
    EXPECT_EQ(stack->preState.GetAt(0), S::MAINPAGE);
}

// Checks right after buildMenu() without a frame, so the copies have to be made in the creation
// steps. Car 1 at level 0 gives 45 from its speed list. The remembered index -1 names no car and
// becomes 0, giving 30.
TEST_F(MenuTest, StartUpCopiesTheEquippedStats) {
    ItemCarInfo c0, c1;
    c0.maxSpeedLevelList = {30.f, 31.f, 32.f};
    c1.maxSpeedLevelList = {45.f, 46.f, 47.f};
    for (auto* c : {&c0, &c1}) {
        // The values are the same for both cars, so maxSpeed alone tells which car was copied.
        c->brakeForceLevelList = c->maxSteerAngleLevelList = c->maxSpeedSteerAngleLevelList = {1.f, 1.f, 1.f};
        c->maxHealthLevelList = {100, 100, 100};
    }
    StoreDateController::initFlag = true;  // a later entry: the saved data is in the shared state
    GlobalInf::playerCarIndex = 1;
    GlobalInf::preCarIndex = -1;
    buildMenu([&] { car->itemCarList = {c0, c1}; });
    ASSERT_TRUE(GlobalInf::carInfo && GlobalInf::preCarInfo);
    EXPECT_FLOAT_EQ(GlobalInf::carInfo->maxSpeed, 45.f);
    EXPECT_EQ(GlobalInf::preCarIndex, 0) << "the remembered car always names a car";
    EXPECT_FLOAT_EQ(GlobalInf::preCarInfo->maxSpeed, 30.f);
}

// firstEntry means that the launch wait is still to come, serverTime is in seconds with 0 for no
// answer, savedDay is the day number in the save, and newDay is the expected outcome.
struct DayCase {
    const char* name;
    bool firstEntry;
    int64_t serverTime;
    int savedDay;
    bool newDay;
};

class DayRollOverTest : public MenuTest, public ::testing::WithParamInterface<DayCase> {
  protected:
    // Leaves the save as if a day had been used up: tasks partly done, bonus clicked, all four ad
    // keys at 1 and three gold videos seen. The server answer is set before installHost(), so it
    // is there when Platform::init() runs.
    void prime(const DayCase& c) {
        host.answers["internalGetServerTime"] = c.serverTime;
        installHost();
        store->setInt("LastAutoClickDay", c.savedDay);
        store->setInt("ClickDailyBonuseFlag", 1);
        store->setString("DailyTaskCompleteNum", "1|1|0|");
        for (const char* k : kAds) store->setInt(k, 1);
        store->setInt("GoldVideoCount", 3);
        Platform::hasWaitFakeLoadingOver = !c.firstEntry;
        // Short, so that the tests' 0.6 seconds go past it.
        Platform::lanuchWaitTime = 0.5f;
    }
    // Called just before the release. It clears the four offer flags, so a value left from earlier
    // cannot pass for an offer made by the day test.
    void settle() {
        GlobalInf::adsHandGunBulletFlag = GlobalInf::adsMachineGunBulletFlag = false;
        GlobalInf::adsHealthKitFlag = GlobalInf::adsToolKitFlag = false;
    }
    void expectRolled(const DayCase& c) {
        // A new day resets the tasks and the bonus on any entry, but the ad offers and the gold
        // video count only on the first one.
        const bool offers = c.newDay && c.firstEntry;
        EXPECT_TRUE(GlobalInf::dailyTaskInitFlag);
        // An unchanged day must keep the saved number, even when it is above the server's, as with
        // 20001 against 20000.
        EXPECT_EQ(store->getInt("LastAutoClickDay"), c.newDay ? 20000 : c.savedDay);
        EXPECT_EQ(store->getString("DailyTaskCompleteNum"), c.newDay ? "0|0|0|" : "1|1|0|");
        // The save and the shared list must agree: 1|1|0| is read back as 1, 1, 0.
        EXPECT_EQ(GlobalInf::dailyTaskCompleteIndex,
                  (c.newDay ? std::vector<int>{0, 0, 0} : std::vector<int>{1, 1, 0}));
        EXPECT_EQ(store->getInt("ClickDailyBonuseFlag"), c.newDay ? 0 : 1);
        // The key and the flag run opposite ways: a key reset to 0 goes with an offer flag that is
        // true.
        for (const char* k : kAds) EXPECT_EQ(store->getInt(k), offers ? 0 : 1) << k;
        EXPECT_EQ(GlobalInf::adsHandGunBulletFlag && GlobalInf::adsMachineGunBulletFlag &&
                      GlobalInf::adsHealthKitFlag && GlobalInf::adsToolKitFlag,
                  offers);
        EXPECT_EQ(GlobalInf::goldVideoCount, offers ? 0 : 3);
        EXPECT_EQ(store->getInt("GoldVideoCount"), offers ? 0 : 3);
    }
    static constexpr const char* kAds[] = {"AdsHandGunBullet", "AdsMachineGunBullet", "AdsHealthKit",
                                           "AdsToolKit"};
};

// Five seconds into day 20000: dividing by the 86400 seconds of a day gives 20000 and drops the
// rest.
constexpr int64_t kServer = 86400LL * 20000 + 5;

TEST_P(DayRollOverTest, OnEntry) {
    const DayCase& c = GetParam();
    prime(c);
    buildMenu([&] { settle(); });
    frame();
    // On a first entry the day is decided when the launch wait ends, so one frame must leave it
    // open. A later entry has no wait and is decided by that same frame.
    if (c.firstEntry) {
        EXPECT_FALSE(GlobalInf::dailyTaskInitFlag) << "the day waits for the launch wait";
        runFor(0.6);
        EXPECT_TRUE(Platform::hasWaitFakeLoadingOver);
        EXPECT_EQ(host.count("internalHideFakeLoading"), 1);
    }
    expectRolled(c);
}

// The Daily tasks button pressed before the launch wait has decided the day.
class DayButtonTest : public DayRollOverTest {};

// The button cannot wait for the launch wait, as the task page would show yesterday's progress. It
// runs the day test itself, with the first entry's full result, ad offers included.
TEST_P(DayButtonTest, DuringTheLaunchWaitRunsTheDayTest) {
    const DayCase& c = GetParam();
    prime(c);
    buildMenu([&] { settle(); });
    frame();
    start->OnClickDailyTaskBtn(nullptr);
    expectRolled(c);
    EXPECT_EQ(stack->curState, MENUUISTATE::DAILYTASKPAGE);
    // The launch wait ending later finds the day decided.
    store->setString("DailyTaskCompleteNum", "1|0|0|");
    // The changed progress acts as a marker: a second day test that rolled over again would turn
    // it back into 0|0|0|.
    runFor(0.6);
    EXPECT_EQ(store->getString("DailyTaskCompleteNum"), "1|0|0|");
}

// The same three situations run for first and later entries, followed by two edge cases. In
// DamagedSavedDay, 20000 minus -2147483647 does not fit in an int, so the days cannot be compared
// by an int difference. ServerDayBelowSaved shows that a different day is not enough; it has to be
// a later one.
INSTANTIATE_TEST_SUITE_P(Days, DayRollOverTest,
                         ::testing::Values(DayCase{"FirstEntryNewDay", true, kServer, 19999, true},
                                           DayCase{"LaterEntryNewDay", false, kServer, 19999, true},
                                           DayCase{"FirstEntryNoServer", true, 0, 19999, false},
                                           DayCase{"LaterEntryNoServer", false, 0, 19999, false},
                                           DayCase{"FirstEntrySameDay", true, kServer, 20000, false},
                                           DayCase{"LaterEntrySameDay", false, kServer, 20000, false},
                                           DayCase{"DamagedSavedDay", true, kServer, -2147483647, true},
                                           DayCase{"ServerDayBelowSaved", true, kServer, 20001, false}),
                         [](const auto& info) { return std::string(info.param.name); });
// Both cases are first entries, because only those have a launch wait during which the button can
// be pressed.
INSTANTIATE_TEST_SUITE_P(Days, DayButtonTest,
                         ::testing::Values(DayCase{"NewDay", true, kServer, 19999, true},
                                           DayCase{"SameDay", true, kServer, 20000, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace city::test
