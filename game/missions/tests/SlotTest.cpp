// The slot mission: the cash test and the charge of a spin, the payout, inputs ignored while spinning, one
// charge for two lever pulls, no spin after leaving, the touch ray on the machine, and the exit.
#include "engine/input/Input.h"
#include "game/foundation/GlobalInf.h"
#include "game/gameui/SlotController.h"
#include "game/gameui/SlotUIController.h"
#include "game/menu/RechargeController.h"
#include "game/menu/TopLineController.h"
#include "game/missions/SlotModeController.h"
#include "game/missions/tests/ArenaFixture.h"

namespace city::test {
namespace {

// Plays the slot mission on a machine whose reels never have to turn: a test starts a spin through
// the mode, and stop() then supplies the outcome and raises playDone, which makes the mode pay.
// Money moves through the static GlobalInf::cash, which SetUp sets to 1000 before it calls Reset,
// so every test begins inside the mission. playingFlag is the lock between the two halves: while
// it is set the mode ignores input, so a test must call stop() or clear the flag before the next
// spin.
class SlotTest : public ArenaTest {
  protected:
    void SetUp() override {
        ArenaTest::SetUp();
        bar = make<TopLineController>("TopLine");
        bar->node()->setOwnActive(false);
        hud->rootContainner = world().create("Root", hud->node());
        machine = make<SlotController>("Machine");
        // The node names matter: OnMachineTouched picks its action by these same strings.
        for (auto [ref, name] : {std::pair{&machine->betOneBtn, "betOneBtn"},
                                 {&machine->betFiveBtn, "betFiveBtn"},
                                 {&machine->betTenBtn, "betTenBtn"},
                                 {&machine->cashOutBtn, "cashOutBtn"},
                                 {&machine->moreGameBtn, "moreGameBtn"},
                                 {&machine->slotBar, "slotBar"}})
            *ref = world().create(name, machine->node());
        machine->slotActiveObj = world().create("Label");
        mode = make<SlotModeController>("Slot");
        // Bets by row: SetBetLine(0) stakes 10, row 1 stakes 50 and row 2 stakes 100. The list
        // below it holds the multiplier for each winning pattern, indexed by winIndex.
        mode->betPriseArray = {10, 50, 100};
        mode->winPriseArray = {40.f, 20.f, 10.f, 5.f, 2.5f, 1.5f, 1.33f, 1.2f, 1.1f};
        mode->slot = machine;
        gc->slotMode = mode;
        gc->normalMode = make<GameModeController>("Free");
        current(mode);
        frame();
        GlobalInf::cash = 1000;
        mode->Reset(0);
    }
    /// The reels stop with the outcome (-1: a loss).
    void stop(int outcome) {
        machine->playingFlag = false;
        machine->winFlag = outcome >= 0;
        machine->winIndex = outcome;
        machine->playDone.raise();
    }

