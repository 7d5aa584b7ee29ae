// Guidance and the timer board; the hearts, kit, rating and dialog pages, the pacer and the health bar.
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/audio/Sound.h"
#include "engine/audio/Voice.h"
#include "engine/store/KvStore.h"
#include "game/foundation/AudioController.h"
#include "game/gameui/tests/HudFixture.h"
#include "game/missions/GameSenceTutorialController.h"

namespace city::test {
namespace {

// Exercises the small HUD pages by setting the shared GlobalInf values, calling a page's own
// handler or letting frames run, and reading back labels, active nodes, gold, time scale and the
// calls the host recorded. Setup builds the HUD before it attaches the map controller, and clears
// the recorded calls last, so a test counts only its own. GlobalInf and the controllers' instance
// pointers are static, so tests set the values they rely on and reset the pointers they assign.
class SmallPagesTest : public HudTest {
  protected:
    void SetUp() override {
        HudTest::SetUp();
        buildHud();
        map = make<MiniMapController>("MapController");
        hud->minimapController = map;
        frame();
        host.calls.clear();
    }
    StateUIController* guide() { return hud->stateUIController.get(); }
    MiniMapController* map = nullptr;
};

TEST_F(SmallPagesTest, GuidanceTable) {
    tasks->robMotorTaskInfo.resize(1);
    tasks->robMotorTaskInfo[0].startPos = eng::vec3(80.5f, 0.f, -41.f);
    GlobalInf::newUserFlag = true;
    GlobalInf::gameState = 9;
    GameStateController::instance->CheckGameState();
    EXPECT_TRUE(map->targetFlag);
    EXPECT_NEAR(map->targetPos.x, 1216.1f, 1e-3f);
    EXPECT_NEAR(map->targetPos.y, -493.f, 1e-3f);
    EXPECT_NEAR(map->targetPos.z, 191.8f, 1e-3f);
    // One check of the state asks for one route, not several.
    EXPECT_EQ(map->wayRequests, 1);
    EXPECT_TRUE(on(guide()->node()));

    GlobalInf::newUserFlag = false;
    GlobalInf::gameState = 7;
    GameStateController::instance->CheckGameState();
    EXPECT_FALSE(on(guide()->node()));

    tasks->gunKillingTaskInfo.resize(1);
    GlobalInf::gameState = 1;
    screen(1280, 800);
    GameStateController::instance->CheckGameState();
    EXPECT_EQ(guide()->label->text(), "Follow The Map To The First Mission");
    EXPECT_EQ(guide()->backPic->width(), 374);

    // Still state 1, which has just shown its text, so only the change of mode can account for the
    // guide being hidden.
    loop->curGameMode = GAMEMODE::DELIVER;
    GameStateController::instance->CheckGameState();
    EXPECT_FALSE(on(guide()->node()));
    loop->curGameMode = GAMEMODE::NORMAL;
    auto* tut = make<GameSenceTutorialController>("Tutorial");
    GameSenceTutorialController::instance = tut;
    // The guide is already off after the DELIVER step. Turning it on by hand shows that the check
    // itself hides it while a tutorial exists.
    guide()->node()->setOwnActive(true);
    GameStateController::instance->CheckGameState();
    EXPECT_FALSE(on(guide()->node()));
    // The pointer is static and would outlive the tutorial node made in this test.
    GameSenceTutorialController::instance = nullptr;
}

TEST_F(SmallPagesTest, ChangeGameStateFlagsTheDialogAtTheLastStep) {
    // The flag is written to the result page, so the HUD needs one in place before the state
    // changes.
    auto* result = node("TaskEndUI", hud->rootContainner.get())->add<TaskEndUIController>();
    hud->taskEndUIControllor = result;
    struct Case {
        bool newUser;
        int from, to;
        bool flag;
    };
    // The last step depends on the kind of user: reaching 7 raises the flag for an existing user
    // and reaching 10 for a new one, while 5 to 6 is an ordinary step and leaves it down.
    for (Case c : {Case{false, 6, 7, true}, Case{true, 9, 10, true}, Case{false, 5, 6, false}}) {
        // The same result page serves all three cases, so a flag left from the one before would
        // hide a missing write.
        result->dialogFlag = false;
        GlobalInf::newUserFlag = c.newUser;
        GlobalInf::gameState = c.from;
        GameStateController::instance->ChangeGameState();
        EXPECT_EQ(GlobalInf::gameState, c.to);
        // The new state must also reach the store. The default of -1 tells a missing key from a
        // saved one.
        EXPECT_EQ(store->getInt("GameState", -1), c.to);
        EXPECT_EQ(result->dialogFlag, c.flag) << c.from;
    }
}

TEST_F(SmallPagesTest, TimerDigitsAndThePreStartCount) {
    board->ResetTaskBoardUI();
    // Fractions are dropped, not rounded: 65.9 shows as 1:05. Minutes use a single sprite named
    // after the whole number, so 605 gives "10", while seconds are split into two digits.
    board->SetTime(65.9f);
    EXPECT_EQ(board->minPic->spriteName(), "1");
    EXPECT_EQ(board->secPic0->spriteName(), "0");
    EXPECT_EQ(board->secPic1->spriteName(), "5");
    board->SetTime(605.f);
    EXPECT_EQ(board->minPic->spriteName(), "10");
    EXPECT_EQ(board->secPic0->spriteName(), "0");
    EXPECT_EQ(board->secPic1->spriteName(), "5");
    // The name "x" is a marker: 605.4 is still second 605, so a redraw would overwrite it with
    // "5".
    board->secPic1->setSprite("x");
    board->SetTime(605.4f);
    EXPECT_EQ(board->secPic1->spriteName(), "x") << "the same second draws nothing";

    // A count of 3 is not taken up and beforeCount stays at -1. The digits shown here start at 2,
    // which is also the index into tweenAlph.
    board->SetBeforeGameCount(3);
    EXPECT_EQ(board->beforeCount, -1);
    board->SetBeforeGameCount(2);
    EXPECT_TRUE(on(board->tweenAlph[2]->node()));
    // Hidden by hand, so that a repeated 2 would show up by turning the digit on again.
    board->tweenAlph[2]->node()->setOwnActive(false);
    board->SetBeforeGameCount(2);
    EXPECT_FALSE(on(board->tweenAlph[2]->node())) << "the same digit again: nothing";
    board->SetBeforeGameCount(1);
    EXPECT_TRUE(on(board->tweenAlph[1]->node()));
    EXPECT_FALSE(on(board->tweenAlph[2]->node()));
}

// The last ten seconds of a mission's clock beep once a second: never in survival, before the start or
// while a minute is still on the clock.
TEST_F(SmallPagesTest, TheCountDownBeepsOnceAtEachOfTheLastTenSeconds) {
    engine->addModule(std::make_unique<eng::Audio>());
    eng::Node* audioRoot = node("Audio", nullptr);
    auto* audio = audioRoot->add<AudioController>();
    eng::Voice* beep = node("countDown", audioRoot)->add<eng::Voice>();
    // A tenth of a second of constant samples is enough for the voice to have something to play.
    beep->setSound(eng::Sound::fromSamples(std::vector<float>(eng::Sound::kRate / 10, 0.1f)));
    audio->audioCountDown = beep;
    AudioController::instance = audio;
    GlobalInf::soundFlag = true;
    // The seconds at which the clock, run down from `from` in tenths, beeped.
    auto beeps = [&](float from) {
        std::vector<int> at;
        // The board remembers the last second it drew. Without the reset, a run could start on a
        // second it takes for already shown.
        board->ResetTaskBoardUI();
        // Counting in whole tenths avoids the drift of repeated float subtraction. From 11 s this
        // makes 111 calls, from 110 down to 0.
        for (int tenth = static_cast<int>(from * 10.f); tenth >= 0; --tenth) {
            // Stopped before each call, so a voice found playing afterwards was started by that
            // call. Ten calls fall within second 10, for example, and only the first may add an
            // entry.
            beep->stop();
            board->SetTime(static_cast<float>(tenth) / 10.f);
            if (beep->isPlaying()) at.push_back(tenth / 10);
        }
        return at;
    };
    // Second 11 is silent, and the beeps run from 10 down to 0 inclusive, which makes eleven.
    EXPECT_EQ(beeps(11.f), (std::vector<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    loop->curGameMode = GAMEMODE::SURVIVAL;
    EXPECT_TRUE(beeps(11.f).empty()) << "survival";
    loop->curGameMode = GAMEMODE::DELIVER;
    board->beforeGameFlag = true;
    EXPECT_TRUE(beeps(11.f).empty()) << "before the start";
    board->beforeGameFlag = false;
    board->ResetTaskBoardUI();
    beep->stop();
    // The seconds digits read 05, which would count as the last ten if the minute were ignored.
    board->SetTime(65.f);
    EXPECT_FALSE(beep->isPlaying()) << "1:05";
    AudioController::instance = nullptr;
}

TEST_F(SmallPagesTest, HeartsCountdownText) {
    struct Case {
        int s;
        const char* text;
    };
    // The text is clamped at both ends: 600 shows as 05:00, the same as 300, and a negative time
    // shows as 00:00.
    for (Case c : {Case{59, "00:59"}, Case{65, "01:05"}, Case{299, "04:59"}, Case{300, "05:00"},
                   Case{600, "05:00"}, Case{-5, "00:00"}})
        EXPECT_EQ(BuyHartPageController::ChangeSecToMin(c.s), c.text) << c.s;
}

class HeartsPageTest : public SmallPagesTest {
  protected:
    // The labels are assigned while the parent is suspended, and the page fills them in when it is
    // released. A test must therefore set level, hearts and gold before it calls this.
    BuyHartPageController* open() {
        eng::Node* scene = world().createSuspended("page");
        eng::Node* n = node("BuyHartUI", scene);
        page = n->add<BuyHartPageController>();
        page->hartValPic = sprite("fill", n);
        page->hartValLabel = label("count", n);
        page->hartTimeCountLabel = label("time", n);
        world().release(scene);
        return page;
    }
    BuyHartPageController* page = nullptr;
};

TEST_F(HeartsPageTest, AtTheMaximumNothingIsCharged) {
    // At level 2 the maximum is five hearts, so the page opens full. With 100 gold at hand, a
    // refusal cannot be for lack of money.
    GlobalInf::gameLevel = 2;
    GlobalInf::hartCount = 5;
    GlobalInf::gold = 100;
    open();
    EXPECT_EQ(page->hartValLabel->text(), "5/5");
    EXPECT_EQ(page->hartTimeCountLabel->text(), "MAX");
    EXPECT_FLOAT_EQ(page->hartValPic->fill(), 1.f);
    page->OnClickBuyOneBtn(nullptr);
    page->OnClickBuyMaxBtn(nullptr);
    EXPECT_EQ(GlobalInf::gold, 100);
    EXPECT_EQ(GlobalInf::hartCount, 5);
}

TEST_F(HeartsPageTest, GoldMustExceedThePrice) {
    GlobalInf::gameLevel = 2;
    GlobalInf::hartCount = 2;
    // One heart costs 3, and exactly 3 is refused: the gold stays, the charge type is set to
    // BUYHART and the event is reported. With 4 the purchase goes through and leaves 1.
    GlobalInf::gold = 3;
    open();
    page->OnClickBuyOneBtn(nullptr);
    EXPECT_EQ(GlobalInf::gold, 3);
    EXPECT_EQ(GlobalInf::hartCount, 2);
    EXPECT_EQ(GlobalInf::chargeShowType, CHARGESHOWTYPE::BUYHART);
    EXPECT_EQ(host.count("flurryEvent_onChargeBuyHart"), 1);
    GlobalInf::gold = 4;
    page->OnClickBuyOneBtn(nullptr);
    EXPECT_EQ(GlobalInf::gold, 1);
    EXPECT_EQ(GlobalInf::hartCount, 3);
    ASSERT_FALSE(host.calls.empty());
    // The refused attempt must not save, so the count is 1 after both clicks.
    EXPECT_EQ(host.count("internalSaveGoldAmounts"), 1);
    EXPECT_EQ(store->getInt("HartCount", -1), 3);
    EXPECT_EQ(page->hartValLabel->text(), "3/5");
}

TEST_F(SmallPagesTest, KitPagePurchases) {
    // Health starts below the maximum, which gives the kit something to cure, and with no kits in
    // stock the health button opens the shop page.
    player->healCtl->maxHealthVal = 100.f;
    player->healCtl->healthVal = 40.f;
    GlobalInf::healthKitNum = 0;
    hud->OnClickAddHealthBtn(nullptr);
    ASSERT_EQ(stack->curState, GAMEUISTATE::BUYKIT);
    // Unlike the hearts, a kit can be bought with exactly its price of 5. The purchase also uses
    // it at once, so the stock goes from 0 to 1 and back to 0, the cure starts and the game
    // resumes.
    GlobalInf::gold = 5;
    kit->OnClickBuyOneBtn(nullptr);
    EXPECT_EQ(GlobalInf::healthKitNum, 0) << "bought and used at once";
    EXPECT_EQ(GlobalInf::gold, 0);
    EXPECT_EQ(host.count("internalSaveGoldAmounts"), 1);
    EXPECT_TRUE(player->healCtl->cureFlag);
    EXPECT_EQ(timeScale(), 1.f);
    EXPECT_EQ(stack->curState, GAMEUISTATE::NORMAL);
    EXPECT_TRUE(on(hud->pauseBtn));
    EXPECT_EQ(host.count("flurryEvent_onEquipmentKitPurchase"), 1);

    player->healCtl->healthVal = 40.f;
    hud->OnClickAddHealthBtn(nullptr);
    GlobalInf::gold = 4;
    kit->OnClickBuyOneBtn(nullptr);
    EXPECT_EQ(GlobalInf::gold, 4);
    EXPECT_EQ(GlobalInf::chargeShowType, CHARGESHOWTYPE::GAMEKIT);
    EXPECT_EQ(GlobalInf::healthKitNum, 0);
    // The page is still open after the refusal. Three kits cost 10 and one is used immediately,
    // which leaves two.
    GlobalInf::gold = 10;
    kit->OnClickBuyThreeBtn(nullptr);
    EXPECT_EQ(GlobalInf::healthKitNum, 2);
    EXPECT_EQ(GlobalInf::gold, 0);
}

TEST_F(SmallPagesTest, KitPageVideoOffer) {
    // The offer needs both the host's answer and adsHealthKitFlag. It moves the page 80 units
    // aside, scaled to the screen width, to make room for the video part.
    host.answers["checkAdsCanShow"] = true;
    GlobalInf::adsHealthKitFlag = true;
    kit->node()->setOwnActive(true);
    kit->ResetPage(true);
    EXPECT_TRUE(on(kit->videoRoot.get()));
    EXPECT_NEAR(kit->pageRoot->localPos().x, 80.f * GlobalDefine::screenWidthFit, 1e-3f);
    EXPECT_FALSE(kit->videoToolKit->ownActive());
    // The host would still show an ad, so the cleared flag alone removes the offer and brings the
    // page back to the centre.
    GlobalInf::adsHealthKitFlag = false;
    kit->ResetPage(true);
    EXPECT_FALSE(kit->videoRoot->ownActive());
    EXPECT_EQ(kit->pageRoot->localPos().x, 0.f);
}

TEST_F(SmallPagesTest, PacerCountsGameTimeOnly) {
    ad->waitTime = 60.f;
    ad->countTime = 0.f;
    advance(59.f);
    EXPECT_FALSE(ad->showFlag);
    // This brings the total to 60.05 s. The small excess keeps rounding in the summed frame times
    // from leaving it just short of 60.
    advance(1.05f);
    EXPECT_TRUE(ad->showFlag);
    ad->showFlag = false;
    ad->countTime = 0.f;
    // With the scale at 0, a hundred seconds of frames must add nothing at all, hence the exact
    // comparison.
    engine->time().setScale(0.f);
    advance(100.f);
    EXPECT_FALSE(ad->showFlag);
    EXPECT_EQ(ad->countTime, 0.f);
}

TEST_F(SmallPagesTest, HealthBarEasesStandsStillPausedAndCures) {
    HeartUIControllor* bar_ = hud->playerHealthUI.get();
    bar_->hartPic = sprite("fill", bar_->node());
    HealthController* h = player->healCtl.get();
    h->maxHealthVal = 100.f;
    h->healthVal = 80.f;
    // Lets the bar settle at 80 first, so the next drop starts from a known value.
    advance(1.5f);
    ASSERT_NEAR(bar_->curHealthVal, 80.f, 0.2f);
    // A drop from 80 to 50 takes about one second at an even pace, so half a second covers 15 of
    // the 30 points and the bar reads about 65.
    h->healthVal = 50.f;
    for (int i = 0; i < 5; ++i) frame(0.1f);
    EXPECT_NEAR(bar_->curHealthVal, 65.1f, 0.5f) << "halfway after 0.5 s";
    for (int i = 0; i < 5; ++i) frame(0.1f);
    EXPECT_NEAR(bar_->curHealthVal, 50.1f, 0.2f);
    EXPECT_EQ(bar_->healValLabel ? bar_->healValLabel->text() : "50", "50");

    h->healthVal = 20.f;
    // Health is now 20 but no game time passes, so the bar must keep its exact value despite ten
    // frames.
    engine->time().setScale(0.f);
    const float before = bar_->curHealthVal;
    for (int i = 0; i < 10; ++i) frame(0.1f);
    EXPECT_EQ(bar_->curHealthVal, before);
    engine->time().setScale(1.f);

    h->healthVal = 30.f;
    // The bar is set to 30 before the cure state is reset, so the cure starts from there. It takes
    // 5 s where an ordinary change takes one: after 2.5 s the bar is halfway from 30 to 100, at
    // 65.
    bar_->curHealthVal = 30.f;
    bar_->ResetCureState();
    h->healthVal = 100.f;
    advance(2.5f);
    EXPECT_NEAR(bar_->curHealthVal, 65.f, 1.5f);
    advance(2.6f);
    EXPECT_FALSE(h->cureFlag);
}

TEST_F(SmallPagesTest, DialogCasesAndTheLastStateWithoutAResultPage) {
    struct Case {
        int state;
        bool newUser, upgrade;
        const char* title;
    };
    // States 7 and 10 are the ends of the tutorial for an existing and a new user. In state 3 the
    // upgrade flag decides between the other two titles.
    for (Case c : {Case{7, false, false, "TUTORIAL COMPLETE"}, Case{10, true, false, "TUTORIAL COMPLETE"},
                   Case{3, false, true, "UPGRADE"}, Case{3, false, false, "SECRET ITEM"}}) {
        GlobalInf::gameState = c.state;
        GlobalInf::newUserFlag = c.newUser;
        GlobalInf::upgradeTutorialFlag = c.upgrade;
        dialog->Reset();
        EXPECT_EQ(dialog->titleLabel->text(), c.title);
        EXPECT_EQ(timeScale(), 0.f);
        frame();
    }
    GlobalInf::upgradeTutorialFlag = false;
    GlobalInf::gameState = 7;
    GlobalInf::newUserFlag = false;
    dialog->Reset();
    frame();
    // Reset has stopped the time, and this test builds no result page that could start it again,
    // so the OK button has to do so itself while it moves the state from 7 to 8.
    dialog->OnClickOKBtn(nullptr);
    EXPECT_EQ(GlobalInf::gameState, 8);
    EXPECT_EQ(timeScale(), 1.f) << "no live result page: the world must not stay frozen";
    advance(1.f);
    EXPECT_FALSE(on(dialog->node()));
}

TEST_F(SmallPagesTest, RatingButtonsAnswerOnlyOnceEnabled) {
    eng::Node* n = node("RatePage", hud->rootContainner.get());
    auto* rate = n->add<RatePageController>();
    frame();
    EXPECT_EQ(stack->curState, GAMEUISTATE::RATE);
    // Stopped by hand, so the scale of 1 at the end shows that closing the page restores it.
    engine->time().setScale(0.f);
    // The buttons are not enabled yet, so neither click may close the page.
    rate->OnClickOKBtn(nullptr);
    rate->OnClickCloseBtn(nullptr);
    EXPECT_EQ(stack->curState, GAMEUISTATE::RATE);
    rate->enablaBtnFlag = true;
    rate->OnClickOKBtn(nullptr);
    frame();
    // A count of 1 also shows that the early click on OK never reached the host.
    EXPECT_EQ(host.count("internalDirectToMarket"), 1);
    EXPECT_EQ(stack->curState, GAMEUISTATE::NORMAL);
    EXPECT_FALSE(RatePageController::instance);
    EXPECT_EQ(timeScale(), 1.f);
}

}  // namespace
}  // namespace city::test
