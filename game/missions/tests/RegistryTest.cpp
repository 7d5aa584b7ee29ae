// The mission registry: the star rule, the offer check, taking labels in, the lookups, and the start label.
#include "game/foundation/TaskRewardInfoList.h"
#include "game/gameui/SlotController.h"
#include "game/missions/tests/MissionFixture.h"

namespace city::test {
namespace {

// One row of the star table: the three thresholds, whether a lower score is better, the mission
// kind, the small-phone setting, and the stars the score should earn.
struct StarCase {
    std::array<int, 3> thresholds;
    bool inverse;
    GAMEMODE mode;
    bool smallPhone;
    int score;
    int stars;
};

// Needs no engine or HUD fixture, because the star rule works on a bare TaskInfo and one global
// flag.
class StarRule : public ::testing::TestWithParam<StarCase> {};

TEST_P(StarRule, Stars) {
    const StarCase c = GetParam();
    GlobalDefine::smallPhoneFlag = c.smallPhone;
    TaskInfo t;
    t.taskMode = c.mode;
    t.starScore = c.thresholds;
    t.inverseScoresFlag = c.inverse;
    t.highestScore = c.score;
    TaskLabelController::GetTaskStarNum(t);
    // The flag is global, so it is put back before the check and cannot leak into later rows or
    // tests.
    GlobalDefine::smallPhoneFlag = false;
    EXPECT_EQ(t.starNum, c.stars);
}

// Normally a star is earned for each threshold reached, so 20 against 10, 20, 30 gives 2. With
// inverse scores a star needs a score at or below its threshold: 60 against 90, 60, 30 gives 2 and
// 25 gives 3, but 0 counts as not played and earns none. Halving drops the fraction, so 31 becomes
// 15 and a score of 15 earns the third star. The last row shows that inverse thresholds are not
// halved even for gun killing, since 60 against 45, 30, 15 would give 0.
INSTANTIATE_TEST_SUITE_P(
    Registry, StarRule,
    ::testing::Values(StarCase{{10, 20, 30}, false, GAMEMODE::DELIVER, false, 20, 2},
                      StarCase{{10, 20, 30}, false, GAMEMODE::DELIVER, false, 0, 0},
                      StarCase{{90, 60, 30}, true, GAMEMODE::DRIVING0, false, 0, 0},
                      StarCase{{90, 60, 30}, true, GAMEMODE::DRIVING0, false, 60, 2},
                      StarCase{{90, 60, 30}, true, GAMEMODE::DRIVING0, false, 25, 3},
                      StarCase{{90, 60, 30}, true, GAMEMODE::DRIVING0, false, 100, 0},
                      // Small phones halve the thresholds of the two killing missions only.
                      StarCase{{10, 20, 31}, false, GAMEMODE::GUNKILLING, true, 15, 3},
                      StarCase{{10, 20, 30}, false, GAMEMODE::CARKILLING, true, 4, 0},
                      StarCase{{10, 20, 30}, false, GAMEMODE::CARKILLING, true, 5, 1},
                      StarCase{{10, 20, 30}, false, GAMEMODE::SURVIVAL, true, 15, 1},
                      StarCase{{90, 60, 30}, true, GAMEMODE::GUNKILLING, true, 60, 2}),
    [](const auto& info) { return "row" + std::to_string(info.index); });

// Adds the label pool and a city state in which the timed missions qualify, with the player at the
// origin and the start positions 10 units away. Everything is in place before the closing frame,
// because the full check interval makes that frame run the first check. Tests therefore begin with
// the gun label already out.
class RegistryTest : public MissionTest {
  protected:
    void SetUp() override {
        MissionTest::SetUp();
        buildMissions();
        pool = make<StartLabelPool>("StartLabelPool");
        pool->gunKillingPreferb = tmplOf("GunLabel", R"({"type":"OnActiveActionCtl"})");
        pool->deliverPreferb = tmplOf("DeliverLabel", R"({"type":"OnActiveActionCtl"})");
        pool->carKillingPreferb = tmplOf("CarLabel", R"({"type":"OnActiveActionCtl"})");
        pool->slotPreferb = tmplOf("SlotLabel", R"({"type":"OnActiveActionCtl"})");
        pool->slotObjPreferb = tmplOf("SlotMachine", R"({"type":"SlotController"})");
        GlobalInf::gameLevel = 1;
        GlobalInf::gameState = 5;
        GlobalInf::newUserFlag = false;
        player->TeleportTo(eng::vec3(0.f));
        tasks->countTime = TaskLabelController::kCheckInterval;
        frame();
    }
    TaskInfo& gun() { return tasks->gunKillingTaskInfo[0]; }
    // Gives null when the record has no label out, which the tests use as the sign that it was
    // taken in.
    OnActiveActionCtl* labelOf(TaskInfo& t) {
        return dynamic_cast<OnActiveActionCtl*>(t.startLabelObj.get());
    }
    // The index is the list size before the push, so it matches the record's own place. The
    // returned reference points into the vector and does not survive another addSlot that makes it
    // grow.
    TaskInfo& addSlot(eng::vec3 at) {
        TaskInfo t;
        t.taskMode = GAMEMODE::SLOT;
        t.taskIndex = static_cast<int>(tasks->slotTaskInfo.size());
        t.startPos = at;
        t.slotPos = at + eng::vec3(2.f, 0.f, 0.f);
        tasks->slotTaskInfo.push_back(t);
        return tasks->slotTaskInfo.back();
    }
    StartLabelPool* pool = nullptr;
};

TEST_F(RegistryTest, OfferRules) {
    struct Row {
        const char* name;
        int taskLevel, stateIndex, newStateIndex;
        bool newUser;
        int gameState;
        float dis;
        bool offered;
    };
    // Level and state are compared differently from what a quick look suggests: a gate of 2 opens
    // only above state 2, not at it. The distance limit is strict as well, so 200 units is out and
    // 199.9 is in. The two rows with newStateIndex 4 differ only in the new-player flag, which
    // picks the index that is compared with state 3.
    const Row rows[] = {
        {"level above the city's", 2, 0, 0, false, 5, 10.f, false},
        {"gate 2 at state 2", 0, 2, 0, false, 2, 10.f, false},
        {"gate 2 at state 3", 0, 2, 0, false, 3, 10.f, true},
        {"new player: newStateIndex decides", 0, 0, 4, true, 3, 10.f, false},
        {"returning player: stateIndex decides", 0, 0, 4, false, 3, 10.f, true},
        {"200 units away", 0, 0, 0, false, 5, 200.f, false},
        {"199.9 units away", 0, 0, 0, false, 5, 199.9f, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TaskInfo& t = gun();
        t.taskLevel = r.taskLevel;
        t.stateIndex = r.stateIndex;
        t.newStateIndex = r.newStateIndex;
        // The player stands at the origin, so the x value is the distance itself.
        t.startPos = eng::vec3(r.dis, 0.f, 0.f);
        GlobalInf::newUserFlag = r.newUser;
        GlobalInf::gameState = r.gameState;
        tasks->CheckLabel(tasks->gunKillingTaskInfo);
        // The flag and the label must agree, since a record marked as offered without a label
        // would have nothing to walk into.
        EXPECT_EQ(t.enableFlag, r.offered);
        OnActiveActionCtl* label = labelOf(t);
        EXPECT_EQ(label != nullptr, r.offered);
        if (label) {
            EXPECT_TRUE(label->node()->isActive());
            EXPECT_EQ(label->gameMode, GAMEMODE::GUNKILLING);
        }
        // Takes the label in again, so no row inherits the offer of the row before it.
        tasks->DisableFlag(GAMEMODE::GUNKILLING);
    }
}

TEST_F(RegistryTest, ALabelOutIsTakenInAtTheNextCheckOnceTheLevelFails) {
    tasks->CheckLabel(tasks->gunKillingTaskInfo);
    // The pointer is kept because the record drops its own reference when the label is taken in,
    // and the label's node still has to be examined afterwards.
    OnActiveActionCtl* label = labelOf(gun());
    ASSERT_TRUE(label);
    gun().taskLevel = 2;
    tasks->CheckLabel(tasks->gunKillingTaskInfo);
    EXPECT_FALSE(gun().enableFlag);
    EXPECT_FALSE(gun().startLabelObj);
    EXPECT_FALSE(label->node()->isActive());
    EXPECT_EQ(pool->gunKillingLabelList.size(), 1u) << "back in its pool";
}

TEST_F(RegistryTest, TheCheckRunsOnTheFirstFreeRoamFrameThenEveryFiveSecondsAndNeverInAMission) {
    // The fixture's first frame with the interval full ran a check at once.
    EXPECT_TRUE(gun().enableFlag);
    tasks->DisableFlag(GAMEMODE::GUNKILLING);
    // The fixture's check restarted the interval. After 4.9 s it has not passed yet, and 0.2 s
    // more brings it to 5.1 s.
    advance(4.9f);
    EXPECT_FALSE(gun().enableFlag) << "not before more than 5 s";
    advance(0.2f);
    EXPECT_TRUE(gun().enableFlag);

    enter(GAMEMODE::GUNKILLING);
    EXPECT_FALSE(gun().enableFlag) << "a mission start takes every label in";
    for (OnActiveActionCtl* l : {pool->gunKillingLabelList[0].get()}) EXPECT_FALSE(l->node()->isActive());
    // Twelve seconds covers more than two intervals, so a check still running in the mission would
    // have put the label out again.
    advance(12.f);
    EXPECT_FALSE(gun().enableFlag) << "no offers during a mission";
    loop->ChangeMode(GAMEMODE::NORMAL, 0);
    frame();
    EXPECT_TRUE(gun().enableFlag) << "back in free roam the labels come back on the next frame";
}

TEST_F(RegistryTest, SlotSpotsKeepOneMachine) {
    // Takes in the labels that the fixture's first check put out, leaving the slot spot as the one
    // under test.
    tasks->DisableFlag(GAMEMODE::EMPTY);
    TaskInfo& s = addSlot(eng::vec3(5.f, 0.f, 5.f));
    tasks->CheckLabel(tasks->slotTaskInfo);
    OnActiveActionCtl* label = labelOf(s);
    ASSERT_TRUE(label && label->slotObj);
    SlotController* machine = label->slotObj.get();
    // Label and machine point at each other, and the machine stands at slotPos, two units beside
    // the label's start position.
    EXPECT_EQ(machine->slotActiveObj.get(), label->node());
    EXPECT_NEAR(eng::distance(machine->node()->pos(), s.slotPos), 0.f, 1e-4f);

    // Out of range and back: label and machine go to their pools and come out again.
    player->TeleportTo(eng::vec3(500.f, 0.f, 0.f));
    tasks->CheckLabel(tasks->slotTaskInfo);
    EXPECT_FALSE(label->node()->isActive());
    EXPECT_FALSE(machine->node()->isActive());
    // One entry in each list shows that the objects were kept for reuse and not destroyed or
    // duplicated.
    EXPECT_EQ(pool->slotList.size(), 1u);
    EXPECT_EQ(pool->slotLabelList.size(), 1u);
    player->TeleportTo(eng::vec3(0.f));
    tasks->CheckLabel(tasks->slotTaskInfo);

    // A slot start leaves the machine standing; the labels coming back reuse it.
    machine = labelOf(s)->slotObj.get();
    tasks->DisableFlag(GAMEMODE::SLOT);
    EXPECT_FALSE(s.enableFlag);
    EXPECT_TRUE(machine->node()->isActive());
    tasks->CheckLabel(tasks->slotTaskInfo);
    EXPECT_EQ(labelOf(s)->slotObj.get(), machine);
    // Counts active machines in the whole world and not just in the pool, so a second one left
    // standing at the spot would be found wherever it hangs.
    int standing = 0;
    for (eng::Node* r : world().roots())
        r->visit([&](eng::Node* n) {
            if (n->isActive() && n->find<SlotController>()) ++standing;
        });
    EXPECT_EQ(standing, 1) << "one machine per spot";

    // Any other mission takes the machines in too.
    tasks->DisableFlag(GAMEMODE::DELIVER);
    EXPECT_FALSE(machine->node()->isActive());
    EXPECT_FALSE(labelOf(s));
}

// The queries cover an empty slot list, an index past the single delivery record, a negative
// index, and free roam, which has no list. Record lookups answer null and number lookups answer 0,
// so callers must check the pointer. The closing lines show that a valid index still reaches the
// real record and not a copy.
TEST_F(RegistryTest, LookupsOutsideTheListsGiveNothing) {
    tasks->gunKillingTaskInfo.clear();
    EXPECT_EQ(tasks->GetLastTaskInfo(GAMEMODE::SLOT, 0), nullptr);
    EXPECT_EQ(tasks->GetStarNum(GAMEMODE::DELIVER, 9), 0);
    EXPECT_EQ(tasks->GetRewardIndex(GAMEMODE::DELIVER, -1), 0);
    EXPECT_EQ(tasks->GetTaskInfo(GAMEMODE::NORMAL, 0), nullptr);
    tasks->deliverTaskInfo[0].starNum = 2;
    EXPECT_EQ(tasks->GetStarNum(GAMEMODE::DELIVER, 0), 2);
    EXPECT_EQ(tasks->GetLastTaskInfo(GAMEMODE::DELIVER, 0), &tasks->deliverTaskInfo[0]);
}

TEST_F(RegistryTest, InitTaskInfoRatesTheStoredScoresAndHandsOnTheTotal) {
    // The Controller has to exist before the registry is initialised, as it is what receives the
    // star total.
    auto* boot = make<Controller>("Controller");
    // The score goes into a copy of the record, so the live one stays untouched and the 25 found
    // later must have come from storage.
    StoreDateController::SetTaskHighestScore([&] {
        TaskInfo t = tasks->deliverTaskInfo[0];
        t.highestScore = 25;
        return t;
    }());
    tasks->InitTaskInfo();
    EXPECT_EQ(tasks->deliverTaskInfo[0].highestScore, 25);
    EXPECT_EQ(tasks->deliverTaskInfo[0].starNum, 2);
    // A score of 25 against 10, 20, 30 earns two stars, and the other records add none.
    EXPECT_EQ(tasks->sumStarNum, 2);
    EXPECT_EQ(boot->sumStarNum, 2);
}

class StartLabelTest : public RegistryTest {
  protected:
    // Returns the gun mission's label put out by the fixture's first check. The check inside is an
    // EXPECT because the fatal ASSERT form works only in functions that return void.
    OnActiveActionCtl* out() {
        OnActiveActionCtl* l = labelOf(gun());
        EXPECT_TRUE(l);
        return l;
    }
};

// The hit node sits on the AI layer, where playerHit uses the Player layer, so contact alone must
// not open the box.
TEST_F(StartLabelTest, OnlyThePlayerOrHisCarCounts) {
    eng::Node* npc = node("NPC", nullptr);
    npc->setLayer(eng::layerOf("AI"));
    eng::TriggerHit h;
    h.otherNode = npc;
    out()->onTriggerBegin(h);
    EXPECT_FALSE(box_->node()->isActive());
}

TEST_F(StartLabelTest, APoliceCarOutRefusesEntryWithTheNotice) {
    auto* cars = make<AICarPoolController>("AICarPool");
    cars->policeCarCount = 1;
    // The wanted level is already zero, so it is the one police car still out that refuses entry.
    PoliceLevelCtl::level = 0;
    out()->onTriggerBegin(playerHit());
    EXPECT_FALSE(box_->node()->isActive());
    EXPECT_EQ(hud->outOfAmmoLabelText->text(),
              "You have to escape from police chase\nbefore entering a task");
}

TEST_F(StartLabelTest, EnteringOpensTheBoxWithTheLabelsValues) {
    gun().starNum = 2;
    box_->taskModeLabel = label("title", box_->node());
    for (int i = 0; i < 3; ++i) box_->starList.push_back(node("star" + std::to_string(i), box_->node()));
    // Closed by hand after the widgets are attached, so that finding it active later shows the
    // trigger opened it.
    box_->node()->setOwnActive(false);
    OnActiveActionCtl* l = out();
    // Set on the label and not on the record, which shows that the HUD takes its values from the
    // label that was touched.
    l->rewardIndex = 7;
    l->onTriggerBegin(playerHit());
    EXPECT_TRUE(box_->node()->isActive());
    EXPECT_TRUE(box_->OKEnabled());
    EXPECT_EQ(box_->taskModeLabel->text(), "Shooting");
    EXPECT_TRUE(box_->starList[1]->isActive());
    EXPECT_FALSE(box_->starList[2]->isActive());
    EXPECT_EQ(hud->gameMode, GAMEMODE::GUNKILLING);
    EXPECT_EQ(hud->rewardIndex, 7);
    EXPECT_EQ(loop->startLabel.get(), l);

    // A second label while the box is open keeps the first one's values.
    tasks->CheckLabel(tasks->deliverTaskInfo);
    auto* second = labelOf(tasks->deliverTaskInfo[0]);
    ASSERT_TRUE(second);
    second->onTriggerBegin(playerHit());
    EXPECT_EQ(hud->gameMode, GAMEMODE::GUNKILLING);
    EXPECT_EQ(loop->startLabel.get(), l);
}

TEST_F(StartLabelTest, LeavingClosesTheBoxTwoSecondsLaterUnlessOkWasPressed) {
    for (bool pressed : {false, true}) {
        SCOPED_TRACE(pressed ? "OK pressed" : "walked away");
        // Both passes use the same label and box, so each starts from a closed box.
        box_->node()->setOwnActive(false);
        OnActiveActionCtl* l = out();
        l->onTriggerBegin(playerHit());
        l->onTriggerEnd(playerHit());
        // Set after the player has left, so the delayed close must look at the flag when it fires
        // and not when the trigger ends.
        hud->clickTaskLabelFlag = pressed;
        // The waits of 1.98 s and then 0.1 s bracket the two-second delay. OK is switched off
        // first, and the node itself goes inactive within the following half second.
        advance(1.98f);
        EXPECT_TRUE(box_->OKEnabled());
        advance(0.1f);
        EXPECT_EQ(box_->OKEnabled(), pressed);
        if (!pressed) {
            EXPECT_EQ(hud->gameMode, GAMEMODE::NORMAL);
        }
        advance(0.5f);
        EXPECT_EQ(box_->node()->isActive(), pressed);
        hud->clickTaskLabelFlag = false;
    }
}

}  // namespace
}  // namespace city::test

namespace city::test {
namespace {

// Fills the reward tables, the mission record and the briefing's widgets by hand, then lets one
// ResetTaskCheckUI call combine them. The reward index picks a row, and each item in that row
// picks a name list by its type and an entry by its index.
TEST_F(RegistryTest, TheBriefingShowsTheMissionItsStarsRewardsAndRefillPrices) {
    auto* rewards = make<TaskRewardInfoList>("Rewards");
    rewards->handGunName = {"Pistol", "Desert Eagle"};
    rewards->carName = {"Sedan"};
    TaskRewardInfo row;
    row.itemList = {TaskEndItemInfo{ITEMTYPE::HANDGUN, 1, 30}, TaskEndItemInfo{ITEMTYPE::CAR, 0, 50}};
    // The first row is left empty, so showing any item at all proves that reward index 1 was used.
    rewards->taskRewardList = {TaskRewardInfo{}, row};
    gun().rewardIndex = 1;
    gun().starNum = 1;
    brief->modeLabel = label("mode", brief->node());
    brief->describeLabel = label("describe", brief->node());
    // Each of the three passes adds a star, a line label and one picture to every reward line, so
    // each line ends up with three pictures to choose from.
    for (int i = 0; i < 3; ++i) {
        brief->star.push_back(node("star" + std::to_string(i), brief->node()));
        brief->lineLabel.push_back(label("line" + std::to_string(i), brief->node()));
        for (auto* line : {&brief->line1Pic, &brief->line2Pic, &brief->line3Pic})
            line->push_back(node("pic", brief->node()));
    }
    GlobalInf::handGunInfo = std::make_shared<GunsInfo>();
    GlobalInf::handGunInfo->bulletPrise = 2;
    hand->bulletCount = 2;  // 12 loaded, 2 fired, 24 in reserve: 34 of 120
    // With no machine gun the briefing must cope with a null pointer and show 0/0.
    player->machineGun = nullptr;

    brief->ResetTaskCheckUI(GAMEMODE::GUNKILLING, 0);
    EXPECT_EQ(brief->modeLabel->text(), "Shooting Time");
    EXPECT_EQ(brief->describeLabel->text(),
              "Shooting time!  Raise your gun!\nKill as many citizens as possible!");
    EXPECT_TRUE(brief->star[0]->ownActive());
    EXPECT_FALSE(brief->star[1]->ownActive());
    EXPECT_TRUE(brief->line1Pic[1]->ownActive()) << "a hand gun shows picture 1";
    EXPECT_EQ(brief->lineLabel[0]->text(), "Desert Eagle");
    EXPECT_TRUE(brief->line2Pic[0]->ownActive()) << "a car shows picture 0";
    EXPECT_EQ(brief->lineLabel[1]->text(), "Sedan");
    EXPECT_FALSE(brief->line3Pic[0]->ownActive() || brief->line3Pic[1]->ownActive());
    EXPECT_FALSE(brief->lineLabel[2]->node()->ownActive()) << "two items: no third line";
    EXPECT_EQ(brief->handGunBulletNumLabel->text(), "34/120");
    // The refill is priced by the missing bullets: 120 - 34 = 86, at 2 each, gives 172.
    EXPECT_EQ(brief->handGunBulletPrise, 2 * (120 - 34));
    EXPECT_EQ(brief->machineGunBulletNumLabel->text(), "0/0");

    // SLOT keeps the texts of the last mission shown.
    brief->ResetTaskCheckUI(GAMEMODE::SLOT, 0);
    EXPECT_EQ(brief->modeLabel->text(), "Shooting Time");
    // The gun info is global, so it is cleared to keep this price out of later tests.
    GlobalInf::handGunInfo = nullptr;
}

}  // namespace
}  // namespace city::test
