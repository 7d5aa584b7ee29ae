// The daily bonus page (paying a due day once, the marks, back) and the daily task page (lines by kind,
// claims, damaged kinds and targets).
#include <gtest/gtest.h>

#include "engine/ui/PushButton.h"
#include "engine/ui/SpriteWidget.h"
#include "game/foundation/GlobalInf.h"
#include "game/menu/DailyBonusController.h"
#include "game/menu/DailyTaskItem.h"
#include "game/menu/tests/MenuFixture.h"

namespace city::test {
namespace {

// Seven day cards, each with a "today" and a "claimed" mark (nodes 10.. and 40..).
std::string bonusPage() {
    // Marks are referenced by node id, because the controller holds nodes for them: today marks
    // are nodes 10 to 22 and claimed marks 40 to 52, in steps of two, with the sprite at the odd
    // id after each. The back button instead refers to component 4. Each added child starts with a
    // comma, as it follows the back node in the list.
    std::string today, claimed, children;
    for (int d = 0; d < 7; ++d) {
        const std::string sep = d ? "," : "";
        const int t = 10 + 2 * d, c = 40 + 2 * d;
        today += sep + "{\"ref\":" + std::to_string(t) + "}";
        claimed += sep + "{\"ref\":" + std::to_string(c) + "}";
        for (auto [id, name] : {std::pair{t, "today"}, std::pair{c, "claimed"}})
            children += ",{\"id\":" + std::to_string(id) + ",\"name\":\"" + name + std::to_string(d) +
                        "\",\"comps\":[{\"id\":" + std::to_string(id + 1) + ",\"type\":\"SpriteWidget\"}]}";
    }
    return R"({"format":1,"kind":"template","name":"DailyBounseUI","nodes":[{"id":1,"name":"DailyBounseUI",
      "comps":[{"id":2,"type":"DailyBonusController","f":{"todayLabel":[)" +
           today + R"(],"claimedLabel":[)" + claimed + R"(],"backBtn":{"ref":4}}}],
      "children":[{"id":3,"name":"back","comps":[{"id":4,"type":"TapListener"}]})" +
           children + "]}]}";
}

class DailyBonusTest : public MenuTest {
  protected:
    // The host's answers are set before it is installed and the menu built, so the first query
    // already sees them. The server time is a whole number of days in seconds. The page pointer is
    // null if the page did not open, so tests assert it first.
    void open(int hostDay) {
        writeTemplate("UI/DailyBounseUI", bonusPage());
        host.answers["internalGetServerTime"] = int64_t{86400 * 400};
        host.answers["internalGetDailyBonusDay"] = hostDay;
        installHost();
        buildMenu();
        frame();
        // The balances are set after the menu has started and just before the page opens, so any
        // difference from 10 is what the page paid.
        GlobalInf::cash = 10;
        GlobalInf::gold = 10;
        start->OnClickDailyBonusBtn(nullptr);
        frame();
        page = DailyBonusController::instance.get();
    }
    // Reads the mark's own flag and ignores its parents, so a hidden page would not make every
    // mark look hidden. The day must be 0 to 6.
    bool shown(const std::vector<eng::Ref<eng::Node>>& marks, int d) {
        return marks[static_cast<size_t>(d)]->ownActive();
    }
    DailyBonusController* page = nullptr;
};

// Days count from 0, so day 6 is the last card. It pays 5 gold, taking 10 to 15, and the host and
// the store are both told the new day.
TEST_F(DailyBonusTest, DaySixPaysGoldMarksThePastAndShowsTodayLater) {
    open(6);
    ASSERT_TRUE(page);
    EXPECT_EQ(GlobalInf::gold, 15);
    EXPECT_EQ(GlobalInf::totalGoldEarned, 5);
    EXPECT_EQ(GlobalInf::cash, 10);
    EXPECT_EQ(store->getInt("dailyBounseDay"), 6);
    EXPECT_EQ(store->getInt("ClickDailyBonuseFlag"), 1);
    EXPECT_EQ(host.count("internalSetDailyBonusDay"), 1);
    EXPECT_EQ(stack->curState, MENUUISTATE::DAILYBOUNSEPAGE);
    // Only the days before today carry the claimed mark at first. Today's own mark is still hidden
    // and appears within the next half second.
    for (int d = 0; d < 7; ++d) EXPECT_EQ(shown(page->claimedLabel, d), d < 6) << d;
    EXPECT_FALSE(shown(page->todayLabel, 6));
    runFor(0.5);
    EXPECT_TRUE(shown(page->todayLabel, 6));

    // Back is pressed twice in the same frame, before the page is gone. The second press must do
    // nothing, or it would pop a state that belongs to another page.
    page->OnClickBackBtn(nullptr);
    page->OnClickBackBtn(nullptr);
    frame();
    EXPECT_EQ(stack->curState, MENUUISTATE::MAINPAGE);
    EXPECT_EQ(stack->preState.Count, 0) << "popped once";
    EXPECT_FALSE(DailyBonusController::instance);
    EXPECT_TRUE(start->startMenuObj->isActive());
    EXPECT_EQ(host.count("internalHideFeatureView"), 1);
}

// The amounts are the balances expected after opening, counted from the 10 of each that open()
// sets, not the reward itself.
struct DayCase {
    int hostDay;
    int cash, gold;
};

class DailyBonusDayTest : public DailyBonusTest, public ::testing::WithParamInterface<DayCase> {};

TEST_P(DailyBonusDayTest, PaysTheDueDayOnly) {
    const DayCase c = GetParam();
    // Saved before the page opens, so the page has a last day to fall back on when the host
    // reports none due.
    store->setInt("dailyBounseDay", 3);
    open(c.hostDay);
    ASSERT_TRUE(page);
    EXPECT_EQ(GlobalInf::cash, c.cash);
    EXPECT_EQ(GlobalInf::gold, c.gold);
    // Both balances still at 10 mean that nothing was paid. The page then shows the saved day 3
    // and must not report a day to the host.
    if (c.cash == 10 && c.gold == 10) {
        EXPECT_EQ(store->getInt("dailyBounseDay"), 3) << "nothing due: the saved day is shown";
        EXPECT_TRUE(shown(page->todayLabel, 3));
        EXPECT_EQ(host.count("internalSetDailyBonusDay"), 0);
    }
}

// Day 0 pays 200 cash (10 to 210) and day 1 pays 2 gold (10 to 12). Days -1 and 9 lie outside the
// seven cards and must pay nothing.
INSTANTIATE_TEST_SUITE_P(Days, DailyBonusDayTest,
                         ::testing::Values(DayCase{0, 210, 10}, DayCase{1, 10, 12}, DayCase{-1, 10, 10},
                                           DayCase{9, 10, 10}));

class DailyTaskTest : public MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        // The lines and targets are filled in while the menu is being built, so they are complete
        // before the first frame.
        buildMenu([&] {
            tasks = start->dailyTaskPage.get();
            for (int i = 0; i < 3; ++i) {
                eng::Node* n = make("line" + std::to_string(i), tasks->node());
                auto* line = n->add<DailyTaskItem>();
                line->lineSprite = make("bar", n)->add<eng::SpriteWidget>();
                line->titleLabel = label("title", n);
                line->valLabel = label("val", n);
                eng::Node* b = make("claim", n);
                line->claimBtn = b->add<eng::PushButton>();
                line->claimBtnListener = b->add<eng::TapListener>();
                line->btnLabel = label("btnLabel", b);
                tasks->item.push_back(line);
            }
            // Each table belongs to one line of the page and is indexed by task kind, 0 to 8. Kind
            // 3 on the second line therefore has the target at position 3 of the second table, 12.
            tasks->dailyTaskCompleteNum0 = {2, 1, 10, 5, 1, 10, 3, 1, 1};
            tasks->dailyTaskCompleteNum1 = {5, 3, 25, 12, 3, 3, 6, 3, 2};
            tasks->dailyTaskCompleteNum2 = {10, 5, 50, 25, 6, 40, 10, 5, 10};
        });
        frame();
    }
    DailyTaskItem* line(int i) { return tasks->item[static_cast<size_t>(i)].get(); }
    DailyTaskController* tasks = nullptr;
};

TEST_F(DailyTaskTest, LinesByKindAndTheClaim) {
    // The lines get kinds 5, 3 and 8, with targets 10, 12 and 10. Only the third is reached, with
    // 12 upgrades against 10, so it alone raises the signal. Its label stops at "10/10" and its
    // bar at full.
    GlobalInf::dailyTaskIndex = {5, 3, 8};
    GlobalInf::dailyTaskCompleteIndex = {0, 0, 0};
    GlobalInf::dailyPlayTime = 150;
    GlobalInf::dailyKillGangstarNum = 2;
    GlobalInf::dailyUpgradeItemNum = 12;
    GlobalInf::cash = 0;
    GlobalInf::gold = 0;
    EXPECT_TRUE(tasks->CheckDailySignal());
    EXPECT_EQ(line(0)->titleLabel->text(), "Spend time");
    EXPECT_EQ(line(1)->valLabel->text(), "2/12");
    EXPECT_FALSE(line(0)->claimBtn->isEnabled());
    EXPECT_EQ(line(2)->valLabel->text(), "10/10");
    EXPECT_FLOAT_EQ(line(2)->lineSprite->fill(), 1.f);
    EXPECT_TRUE(line(2)->claimBtn->isEnabled());
    EXPECT_EQ(line(2)->btnLabel->text(), "claim");

    // The second click finds the task already marked as claimed and adds nothing. The store then
    // holds one mark per line, each followed by a bar.
    tasks->OnClickClaim3Btn(nullptr);
    tasks->OnClickClaim3Btn(nullptr);
    EXPECT_EQ(GlobalInf::gold, 5) << "paid once";
    EXPECT_EQ(store->getString("DailyTaskCompleteNum"), "0|0|1|");
    EXPECT_EQ(GlobalInf::totalGoldEarned, 0) << "earned totals unchanged";
    // The only finished task is now claimed, so no signal is left.
    EXPECT_FALSE(tasks->CheckDailySignal());
    EXPECT_EQ(line(2)->btnLabel->text(), "completed");
    EXPECT_EQ(line(2)->valLabel->text(), "10/10");

    GlobalInf::dailyTaskIndex = {5, 3, 8};
    GlobalInf::dailyPlayTime = 150;
    // With the target lowered to 3, a play time of 150 counts as 2 whole units, which gives "2/3"
    // and a fill of about 0.667.
    tasks->dailyTaskCompleteNum0[5] = 3;
    tasks->InitDailyTask();
    EXPECT_EQ(line(0)->valLabel->text(), "2/3");
    EXPECT_NEAR(line(0)->lineSprite->fill(), 0.667f, 1e-3f);
}

TEST_F(DailyTaskTest, DamagedKindsAndTargetsNeverIndexOut) {
    // Kinds 12 and -1 lie outside the nine-entry tables. Their lines must stay untitled, empty and
    // unclaimable. Kind 0 is valid, but its target on the third line is set to 0, so the fill must
    // come out as 1 rather than from a division by zero.
    GlobalInf::dailyTaskIndex = {12, -1, 0};
    GlobalInf::dailyTaskCompleteIndex = {0, 0, 0};
    tasks->dailyTaskCompleteNum2[0] = 0;
    EXPECT_TRUE(tasks->CheckDailySignal()) << "a target of 0 counts as reached";
    EXPECT_EQ(line(0)->titleLabel->text(), "");
    EXPECT_FLOAT_EQ(line(0)->lineSprite->fill(), 0.f);
    EXPECT_FALSE(line(0)->claimBtn->isEnabled());
    EXPECT_FALSE(line(1)->claimBtn->isEnabled());
    EXPECT_FLOAT_EQ(line(2)->lineSprite->fill(), 1.f);

    // Each field is repaired on its own: 12 is out of range and "x" is no number, so both become
    // 0, while the valid 3 is kept. Text with no usable fields gives three unclaimed lines.
    store->setString("DailyTaskIndex", "12|x|3|");
    store->setString("DailyTaskCompleteNum", "garbage");
    StoreDateController::ResumeDailyTask();
    EXPECT_EQ(GlobalInf::dailyTaskIndex, (std::vector<int>{0, 0, 3}));
    EXPECT_EQ(GlobalInf::dailyTaskCompleteIndex, (std::vector<int>{0, 0, 0}));
}

TEST_F(DailyTaskTest, BackClosesAfterItsScaleAndPops) {
    // The state is pushed first so that back has something to pop.
    stack->ChangeMenuUIState(MENUUISTATE::DAILYTASKPAGE);
    tasks->node()->setOwnActive(true);
    tasks->OnClickBackBtn(nullptr);
    // The stack changes at once, but the page stays active while it scales down. It is still there
    // after 0.5 s and gone by 0.7 s, so code must not take an active page to mean that its state
    // is current.
    EXPECT_EQ(stack->curState, MENUUISTATE::MAINPAGE);
    runFor(0.5);
    EXPECT_TRUE(tasks->node()->ownActive());
    runFor(0.2);
    EXPECT_FALSE(tasks->node()->ownActive());
}

}  // namespace
}  // namespace city::test
