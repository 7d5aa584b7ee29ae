// The mission result page: rating, payment cases, rolls, the real-time reveal and the three buttons.
#include "engine/core/Rnd.h"
#include "engine/ui/TweenPos.h"
#include "game/city/Controller.h"
#include "game/gameui/LevelUpUIController.h"
#include "game/gameui/tests/HudFixture.h"
#include "game/missions/DeliverModeController.h"
#include "game/missions/DeliverModeFinishLabel.h"
#include "game/missions/GunKillingModeControllor.h"
#include "game/missions/RobCarModeController.h"
#include "game/missions/RobMotorModeController.h"

namespace city::test {
namespace {

// Fixture with the HUD, one row of rewards and one mission each of a kind where higher scores win
// and a kind where lower scores win. Tests build a page through run() and then drive its reveal
// with frames.
class ResultPageTest : public HudTest {
  protected:
    void SetUp() override {
        HudTest::SetUp();
        buildHud();
        frame();
        ctl = node("Controller", nullptr)->add<Controller>();
        ctl->levelUnlockStarNum = {0, 30, 60, 90};
        rewards = node("Rewards", nullptr)->add<TaskRewardInfoList>();
        TaskRewardInfo r;
        r.cashOneStar = 100;
        r.cashTwoStar = 200;
        r.cashThreeStar = 300;
        // The two gold amounts add up when a first win already has three stars: 5 + 7 = 12.
        r.firstGold = 5;
        r.threeStarGold = 7;
        r.kitRate = 50;
        // The last number of an item is a running limit, not a share of its own. A roll takes the
        // first entry whose limit is high enough, so 30 passes over 10 and takes the entry at 50.
        r.itemList = {{ITEMTYPE::HANDGUN, 0, 10}, {ITEMTYPE::HANDGUN, 1, 50}, {ITEMTYPE::CAR, 2, 100}};
        rewards->taskRewardList = {r};
        rewards->handGunName = {"Pistol", "Desert Eagle"};
        rewards->carName = {"Sedan", "Pickup", "Racer"};
        rewards->machineGunName = {"Uzi"};
        // One entry is filled and copied twice. For the deliver copy the inverse flag is set and
        // the thresholds fall, because there a lower score is better.
        TaskInfo t;
        t.taskMode = GAMEMODE::GUNKILLING;
        t.starScore = {10, 20, 30};
        tasks->gunKillingTaskInfo = {t};
        t.taskMode = GAMEMODE::DELIVER;
        t.inverseScoresFlag = true;
        t.starScore = {60, 40, 20};
        tasks->deliverTaskInfo = {t};
        // Any state but 1 serves here, since state 1 turns the first stars into an upgrade bonus
        // and would disturb the payment tests.
        GlobalInf::gameState = 8;
    }

    /// A page as "UI/TaskEndUI" lays it out; its creation step runs here.
    TaskEndUIController* makePage() {
        // Created suspended, so that the page's creation step waits until the widgets below are
        // assigned. Adding the component to a live node would run that step with empty references.
        eng::Node* n = world().createSuspended("TaskEndUI", hud->node());
        auto* p = n->add<TaskEndUIController>();
        p->okBtn = button("okBtn", n);
        p->restartBtn = button("restartBtn", n);
        p->storeBtn = button("storeBtn", n);
        for (auto* f : {&p->taskTypeLabel, &p->scoresLabel, &p->scoresNextStarLabel, &p->bestScoreLabel,
                        &p->scoresLabelNum, &p->scoresNextStarLabelNum, &p->bestScoreLabelNum, &p->moneyLabel,
                        &p->kitLabel, &p->itemLabel})
            *f = label("label", n);
        for (auto* f : {&p->cashPic, &p->goldPic, &p->kitPic, &p->handGunPic, &p->machineGunPic, &p->carPic,
                        &p->gameLabelPic})
            *f = sprite("pic", n);
        for (int i = 0; i < 3; ++i) {
            eng::Node* s = node("star" + std::to_string(i), n);
            // The stars stand at x = -100, 0 and 100, in the order in which they are revealed.
            s->setLocalPos(eng::vec3(-100.f + 100.f * static_cast<float>(i), 50.f, 0.f));
            p->stars.push_back(s);
        }
        p->star1TweenPos = p->stars[0]->add<eng::TweenPos>();
        p->star3TweenPos = p->stars[2]->add<eng::TweenPos>();
        p->successObjRoot = node("success", n);
        p->failObjRoot = node("fail", n);
        // The creation step runs here, so anything the page needs at creation must be set above
        // this line.
        world().release(n);
        return p;
    }
    // Builds a page and hands it a result. The index selects the mission within its kind, and the
    // reward selects the row of the reward list.
    TaskEndUIController* run(bool fail, GAMEMODE mode, int index, int score, int reward = 0) {
        TaskEndUIController* p = makePage();
        p->Reset(fail, mode, index, score, reward);
        return p;
    }
    // Returned by reference, so a test can set the old best before a run and read what the page
    // wrote back.
    TaskInfo& gunKill() { return tasks->gunKillingTaskInfo[0]; }
    static std::string text(const eng::Ref<eng::TextWidget>& t) { return t->text(); }

