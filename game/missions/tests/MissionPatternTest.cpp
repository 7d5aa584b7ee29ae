// The mission pattern through the timed modes: countdown, timer, result page, the run's "ended" latch and
// the death reset, exit placement.
#include "game/missions/tests/MissionFixture.h"

namespace city::test {
namespace {

// Checks the timed missions end to end: each test enters one through the HUD record and the mode
// switch, runs frames to the moment under test, then reads the mode, the board, the HUD and the
// result page. Set-up registers one record per timed kind at index 0, which is why the tests enter
// without an index. Entering starts a countdown that holds the mission timer back, so a test that
// needs a running timer calls passCountdown first. Time stops when a result page opens, so a test
// that goes on afterwards restores the scale itself.
class PatternTest : public MissionTest {
  protected:
    void SetUp() override {
        MissionTest::SetUp();
        buildMissions();
    }
};

TEST_F(PatternTest, CountdownShowsEachDigitOnceThenReleasesTheLockAndTheTimerStartsNextFrame) {
    enter(GAMEMODE::GUNKILLING);
    EXPECT_TRUE(player->moveCtl->disableMoveFlag);
    EXPECT_TRUE(board->beforeGameFlag);
    // The digit standing at entry goes into last and not into shown, so only changes are recorded.
    // Digit 2, for example, must appear in the frame that takes the count from at least 3.1 to
    // below it.
    std::vector<int> shown;
    int last = board->beforeCount;
    while (gunMode->beforeGameFlag) {
        const float before = gunMode->beforeGameCount;
        frame(0.01f);
        if (board->beforeCount != last) {
            last = board->beforeCount;
            shown.push_back(last);
            // A digit d shows in the first frame whose count is below d + 1.1.
            EXPECT_LT(gunMode->beforeGameCount, static_cast<float>(last) + 1.1f + 1e-4f);
            EXPECT_GE(before, static_cast<float>(last) + 1.1f - 1e-4f);
        }
        EXPECT_FLOAT_EQ(gunMode->restTime, 60.f) << "the timer waits for the countdown";
    }
    EXPECT_EQ(shown, (std::vector<int>{2, 1, 0}));
    EXPECT_FALSE(player->moveCtl->disableMoveFlag);
    EXPECT_FALSE(board->beforeGameFlag);
    EXPECT_FALSE(board->baskMask->ownActive());
    EXPECT_FALSE(board->tweenAlph[0]->node()->ownActive());
    EXPECT_FLOAT_EQ(gunMode->restTime, 60.f) << "the frame that ends the countdown runs no timer";
    frame(0.01f);
    EXPECT_LT(gunMode->restTime, 60.f);
}

// The car mission locks through the HUD's button flag, while gun killing locks through the move
// controller. A countdown change has to set and release the right one for each mode.
TEST_F(PatternTest, CarKillingLocksTheCarButtonsNotTheFeet) {
    enter(GAMEMODE::CARKILLING);
    EXPECT_TRUE(hud->disableCarBtnFlag);
    EXPECT_FALSE(player->moveCtl->disableMoveFlag);
    passCountdown();
    EXPECT_FALSE(hud->disableCarBtnFlag);
}

TEST_F(PatternTest, TheBoardReadsZeroWithTheModesTextAndTheHudShowsIt) {
    enter(GAMEMODE::DELIVER);
    EXPECT_TRUE(hud->timeCountFlag);
    EXPECT_TRUE(board->node()->ownActive());
    // The delivery has 30 seconds set, yet the board reads 0:00 right after entry, because the
    // timer has not started.
    EXPECT_EQ(board->preMin, 0);
    EXPECT_EQ(board->preSec, 0);
    okResultPage();
    EXPECT_FALSE(hud->timeCountFlag);
    EXPECT_FALSE(board->node()->ownActive());
}

TEST_F(PatternTest, GunKillingTimeOutIsACompletedRunScoredByKills) {
    enter(GAMEMODE::GUNKILLING);
    passCountdown();
    // The kill count is set by hand so that the score can only come from it. Running out of time
    // is the normal end here, unlike the delivery, where it is a failure.
    gunMode->killNum = 9;
    advance(60.f);
    EXPECT_EQ(pagesShown(), 1);
    EXPECT_FALSE(gunMode->lastResultFail());
    EXPECT_EQ(gunMode->lastResultScore(), 9);
    EXPECT_EQ(timeScale(), 0.f);
    EXPECT_FALSE(hud->controlUIRoot->ownActive());
}

// The delivery's end paths, each given by the time left at the arrival (none: no arrival).
struct DeliveryCase {
    const char* name;
    float arriveAt;  ///< seconds left at the arrival; negative for none
    bool fail;
    int score;
};

// Runs every row on a fresh PatternTest fixture, so the page counter starts at zero for each.
class DeliveryEnds : public PatternTest, public ::testing::WithParamInterface<DeliveryCase> {};

TEST_P(DeliveryEnds, OnePageWithTheRightResult) {
    const DeliveryCase c = GetParam();
    enter(GAMEMODE::DELIVER);
    passCountdown();
    if (c.arriveAt >= 0.f) {
        while (deliver->restTime > c.arriveAt + 1e-4f) frame(0.01f);
        arrive(deliver->finishLabel.get());
    }
    // Runs past the moment the time would have run out after an arrival, or past the full 30
    // seconds when there is none, so a second ending would have its chance to show.
    advance(c.arriveAt >= 0.f ? c.arriveAt + 1.f : 31.f);
    EXPECT_EQ(pagesShown(), 1) << c.name;
    EXPECT_EQ(deliver->lastResultFail(), c.fail) << c.name;
    EXPECT_EQ(deliver->lastResultScore(), c.score) << c.name;
    // OK restores time for the fade while the mode is still current: nothing may end the run again.
    engine->time().setScale(1.f);
    advance(0.45f);
    EXPECT_EQ(deliver->resultPages(), 1) << c.name;
}

// The score is the whole seconds left, so 12.7 gives 12. The last two rows bracket a short delay
// between arrival and success: 0.2 s before the end is enough, while at 0.05 s the time-out wins
// and the run fails. Tests are named by index because the row names hold spaces and dots, which
// test names may not contain.
INSTANTIATE_TEST_SUITE_P(Delivery, DeliveryEnds,
                         ::testing::Values(DeliveryCase{"time-out", -1.f, true, 0},
                                           DeliveryCase{"arrival 12.7 s", 12.7f, false, 12},
                                           DeliveryCase{"arrival 0.2 s before", 0.2f, false, 0},
                                           DeliveryCase{"arrival 0.05 s before", 0.05f, true, 0}),
                         [](const auto& info) { return std::string("case") + std::to_string(info.index); });

TEST_F(PatternTest, TwoArrivalsWithinATenthGiveOnePage) {
    enter(GAMEMODE::DELIVER);
    passCountdown();
    DeliverModeFinishLabel* fin = deliver->finishLabel.get();
    // The fixture leaves the label inactive at its own place, so starting the delivery must have
    // both switched it on and moved it to the record's end position.
    EXPECT_TRUE(fin->node()->isActive());
    EXPECT_NEAR(eng::distance(fin->node()->pos(), eng::vec3(40.f, 0.f, 0.f)), 0.f, 1e-4f);
    arrive(fin);
    frame(0.05f);
    fin->onEnabled();  // even a re-armed trigger cannot give the run a second end
    arrive(fin);
    advance(0.2f);
    // Both counts are needed: the first sees pages still standing under the HUD, the second also
    // catches one that was opened and already closed.
    EXPECT_EQ(pagesShown(), 1);
    EXPECT_EQ(deliver->resultPages(), 1);
}

TEST_F(PatternTest, DeliveryDeathBeforeTheTimeOutOpensOneFailedPageAndNoStaleReset) {
    for (bool stayInMission : {true, false}) {
        SCOPED_TRACE(stayInMission ? "reset in DELIVER" : "reset back in free roam");
        enter(GAMEMODE::DELIVER);
        passCountdown();
        while (deliver->restTime > 2.f) frame();
        const int hearts = GlobalInf::hartCount;
        kill();
        // Long enough to pass the two seconds left on the timer, but too short for the death
        // reset, so the page seen here comes from the time-out.
        advance(2.1f);
        // The counter runs on across runs of the same mode object, hence 1 after the first pass
        // and 2 after the second.
        EXPECT_EQ(deliver->resultPages(), stayInMission ? 1 : 2);
        EXPECT_TRUE(deliver->lastResultFail());
        engine->time().setScale(1.f);
        if (stayInMission) {
            advance(2.f);  // the death reset fires while the page fades, mode still DELIVER
        } else {
            loop->ChangeMode(GAMEMODE::NORMAL, 0);
            advance(2.f);  // the death reset fires in free roam
            EXPECT_FALSE(dead->node()->isActive()) << "no death page for a mission death";
        }
        EXPECT_EQ(deliver->resultPages(), stayInMission ? 1 : 2);
        // A death inside a mission must not cost a heart.
        EXPECT_EQ(GlobalInf::hartCount, hearts);
        if (stayInMission) loop->ChangeMode(GAMEMODE::NORMAL, 0);
        player->ResetPlayer();
        frame();
    }
}

TEST_F(PatternTest, GunKillingDeathFreezesTheRunAndFailsItFourSecondsLater) {
    enter(GAMEMODE::GUNKILLING);
    passCountdown();
    advance(5.f);
    kill();
    // Read after the death, this is the value the timer must hold. The two waits, 3.9 s and then
    // 0.2 s more, bracket the failure at four seconds.
    const float left = gunMode->restTime;
    advance(3.9f);
    EXPECT_FLOAT_EQ(gunMode->restTime, left);
    EXPECT_EQ(pagesShown(), 0);
    advance(0.2f);
    EXPECT_EQ(pagesShown(), 1);
    EXPECT_TRUE(gunMode->lastResultFail());
}

TEST_F(PatternTest, ExitPlacesThePlayerAtTheRecordsExitAndRestartSkipsItWhereTheModeHasTheFlag) {
    enter(GAMEMODE::DELIVER);
    passCountdown();
    loop->ChangeMode(GAMEMODE::NORMAL, 0);
    // This is the exit position for a player on foot; the record's car exit at x = -30 is not
    // used.
    EXPECT_NEAR(eng::distance(player->node()->pos(), eng::vec3(-20.f, 0.f, 5.f)), 0.f, 1e-3f);

    // Delivery restart: no exit teleport in between, the new start puts the player at the start.
    enter(GAMEMODE::DELIVER);
    passCountdown();
    // Moves the player away from the start, so finding him at (10, 0, 0) afterwards shows that the
    // restart placed him there.
    player->TeleportTo(eng::vec3(3.f, 0.f, 3.f));
    deliver->restartFlag = true;
    loop->ChangeMode(GAMEMODE::DELIVER, 0);
    // The flag serves one switch only and is used up by it, so the next real exit is not treated
    // as a restart.
    EXPECT_FALSE(deliver->restartFlag);
    EXPECT_NEAR(eng::distance(player->node()->pos(), eng::vec3(10.f, 0.f, 0.f)), 0.f, 1e-3f);
    loop->ChangeMode(GAMEMODE::NORMAL, 0);
}

// Normally the end of the countdown releases the lock. Leaving one second in skips that, so the
// mode's exit must release it too, for the move lock as well as the car button lock.
TEST_F(PatternTest, ARunLeftDuringItsCountdownLeavesNoLock) {
    enter(GAMEMODE::GUNKILLING);
    advance(1.f);
    loop->ChangeMode(GAMEMODE::NORMAL, 0);
    EXPECT_FALSE(player->moveCtl->disableMoveFlag);
    enter(GAMEMODE::CARKILLING);
    advance(1.f);
    loop->ChangeMode(GAMEMODE::NORMAL, 0);
    EXPECT_FALSE(hud->disableCarBtnFlag);
}

TEST_F(PatternTest, CarKillingWithNoCarOwnedStillEndsAtTheTimeOut) {
    // Clearing first ties the message checked below to this entry and not to something logged
    // during set-up.
    eng::Log::clear();
    enter(GAMEMODE::CARKILLING);
    EXPECT_TRUE(eng::Log::contains("no car owned"));
    passCountdown();
    carMode->killNum = 3;
    advance(60.f);
    EXPECT_EQ(carMode->resultPages(), 1);
    EXPECT_FALSE(carMode->lastResultFail());
    EXPECT_EQ(carMode->lastResultScore(), 3);
}

}  // namespace
}  // namespace city::test