    TopLineController* bar = nullptr;
    SlotController* machine = nullptr;
    SlotModeController* mode = nullptr;
};

// Cash equal to the bet is enough: 10 - 10 leaves 0. With 9 nothing is taken, and chargeShowType
// turns to SLOT to mark where the shortage arose.
TEST_F(SlotTest, ASpinNeedsTheBetInCashAndNoRechargePageOpen) {
    struct Case {
        const char* what;
        int cash;
        bool pageOpen;
        bool spins;
        int cashAfter;
    } cases[] = {{"exactly the bet", 10, false, true, 0},
                 {"one short", 9, false, false, 9},
                 {"enough, a recharge page open", 100, true, false, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case leaves the reels spinning, and a set flag would block the next case for
        // the wrong reason.
        machine->playingFlag = false;
        GlobalInf::cash = c.cash;
        GlobalInf::chargeShowType = CHARGESHOWTYPE::DIRECT;
        bar->rechargeCashObj = c.pageOpen ? make<RechargeController>("CashPage") : nullptr;
        mode->SetBetLine(0);
        mode->PlaySLot();
        EXPECT_EQ(machine->playingFlag, c.spins);
        EXPECT_EQ(GlobalInf::cash, c.cashAfter);
        EXPECT_EQ(GlobalInf::chargeShowType == CHARGESHOWTYPE::SLOT, c.cash < 10);
    }
    ASSERT_FALSE(host.calls.empty());
    EXPECT_GE(host.count("internalSaveCashAmounts"), 1) << "the spent cash is saved at once";
}

// Row 1 with pattern 5 pays 50 × 1.5 = 75, and with pattern 6 50 × 1.33 = 66.5, cut to 66. That
// last win leaves 1000 - 50 + 66 = 1016 in cash.
TEST_F(SlotTest, AWinPaysTheBetTimesThePatternsMultiplierTruncated) {
    struct Case {
        int row, outcome, win;
    } cases[] = {{1, 5, 75}, {2, 0, 4000}, {1, 6, 66}, {1, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        GlobalInf::cash = 1000;
        // These two totals run on from case to case, so the test compares differences.
        // totalCashEarned grows by the full win, currentIncomeVal by the win less the bet.
        const int earned = GlobalInf::totalCashEarned;
        const int income = mode->currentIncomeVal;
        mode->SetBetLine(c.row);
        mode->PlaySLot();
        stop(c.outcome);
        EXPECT_EQ(GlobalInf::cash, 1000 - mode->betPrise + c.win);
        EXPECT_EQ(GlobalInf::totalCashEarned - earned, c.win);
        EXPECT_EQ(mode->currentIncomeVal - income, c.win - mode->betPrise);
    }
}

TEST_F(SlotTest, WhileTheReelsSpinNoInputActs) {
    mode->PlaySLot();
    ASSERT_TRUE(machine->playingFlag);
    const int cash = GlobalInf::cash;
    mode->OnClickBetBtn3(nullptr);
    mode->OnClickPlayBtn(nullptr);
    for (const char* n : {"betTenBtn", "slotBar", "cashOutBtn", "moreGameBtn"}) mode->OnMachineTouched(n);
    mode->OnClickSlotBackBtn(nullptr);
    // A lever pull acts with a delay, so the test waits before it reads the cash.
    advance(0.3f);
    EXPECT_EQ(mode->betPrise, 10);
    EXPECT_EQ(GlobalInf::cash, cash);
    EXPECT_EQ(gc->curMode.get(), mode) << "no way out while spinning";
}

// The lever starts its spin later than 0.1 s after the pull. The second pull therefore falls into
// the wait of the first, and the cash-out comes before the spin it has to cancel.
TEST_F(SlotTest, TwoLeverPullsChargeOnceAndAPullBeforeLeavingChargesNothing) {
    mode->OnMachineTouched("slotBar");
    advance(0.1f);
    mode->OnMachineTouched("slotBar");
    advance(0.3f);
    EXPECT_EQ(GlobalInf::cash, 990) << "one charge, one spin";
    stop(-1);
    mode->OnMachineTouched("slotBar");
    advance(0.1f);
    mode->OnMachineTouched("cashOutBtn");
    advance(0.3f);
    EXPECT_EQ(GlobalInf::cash, 990);
    EXPECT_FALSE(machine->playingFlag);
}

// If the second visit bound playDone again on top of the first, the win of 11 would be paid twice:
// 100 - 10 + 22 = 112 where 101 is right.
TEST_F(SlotTest, TwoVisitsToOneMachinePayAWinOnce) {
    mode->Exit();
    frame();
    current(mode);
    mode->Reset(0);
    GlobalInf::cash = 100;
    mode->PlaySLot();
    stop(8);  // 10 × 1.1
    EXPECT_EQ(GlobalInf::cash, 101);
}

TEST_F(SlotTest, ATouchActsOnlyWhenItBeginsOnAMachineObject) {
    // Selects the third bet, 100, so that the tries below have a value other than the starting 10
    // to disturb.
    mode->OnMachineTouched("betTenBtn");
    EXPECT_EQ(mode->betPrise, 100);
    mode->OnMachineTouched("somethingElse");
    EXPECT_EQ(mode->betPrise, 100);
    // A touch that has moved on reaches no ray.
    auto* in = engine->get<eng::Input>();
    eng::Touch t;
    t.phase = eng::TouchPhase::Moved;
    in->overrideTouches({t});
    mode->MyUpdate();
    EXPECT_EQ(mode->betPrise, 100);
}

// The first two checks confirm what Reset changed, the label hidden and the top bar shown, so that
// the reversal after Exit is a real change.
TEST_F(SlotTest, ExitShowsEverythingAgainAndPutsTheMachineBack) {
    EXPECT_FALSE(machine->slotActiveObj->ownActive());
    EXPECT_TRUE(bar->node()->ownActive());
    mode->Exit();
    EXPECT_FALSE(bar->node()->ownActive());
    EXPECT_FALSE(mode->slotUIController);
    machine->playDone.raise();  // the machine's event no longer reaches the mode
    EXPECT_EQ(GlobalInf::cash, 1000);
}

}  // namespace
}  // namespace city::test