    Controller* ctl = nullptr;
    TaskRewardInfoList* rewards = nullptr;
};

// Creation alone, before a result is given, already freezes time, registers the page with the HUD,
// takes the page state and keeps the buttons locked.
TEST_F(ResultPageTest, CreationFreezesTimeAndTakesThePageState) {
    TaskEndUIController* p = makePage();
    EXPECT_EQ(timeScale(), 0.f);
    EXPECT_EQ(hud->taskEndUIControllor.get(), p);
    EXPECT_EQ(stack->curState, GAMEUISTATE::ENDMISSION);
    EXPECT_FALSE(p->enableBtn);
    EXPECT_EQ(GlobalInf::showADScreenNum, 1);
}

// Covers the star count, the next threshold, and the layout and timing that depend on the stars.
// On a small phone the thresholds are halved to 5, 10 and 15, so 7 earns one star with 10 as the
// next target. For deliver, 30 is within 60 and 40 but not 20: two stars.
TEST_F(ResultPageTest, StarsAgainstTheThresholds) {
    struct Row {
        GAMEMODE mode;
        bool small;
        int score;
        int stars;
        int next;  // -1: none
        const char* nextText;
    } rows[] = {
        {GAMEMODE::GUNKILLING, false, 25, 2, 30, "Next Star :"},
        {GAMEMODE::GUNKILLING, false, 30, 3, -1, "You Have Got Three Stars!"},
        {GAMEMODE::GUNKILLING, false, 5, 0, -1, nullptr},
        {GAMEMODE::GUNKILLING, true, 15, 3, -1, "You Have Got Three Stars!"},
        {GAMEMODE::GUNKILLING, true, 7, 1, 10, "Next Star :"},
        {GAMEMODE::DELIVER, false, 30, 2, 20, "Next Star :"},
        {GAMEMODE::DELIVER, false, 15, 3, -1, "You Have Got Three Stars!"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(static_cast<int>(r.mode)) + " score " + std::to_string(r.score));
        GlobalDefine::smallPhoneFlag = r.small;
        // The best results of both lists are wiped, so a row is not influenced by the score of the
        // one before it.
        for (auto* list : {&tasks->gunKillingTaskInfo, &tasks->deliverTaskInfo}) {
            (*list)[0].highestScore = 0;
            (*list)[0].starNum = 0;
        }
        // The counter is not reset between rows, so its growth is checked. A finished run counts
        // even without stars, unlike a failed one.
        const int done = GlobalInf::completeTaskNum;
        TaskEndUIController* p = run(false, r.mode, 0, r.score);
        EXPECT_EQ(p->starNum, r.stars);
        EXPECT_EQ(p->nextStartScoreTarget, r.next);
        EXPECT_EQ(GlobalInf::completeTaskNum, done + 1);
        if (r.nextText) {
            EXPECT_EQ(text(p->scoresNextStarLabel), r.nextText);
            EXPECT_EQ(on(p->scoresNextStarLabelNum), r.next != -1);
        } else {
            EXPECT_FALSE(on(p->scoresNextStarLabel));
        }
        const float w = GlobalDefine::screenRatioWidth;
        // The two buttons mirror each other around the centre and stand further apart when there
        // are no stars.
        const float x = r.stars > 0 ? 0.1f * w : 0.16f * w;
        EXPECT_NEAR(p->okBtn->node()->localPos().x, x, 1e-3);
        EXPECT_NEAR(p->restartBtn->node()->localPos().x, -x, 1e-3);
        EXPECT_FLOAT_EQ(p->okBtn->node()->localPos().y, -149.f);
        EXPECT_EQ(on(p->successObjRoot.get()), r.stars > 0);
        EXPECT_EQ(on(p->failObjRoot.get()), r.stars == 0);
        // The verdict waits for the stars: 1 s without any and 0.4 s more for each, so 2.2 s for
        // three.
        EXPECT_FLOAT_EQ(p->labelTime, 1.f + 0.4f * static_cast<float>(r.stars));
        world().destroyNow(p->node());
    }
}

// The score of 40 would be worth three stars, but the fail flag overrides it: no stars, no money,
// no new best and no completed mission.
TEST_F(ResultPageTest, FailedRunPaysAndCountsNothing) {
    gunKill().highestScore = 12;
    gunKill().starNum = 1;
    TaskEndUIController* p = run(true, GAMEMODE::GUNKILLING, 0, 40);
    EXPECT_EQ(p->starNum, 0);
    EXPECT_EQ(gunKill().highestScore, 12);
    EXPECT_EQ(GlobalInf::completeTaskNum, 0);
    EXPECT_EQ(GlobalInf::cash, 0);
    EXPECT_EQ(host.count("flurryEvent_onTaskFail"), 1);
    EXPECT_EQ(host.count("flurryEvent_onTaskWin") + host.count("flurryEvent_onTaskFirstWin"), 0);
    EXPECT_TRUE(on(p->failObjRoot.get()));
}

// The old best and the new score decide between gold and cash. Gold is paid for first stars and
// for reaching three stars; other runs pay cash by their own stars.
TEST_F(ResultPageTest, PaymentCases) {
    struct Row {
        int oldBest;  // 0: never won
        int score;
        int caseIndex;
        const char* money;
    } rows[] = {
        {0, 25, 1, "Gold : 5"},     // first stars at 2
        {0, 30, 3, "Gold : 12"},    // first stars at 3
        {25, 30, 2, "Gold : 7"},    // new best reaching 3
        {30, 30, 2, "Gold : 7"},    // equal score at 3 pays again
        {30, 25, 0, "Cash : 200"},  // no new best: cash of the run's own stars
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.oldBest) + " -> " + std::to_string(r.score));
        gunKill().highestScore = r.oldBest;
        // Called for its effect on the entry: the stored stars have to agree with the old best, or
        // a row would be judged against the stars of the previous one.
        tasks->GetTaskStarNum(gunKill());
        GlobalInf::cash = GlobalInf::gold = GlobalInf::totalGoldEarned = 0;
        eng::rnd().script({99, 99, 99, 99});  // no kit, no item
        TaskEndUIController* p = run(false, GAMEMODE::GUNKILLING, 0, r.score);
        EXPECT_EQ(p->firstGetNewStartIndex, r.caseIndex);
        EXPECT_EQ(text(p->moneyLabel), r.money);
        if (r.caseIndex == 0) {
            // A score of 25 earns two stars, which pays the cash of the two-star level.
            EXPECT_EQ(GlobalInf::cash, 200);
            EXPECT_TRUE(p->cashFlag);
        } else {
            EXPECT_EQ(GlobalInf::gold, p->rewardMoney);
            EXPECT_EQ(GlobalInf::totalGoldEarned, p->rewardMoney);
            EXPECT_EQ(StoreDateController::GetTotalGoldEarned(), p->rewardMoney);
            EXPECT_TRUE(p->goldFlag);
        }
        // The best never drops: a 25 after a 30 leaves 30.
        EXPECT_EQ(gunKill().highestScore, std::max(r.oldBest, r.score));
        world().destroyNow(p->node());
    }
}

