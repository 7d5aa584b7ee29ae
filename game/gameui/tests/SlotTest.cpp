// The slot machine: the weighted draw, the loss fix-ups, pair outcomes, a full spin on the physics step, the
// stop check of the reel speed, and the page's row markers.
#include <set>

#include "engine/core/Rnd.h"
#include "engine/ui/SpriteWidget.h"
#include "game/gameui/SlotController.h"
#include "game/gameui/SlotUIController.h"
#include "game/gameui/tests/HudFixture.h"

namespace city::test {
namespace {

using S = SLOTTYPE;

// Checks the slot machine by scripting the random numbers it draws, then reading back the outcome
// index, the symbols shown and the turn of each reel. The draw tests call ComputeRate or FixLoss
// directly and need no frames, while the spin test goes through Play and steps frames until
// playDone fires. The script must be set just before the call that uses it, in the order the draw
// takes its numbers. The reel speed check uses static functions only, and the row marker test
// builds a page with no machine behind it.
class SlotTest : public HudTest {
  protected:
    // The node stays suspended until the speed is set and the three wheels are assigned, so the
    // controller is released with its reels already in place.
    SlotController* machine(float speed = SlotWheel::kDefaultRotateSpeed) {
        eng::Node* n = world().createSuspended("SlotMachine");
        auto* m = n->add<SlotController>();
        SlotWheel* w[3];
        for (int i = 0; i < 3; ++i) {
            w[i] = node("Wheel" + std::to_string(i), n)->add<SlotWheel>();
            w[i]->defaultRotateSpeed = speed;
        }
        m->slotWheel1 = w[0];
        m->slotWheel2 = w[1];
        m->slotWheel3 = w[2];
        world().release(n);
        return m;
    }
};

TEST_F(SlotTest, DrawWalksTheCumulativeWeights) {
    SlotController* m = machine();
    // These weights add up to 4500, and the outcome is the first one whose running total exceeds
    // the draw: 99 gives 0, 100 already gives 1, 4499 gives 8, and 4500 is past the end and loses.
    m->rateNum = {100, 200, 300, 400, 500, 600, 700, 800, 900};
    const int sum = 4500;
    struct Row {
        float r;
        int outcome;
    } rows[] = {{99, 0}, {100, 1}, {sum - 1, 8}, {sum, -1}};
    for (const Row& row : rows) {
        // A losing draw can take five numbers: the outcome, three symbols and the reel for the
        // triple rule. The zeros cover the four that follow the outcome.
        eng::rnd().script({row.r, 0, 0, 0, 0});
        m->ComputeRate();
        EXPECT_EQ(m->winIndex, row.outcome) << row.r;
        EXPECT_EQ(m->winFlag, row.outcome >= 0);
    }
    // Here the weights fill the whole range up to 100000, so even 99999, the highest number tried,
    // must win.
    m->rateNum = {50000, 50000, 0, 0, 0, 0, 0, 0, 0};
    for (float r : {0.f, 49999.f, 50000.f, 99999.f}) {
        eng::rnd().script({r, 0, 0});
        m->ComputeRate();
        EXPECT_GE(m->winIndex, 0) << r;
    }
}

TEST_F(SlotTest, LosingDrawsAreFixedUp) {
    struct Row {
        std::array<S, 3> draw;
        int reel;  // the reel the triple rule picks
        std::array<S, 3> shown;
    } rows[] = {
        {{S::CHERRY, S::BELL, S::CHERRY}, 0, {S::CHERRY, S::BELL, S::BELL}},
        {{S::LEMON, S::LEMON, S::LEMON}, 0, {S::LEMON, S::SEVEN, S::BAR}},
        {{S::BAR, S::BAR, S::BAR}, 2, {S::BAR, S::BAR, S::APPLE}},
        {{S::BAR, S::BAR, S::BAR}, 0, {S::APPLE, S::BAR, S::BAR}},
        {{S::APPLE, S::APPLE, S::SEVEN}, 0, {S::BAR, S::APPLE, S::SEVEN}},
        {{S::SEVEN, S::CHERRY, S::CHERRY}, 0, {S::SEVEN, S::SEVEN, S::CHERRY}},
        {{S::SEVEN, S::SEVEN, S::BELL}, 0, {S::SEVEN, S::SEVEN, S::BELL}},
    };
    SlotController* m = machine();
    for (const Row& row : rows) {
        // 99999 lies beyond the default weights, so the draw loses. The next three numbers become
        // the symbols, and the last matters when all three match: BAR three times with reel 2
        // becomes BAR, BAR, APPLE. A pair of SEVEN does not pay, so SEVEN, SEVEN, BELL passes
        // through unchanged.
        eng::rnd().script({99999, static_cast<float>(row.draw[0]), static_cast<float>(row.draw[1]),
                           static_cast<float>(row.draw[2]), static_cast<float>(row.reel)});
        m->ComputeRate();
        EXPECT_EQ(m->winIndex, -1);
        EXPECT_EQ(m->resultType, row.shown) << static_cast<int>(row.draw[0]) << static_cast<int>(row.draw[1])
                                            << static_cast<int>(row.draw[2]);
    }
}

TEST_F(SlotTest, NoLosingDrawShowsAPayingPattern) {
    // A triple of any symbol pays, and so do two of CHERRY, APPLE or LEMON on any two reels,
    // adjacent or not. Pairs of the other symbols pay nothing.
    auto pays = [](const std::array<S, 3>& r) {
        if (r[0] == r[1] && r[1] == r[2]) return true;
        for (S p : {S::CHERRY, S::APPLE, S::LEMON}) {
            int n = 0;
            for (S s : r) n += s == p;
            if (n >= 2) return true;
        }
        return false;
    };
    // All 216 draws are tried with each of the three reels the triple rule can pick, 648 cases in
    // total. A repair that breaks a triple but leaves or creates a paying pair is caught here.
    for (int a = 0; a < 6; ++a)
        for (int b = 0; b < 6; ++b)
            for (int c = 0; c < 6; ++c)
                for (int k = 0; k < 3; ++k) {
                    std::array<S, 3> r{static_cast<S>(a), static_cast<S>(b), static_cast<S>(c)};
                    eng::rnd().script({static_cast<float>(k)});
                    SlotController::FixLoss(r);
                    EXPECT_FALSE(pays(r)) << a << b << c;
                }
}

TEST_F(SlotTest, PairOutcomeWhoseOddReelDrawsThePairSymbolShowsSeven) {
    SlotController* m = machine();
    m->rateNum = {0, 0, 0, 0, 0, 0, 0, 0, 100000};  // always a pair of CHERRY
    // Draw 0 lands on outcome 8, the only one with weight. The 1 makes the middle reel the odd
    // one, and CHERRY is what it draws. Shown as drawn, that would be a triple, a different win,
    // so SEVEN takes its place.
    eng::rnd().script({0, 1, static_cast<float>(S::CHERRY)});
    m->ComputeRate();
    EXPECT_EQ(m->winIndex, 8);
    EXPECT_EQ(m->randomIndex, 1);
    EXPECT_EQ(m->resultType, (std::array<S, 3>{S::CHERRY, S::SEVEN, S::CHERRY}));
}

TEST_F(SlotTest, ASpinStopsEveryReelExactlyOnItsSymbolAndRaisesPlayDoneOnce) {
    SlotController* m = machine();
    m->rateNum = {100000, 0, 0, 0, 0, 0, 0, 0, 0};
    frame();
    for (int round = 0; round < 2; ++round) {
        // Every symbol in turn as the triple: the shown reels stop exactly on the table's turn.
        for (int outcome = 0; outcome < 6; ++outcome) {
            m->rateNum.fill(0);
            // With all the weight on one outcome, the scripted 0 can only select that one.
            m->rateNum[static_cast<size_t>(outcome)] = 100000;
            int done = 0;
            double doneAt = 0.0;
            const double start = engine->time().now();
            m->playDone.add([&] {
                ++done;
                doneAt = engine->time().now() - start;
            });
            eng::rnd().script({0});
            m->Play();
            EXPECT_TRUE(m->playingFlag);
            // The limit of 400 frames ends the wait if the event never comes, and the assertion
            // below then fails.
            for (int i = 0; i < 400 && done == 0; ++i) frame();
            ASSERT_EQ(done, 1);
            // The last reel began easing as the event fired: it settles within 0.5 s.
            for (int i = 0; i < 30; ++i) frame();
            EXPECT_GT(doneAt, 2.0);
            EXPECT_LT(doneAt, 5.0);
            EXPECT_FALSE(m->playingFlag);
            const float goal = SlotWheel::SymbolTurn(SlotController::TripleSymbol(outcome));
            for (auto* w : {m->slotWheel1.get(), m->slotWheel2.get(), m->slotWheel3.get()})
                EXPECT_FLOAT_EQ(w->Turn(), goal);
            // The handler holds references to done and doneAt, which end with this pass of the
            // loop. It has to go before the next spin fires the event again.
            m->playDone.clear();
        }
    }
    // The goal above comes from SymbolTurn itself, so these fixed figures pin the table down: six
    // stops 30 degrees apart, from 15 for APPLE to 165 for BAR.
    EXPECT_FLOAT_EQ(SlotWheel::SymbolTurn(S::SEVEN), 75.f);
    EXPECT_FLOAT_EQ(SlotWheel::SymbolTurn(S::CHERRY), 105.f);
    EXPECT_FLOAT_EQ(SlotWheel::SymbolTurn(S::BELL), 135.f);
    EXPECT_FLOAT_EQ(SlotWheel::SymbolTurn(S::BAR), 165.f);
    EXPECT_FLOAT_EQ(SlotWheel::SymbolTurn(S::APPLE), 15.f);
    EXPECT_FLOAT_EQ(SlotWheel::SymbolTurn(S::LEMON), 45.f);
}

TEST_F(SlotTest, ReelSpeedStopCheck) {
    // 450 and 500 degrees per second always meet the 10-degree window; 720 turns exactly 25 steps a
    // revolution at 14.4 degrees a step and misses it from some rest turns.
    EXPECT_TRUE(SlotWheel::StopsFromEveryRest(450.f));
    EXPECT_TRUE(SlotWheel::StopsFromEveryRest(500.f));
    EXPECT_FALSE(SlotWheel::StopsFromEveryRest(720.f));
    EXPECT_FALSE(SlotWheel::StopsFromEveryRest(0.f));
    // All 36 pairs of rest and target symbol are tried. With 1.5 s taken by the late start and the
    // easing, the limit leaves fewer than 175 steps of 0.02 s for turning.
    for (int rest = 0; rest < 6; ++rest)
        for (int target = 0; target < 6; ++target) {
            const int steps = SlotWheel::StepsToStop(450.f, SlotWheel::SymbolTurn(static_cast<S>(rest)),
                                                     static_cast<S>(target));
            EXPECT_GT(steps, 0);
            // reel 3 starts 1 s late and eases 0.5 s: the whole spin within 5 s
            EXPECT_LT(1.0 + steps * 0.02 + 0.5, 5.0);
        }
}

TEST_F(SlotTest, RowMarkers) {
    screen(1280, 720);  // screenWidthFit 1.0667
    eng::Node* page = node("SlotUI", nullptr);
    auto* ui = page->add<SlotUIController>();
    ui->betLine = sprite("betLine", page);
    ui->priseLine = node("priseLine", page);
    // Switched off first, so that SetWinPriseLine can be seen to turn it on.
    ui->priseLine->setOwnActive(false);
    ui->betLinePos = {-200.f, 0.f, 200.f};
    ui->priseLinePos = {120.f, 100.f, 80.f, 60.f, 40.f, 20.f, 0.f, -20.f, -40.f};
    for (int i = 0; i < 3; ++i) ui->enableBetBtn.push_back(sprite("hl" + std::to_string(i), page));
    // Going back and forth shows that the position is taken from the table each time and does not
    // add up: row 1 is at 0 again after a visit to row 2.
    ui->SetBetLine(1);
    ui->SetBetLine(2);
    ui->SetBetLine(1);
    EXPECT_NEAR(ui->betLine->node()->localPos().x, 0.f, 1e-4);
    ui->SetBetLine(2);
    EXPECT_NEAR(ui->betLine->node()->localPos().x, 200.f * GlobalDefine::screenWidthFit, 1e-3);
    EXPECT_NEAR(GlobalDefine::screenWidthFit, 1.0667f, 1e-3);
    EXPECT_FLOAT_EQ(ui->betLine->node()->localPos().y, 47.83f);
    EXPECT_FALSE(ui->enableBetBtn[0]->node()->ownActive());
    EXPECT_FALSE(ui->enableBetBtn[1]->node()->ownActive());
    EXPECT_TRUE(ui->enableBetBtn[2]->node()->ownActive());
    // Row 3 of the prize table is 60, which sets the height, while x follows the bet line so that
    // the marker sits in the column of the current bet.
    ui->SetWinPriseLine(3);
    EXPECT_TRUE(ui->priseLine->ownActive());
    EXPECT_FLOAT_EQ(ui->priseLine->localPos().y, 60.f);
    EXPECT_FLOAT_EQ(ui->priseLine->localPos().x, ui->betLine->node()->localPos().x);
    // Outside the rows (a loss's -1, a bad index): nothing moves.
    ui->SetWinPriseLine(-1);
    // There are nine prize rows and three bet rows, so 9 and 3 are the first indices past the end
    // of each table.
    ui->SetWinPriseLine(9);
    ui->SetBetLine(-1);
    ui->SetBetLine(3);
    EXPECT_FLOAT_EQ(ui->priseLine->localPos().y, 60.f);
    EXPECT_TRUE(ui->enableBetBtn[2]->node()->ownActive());
}

}  // namespace
}  // namespace city::test