// At state 1, first stars on the deliver mission pay no cash, while first stars on the other kind
// pay 200 and start the upgrade tutorial. Both still count as first wins.
TEST_F(ResultPageTest, FirstStarsAtStateOneGiveTheUpgradeBonusOnlyWhenHigherIsBetter) {
    GlobalInf::gameState = 1;
    run(false, GAMEMODE::DELIVER, 0, 30);
    EXPECT_FALSE(GlobalInf::upgradeTutorialFlag);
    EXPECT_EQ(GlobalInf::cash, 0);
    // Set again so that the second run starts from state 1 whatever the first run did to it.
    GlobalInf::gameState = 1;
    run(false, GAMEMODE::GUNKILLING, 0, 12);
    EXPECT_TRUE(GlobalInf::upgradeTutorialFlag);
    EXPECT_EQ(GlobalInf::cash, 200);
    EXPECT_EQ(GlobalInf::completeDifTaskNum, 2);
    EXPECT_EQ(host.count("flurryEvent_onTaskFirstWin"), 2);
}

// A kit takes two rolls. The first must not exceed kitRate, with 50 against 50 still winning; the
// second picks the kind, 0 for a tool kit and 1 for a health kit.
TEST_F(ResultPageTest, KitAndItemRolls) {
    struct Row {
        int score;
        std::initializer_list<float> rolls;
        const char* kit;  // null: none
        int toolKits, healthKits;
    } rows[] = {
        {12, {0, 0}, nullptr, 0, 0},         // one star never rolls
        {25, {50, 0}, "ToolKit * 1", 1, 0},  // kitRate 50 >= roll 50
        {25, {51, 0}, nullptr, 0, 0},
        {25, {10, 1}, "HealthKit * 1", 0, 1},
    };
    for (const Row& r : rows) {
        gunKill().highestScore = 40;  // no new best: cash
        gunKill().starNum = 3;
        GlobalInf::toolKitNum = GlobalInf::healthKitNum = 0;
        // Kits are counted both in memory and in the store, so both are zeroed and both are
        // checked.
        StoreDateController::SetToolKitNum(0);
        StoreDateController::SetHealthKitNum(0);
        eng::rnd().script(r.rolls);
        TaskEndUIController* p = run(false, GAMEMODE::GUNKILLING, 0, r.score);
        EXPECT_EQ(p->kitFlag, r.kit != nullptr);
        if (r.kit) {
            EXPECT_EQ(text(p->kitLabel), r.kit);
        }
        EXPECT_EQ(GlobalInf::toolKitNum, r.toolKits);
        EXPECT_EQ(StoreDateController::GetToolKitNum(), r.toolKits);
        EXPECT_EQ(StoreDateController::GetHealthKitNum(), r.healthKits);
        world().destroyNow(p->node());
    }
    // Three stars: roll 30 takes the first entry rated 50 or more; a second copy reports nothing.
    for (int copies : {0, 2}) {
        StoreDateController::SetHandGunNum(1, copies);
        host.calls.clear();
        // The 99 misses the kit, so no roll is spent on its kind and the 30 goes to the item.
        // Changing the order or number of rolls in the page shifts these scripts.
        eng::rnd().script({99, 30});
        TaskEndUIController* p = run(false, GAMEMODE::GUNKILLING, 0, 35);
        EXPECT_TRUE(p->handGunFlag);
        EXPECT_EQ(p->itemIndex, 1);
        EXPECT_EQ(text(p->itemLabel), "Desert Eagle");
        EXPECT_EQ(StoreDateController::GetHandGunNum(1), copies + 1);
        EXPECT_EQ(host.count("flurryEvent_onEquipmentHandGunGetReward"), copies == 0 ? 1 : 0);
        world().destroyNow(p->node());
    }
}

// The item names index 4 in a list with one machine gun name. It is dropped entirely: no flag, and
// nothing is added to the store.
TEST_F(ResultPageTest, ItemOutsideItsNameListGivesNothing) {
    rewards->taskRewardList[0].itemList = {{ITEMTYPE::MACHINEGUN, 4, 100}};
    eng::rnd().script({99, 0});
    TaskEndUIController* p = run(false, GAMEMODE::GUNKILLING, 0, 35);
    EXPECT_FALSE(p->machineGunFlag);
    EXPECT_EQ(StoreDateController::GetMachineGunNum(4), 0);
}

// The rows are a mode without missions, an index past the list, a reward past the list and a value
// outside the known modes. The result counts as no stars, but the player must still be able to
// leave the frozen page.
TEST_F(ResultPageTest, ResultOutsideTheTablesPaysNothingButTheButtonsWork) {
    struct Row {
        GAMEMODE mode;
        int index, reward;
    } rows[] = {{GAMEMODE::NORMAL, 0, 0},
                {GAMEMODE::GUNKILLING, 3, 0},
                {GAMEMODE::GUNKILLING, 0, 9},
                {static_cast<GAMEMODE>(42), 0, 0}};
    for (const Row& r : rows) {
        TaskEndUIController* p = run(false, r.mode, r.index, 35, r.reward);
        EXPECT_EQ(p->starNum, 0);
        EXPECT_EQ(GlobalInf::cash + GlobalInf::gold + GlobalInf::completeTaskNum, 0);
        EXPECT_EQ(gunKill().highestScore, 0);
        EXPECT_TRUE(on(p->failObjRoot.get()));
        // Without stars the verdict comes at 1 s, and the buttons work from then on.
        advance(1.1f);
        EXPECT_TRUE(p->enableBtn);
        p->OnClickOKBtn(nullptr);
        advance(0.6f);
        EXPECT_EQ(loop->curGameMode, GAMEMODE::NORMAL);
    }
}

// Walks through the whole reveal with time frozen: rewards first, then the stars one by one, then
// the verdict together with the buttons.
TEST_F(ResultPageTest, RevealScheduleOnTheRealClock) {
    rewards->taskRewardList[0].itemList = {{ITEMTYPE::CAR, 2, 100}};
    // In order of use: the kit is won, it is a tool kit, and the item roll takes the car, whose
    // limit of 100 is the only one in the list.
    eng::rnd().script({0, 0, 0});  // kit and car
    TaskEndUIController* p = run(false, GAMEMODE::GUNKILLING, 0, 35);
    ASSERT_EQ(p->starNum, 3);
    struct Step {
        float at;
        bool gold, kit, car, s0, s1, s2, verdict;
    } steps[] = {
        {0.15f, false, false, false, false, false, false, false},
        {0.25f, true, false, false, false, false, false, false},
        {0.45f, true, true, false, false, false, false, false},
        {0.65f, true, true, true, false, false, false, false},
        {1.25f, true, true, true, true, false, false, false},
        {1.65f, true, true, true, true, true, false, false},
        {2.05f, true, true, true, true, true, true, false},
        {2.25f, true, true, true, true, true, true, true},
    };
    float t = 0.f;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at);
        // The tolerance covers the rounding of summed 0.05 steps. Without it an extra frame could
        // run and pass the next reveal too early.
        while (t < s.at - 1e-4f) {
            frame(0.05f);
            t += 0.05f;
        }
        EXPECT_EQ(on(p->goldPic), s.gold);
        EXPECT_EQ(on(p->kitPic), s.kit);
        EXPECT_EQ(on(p->carPic), s.car);
        EXPECT_EQ(on(p->stars[0].get()), s.s0);
        EXPECT_EQ(on(p->stars[1].get()), s.s1);
        EXPECT_EQ(on(p->stars[2].get()), s.s2);
        EXPECT_EQ(on(p->gameLabelPic), s.verdict);
        EXPECT_EQ(p->enableBtn, s.verdict);
    }
    EXPECT_NEAR(p->carPic->node()->localPos().y, -94.00751f, 1e-3);
    // The time scale stayed at 0 throughout, so the reveal cannot have used game time.
    EXPECT_EQ(timeScale(), 0.f);
}

// Has two parts: the verdict of a run without stars falls between 0.98 s and 1.02 s, and a reward
// is shown only if a frame lands inside its window.
TEST_F(ResultPageTest, NoStarsVerdictAtOneSecondAndAFrameGapSkipsAWindow) {
    TaskEndUIController* lost = run(false, GAMEMODE::GUNKILLING, 0, 5);
    advance(0.98f);
    EXPECT_FALSE(on(lost->gameLabelPic));
    frame(0.04f);
    EXPECT_TRUE(on(lost->gameLabelPic));
    EXPECT_FALSE(on(lost->stars[0].get()));
    world().destroyNow(lost->node());

    TaskEndUIController* p = run(false, GAMEMODE::GUNKILLING, 0, 12);
    frame(0.15f);
    // This frame jumps from 0.15 s to 0.45 s, over the whole window for the gold. Later frames do
    // not catch up: the gold is granted, but its picture and label stay hidden.
    frame(0.30f);
    frame(0.10f);
    EXPECT_TRUE(p->goldFlag);
    EXPECT_FALSE(on(p->goldPic));
    EXPECT_FALSE(on(p->moneyLabel));
}

// The number grows linearly with real time: after 0.25 of 0.5 s, 80 shows as 40. Deliver scores
// are times and carry an "s".
TEST_F(ResultPageTest, NumbersCountUpInHalfASecond) {
    for (GAMEMODE m : {GAMEMODE::GUNKILLING, GAMEMODE::DELIVER}) {
        TaskEndUIController* p = run(false, m, 0, 80);
        frame(0.25f);
        EXPECT_EQ(text(p->scoresLabelNum), m == GAMEMODE::DELIVER ? "40s" : "40");
        EXPECT_TRUE(p->lerpFlag);
        frame(0.25f);
        EXPECT_EQ(text(p->scoresLabelNum), m == GAMEMODE::DELIVER ? "80s" : "80");
        EXPECT_FALSE(p->lerpFlag);
        world().destroyNow(p->node());
    }
}

TEST_F(ResultPageTest, OkWaitsForTheVerdictThenReturnsToFreeRoam) {
    // Enters the mission for real, so that the later return to free roam is a visible change of
    // mode.
    loop->ChangeMode(GAMEMODE::GUNKILLING, 0);
    frame();
    TaskEndUIController* p = run(false, GAMEMODE::GUNKILLING, 0, 12);
    // The reference empties when the page is destroyed. The plain pointer would dangle by then and
    // could not be tested.
    eng::Ref<TaskEndUIController> page = p;
    // Pressed before the verdict, so it must be ignored: time stays frozen and the page keeps its
    // state.
    p->OnClickOKBtn(nullptr);
    EXPECT_EQ(timeScale(), 0.f);
    EXPECT_EQ(stack->curState, GAMEUISTATE::ENDMISSION);
    // One star puts the verdict at 1.4 s, so the buttons are unlocked by now.
    advance(1.5f);
    p->OnClickOKBtn(nullptr);
    EXPECT_EQ(timeScale(), 1.f);
    EXPECT_EQ(stack->curState, GAMEUISTATE::NORMAL);
    // 0.4 s and 0.6 s after the click enclose the switch at half a second.
    advance(0.4f);
    EXPECT_EQ(loop->curGameMode, GAMEMODE::GUNKILLING);
    advance(0.2f);
    EXPECT_EQ(loop->curGameMode, GAMEMODE::NORMAL);
    EXPECT_FALSE(page);
    EXPECT_FALSE(hud->taskEndUIControllor);
}

// A level-up and a dialog are both waiting. The level-up comes first, and the buttons stay locked
// until its popup has been confirmed.
TEST_F(ResultPageTest, LevelUpComesBeforeTheButtonsAndTheDialog) {
    writeTemplate("UI/LevelUpUI", R"({"format":1,"kind":"template","name":"LevelUpUI","nodes":[{"id":1,
        "name":"LevelUpUI","comps":[{"id":2,"type":"LevelUpUIController"}]}]})");
    ctl->levelUpFlag = true;
    TaskEndUIController* p = run(false, GAMEMODE::GUNKILLING, 0, 12);
    p->dialogFlag = true;
    // The verdict is due at 1.4 s for one star. It shows on time, but the pending level-up keeps
    // the buttons locked and the popup itself comes later, by 2 s.
    advance(1.5f);
    EXPECT_TRUE(on(p->gameLabelPic));
    EXPECT_FALSE(p->enableBtn);
    EXPECT_FALSE(p->levelUpUIController);
    advance(0.5f);
    ASSERT_TRUE(p->levelUpUIController);
    EXPECT_EQ(stack->curState, GAMEUISTATE::LEVELUP);
    EXPECT_FALSE(on(dialog->node()));
    // Confirming the popup, not the passing of time, is what unlocks the buttons, and it returns
    // the page state to the result page.
    p->levelUpUIController->OnClickOKBtn(nullptr);
    EXPECT_TRUE(p->enableBtn);
    EXPECT_EQ(stack->curState, GAMEUISTATE::ENDMISSION);
}

TEST_F(ResultPageTest, RestartGoesThroughTheBriefingConfirm) {
    loop->ChangeMode(GAMEMODE::GUNKILLING, 0);
    frame();
    // Starts from a different kind, so that the check below proves the page handed its own mission
    // kind to the HUD.
    hud->gameMode = GAMEMODE::NORMAL;
    TaskEndUIController* p = run(false, GAMEMODE::GUNKILLING, 0, 12);
    eng::Ref<TaskEndUIController> page = p;
    advance(1.5f);
    p->OnClickRestartBtn(nullptr);
    EXPECT_EQ(hud->gameMode, GAMEMODE::GUNKILLING);
    EXPECT_TRUE(GlobalInf::restarFlag);
    // The buttons lock again at once, which stops a second press from restarting twice while the
    // page is leaving.
    EXPECT_FALSE(p->enableBtn);
    EXPECT_EQ(timeScale(), 1.f);
    advance(0.6f);
    EXPECT_FALSE(page);
}

// Deliver and the two robbery modes have a finish object in the world. Restarting hides it and
// sets the restart flag of the mode's own controller.
TEST_F(ResultPageTest, RestartHidesTheFinishOfTheModesThatHaveOne) {
    struct Row {
        GAMEMODE kind;
        GAMEMODE hudAfter;  // DELIVER keeps the HUD's kind as it was
    } rows[] = {{GAMEMODE::DELIVER, GAMEMODE::NORMAL},
                {GAMEMODE::ROBCAR, GAMEMODE::ROBCAR},
                {GAMEMODE::ROBMOTOR, GAMEMODE::ROBMOTOR}};
    eng::Node* modes = node("Modes", nullptr);
    for (const Row& r : rows) {
        eng::Node* finish = node("Finish", modes);
        GameModeController* m = nullptr;
        // Points into the concrete controller made below, so that the checks after the branches
        // are the same for all three kinds.
        bool* restart = nullptr;
        if (r.kind == GAMEMODE::DELIVER) {
            auto* d = modes->add<DeliverModeController>();
            d->finishLabel = finish->add<DeliverModeFinishLabel>();
            m = d, restart = &d->restartFlag;
        } else if (r.kind == GAMEMODE::ROBCAR) {
            auto* c = modes->add<RobCarModeController>();
            c->finishLabel = finish;
            m = c, restart = &c->restartFlag;
        } else {
            auto* c = modes->add<RobMotorModeController>();
            c->finishLabel = finish;
            m = c, restart = &c->restartFlag;
        }
        m->mode = r.kind;
        // The loop is given the controller directly, without a mode change, so the test decides
        // which instance the page will find.
        loop->curMode = m;
        loop->curGameMode = r.kind;
        hud->gameMode = GAMEMODE::NORMAL;
        TaskEndUIController* p = run(false, r.kind, 0, 12);
        // Longer than the 2.2 s of a three-star reveal, so the buttons are unlocked whatever the
        // stars.
        advance(2.5f);
        ASSERT_TRUE(p->enableBtn);
        p->OnClickRestartBtn(nullptr);
        EXPECT_FALSE(finish->ownActive()) << static_cast<int>(r.kind);
        EXPECT_TRUE(*restart) << static_cast<int>(r.kind);
        EXPECT_EQ(hud->gameMode, r.hudAfter) << static_cast<int>(r.kind);
        // Lets the restart and the removal of the page finish before the next row puts another
        // controller in the loop.
        advance(0.6f);
    }
}

// The store button leaves for the menu and chooses the page to open there: guns after a gun
// mission, cars otherwise.
TEST_F(ResultPageTest, StoreLeavesForTheMenuOnTheRightPage) {
    for (GAMEMODE m : {GAMEMODE::GUNKILLING, GAMEMODE::DELIVER}) {
        TaskEndUIController* p = run(false, m, 0, 12);
        advance(2.5f);
        ASSERT_TRUE(p->enableBtn);
        p->OnClickStoreBtn(nullptr);
        // Both flags are checked each time, so the second round also proves that the gun flag from
        // the first round is not left set.
        EXPECT_EQ(GlobalInf::backToHandGunPageFlag, m == GAMEMODE::GUNKILLING);
        EXPECT_EQ(GlobalInf::backToCarPageFlag, m != GAMEMODE::GUNKILLING);
        EXPECT_EQ(GlobalInf::nextSence, "MenuSence");
        world().destroyNow(p->node());
    }
}

}  // namespace
}  // namespace city::test
