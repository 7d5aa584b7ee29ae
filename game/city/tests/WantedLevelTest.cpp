// The wanted level: strict thresholds, the quiet period and decay, the frozen modes with their one HUD call,
// and the police cars each evaluation asks for.
#include "engine/core/Rnd.h"
#include "game/ai/AIController.h"
#include "game/ai/PoliceCar.h"
#include "game/city/tests/CityFixture.h"

namespace city::test {
namespace {

// The tables below have one entry per level, 0 to 3, and small round values, so that each expected
// score can be worked out by hand.
class WantedLevelTest : public CityTest {
  protected:
    PoliceLevelCtl* wanted = nullptr;
    GameController* loop = nullptr;
    GameUIController* ui = nullptr;
    PlayerController* player = nullptr;

    void SetUp() override {
        CityTest::SetUp();
        player = makePlayer();
        ui = make<GameUIController>("HUD");
        loop = make<GameController>("GameController");
        loop->curGameMode = GAMEMODE::NORMAL;
        wanted = make<PoliceLevelCtl>("Wanted");
        // A score must be above entry n to reach level n: 10 is still level 0 and 11 is level 1.
        wanted->levelScorce = {0, 10, 30, 60};
        wanted->policeCarNum = {0, 1, 2, 3};
        wanted->policeNum = {0, 2, 3, 5};
        wanted->safeDis = {0, 400, 400, 900};
        wanted->reduceScorce = {0, 4, 4, 4};
        wanted->startReduseTime = 5.f;
        wanted->reduceInterval = 1.f;
        wanted->attackPerson = 2;
        wanted->killPolice = 15;
    }
    // Runs whole seconds of frames.
    void seconds(float s) { engine->runFrames(static_cast<int>(s * 60.f + 0.5f)); }
};

TEST_F(WantedLevelTest, ThresholdsAreStrict) {
    // Each threshold is tried at its exact value and one above it.
    const std::vector<std::pair<int, int>> cases{{10, 0}, {11, 1}, {30, 1}, {31, 2}, {60, 2}, {61, 3}};
    for (auto [score, level] : cases) {
        SCOPED_TRACE(score);
        PoliceLevelCtl::score = score;
        wanted->CountPoliceLevel();
        EXPECT_EQ(PoliceLevelCtl::level, level);
    }
}

TEST_F(WantedLevelTest, DecayWaitsForTheQuietPeriodAndStopsNearAnOfficer) {
    PoliceLevelCtl::score = 20;
    // The quiet period takes 5 seconds and the first step is due an interval later, at 6. Looking
    // at 5.5 and then every second keeps each check half a second away from a step, so rounding of
    // frame times cannot matter.
    seconds(5.5f);
    EXPECT_EQ(PoliceLevelCtl::score, 20);
    std::vector<int> steps;
    for (int i = 0; i < 3; ++i) {
        seconds(1.f);
        steps.push_back(PoliceLevelCtl::score);
    }
    EXPECT_EQ(steps, (std::vector<int>{16, 12, 8}));

    // An officer within the safe distance holds the score.
    auto* pool = make<NPCPoolController>("NPCPool");
    auto* officer = make<AIController>("Officer");
    officer->policeFlag = true;
    officer->node()->setPos(eng::vec3(5.f, 0.f, 0.f));
    pool->enableAIList.push_back(officer);
    seconds(3.f);
    EXPECT_EQ(PoliceLevelCtl::score, 8);

    // Every offence restarts the quiet period.
    pool->enableAIList.clear();
    // An offence against a person adds attackPerson, which is 2, so 8 becomes 10.
    PoliceLevelCtl::AttackPerson();
    EXPECT_EQ(PoliceLevelCtl::score, 10);
    // Shorter than the 5 second quiet period, so no decay may have started yet.
    seconds(4.5f);
    EXPECT_EQ(PoliceLevelCtl::score, 10);
}

// Level and preLevel are set to a value that does not fit the score. If any frame evaluated the
// level it would drop and the HUD would be redrawn.
TEST_F(WantedLevelTest, NothingRunsAtScoreZero) {
    PoliceLevelCtl::level = 2;
    PoliceLevelCtl::preLevel = 2;
    seconds(10.f);
    EXPECT_EQ(PoliceLevelCtl::level, 2);
    EXPECT_EQ(ui->policeStarRedraws, 0);
}

TEST_F(WantedLevelTest, FrozenModesHoldLevelZeroWithOneHudCall) {
    loop->curGameMode = GAMEMODE::GUNKILLING;
    // A score of 50 would give level 2 in a normal game. Here the level is forced to 0, which
    // differs from preLevel, so the first call redraws the stars and the second finds nothing new.
    PoliceLevelCtl::score = 50;
    PoliceLevelCtl::preLevel = 2;
    wanted->CountPoliceLevel();
    wanted->CountPoliceLevel();
    EXPECT_EQ(PoliceLevelCtl::level, 0);
    EXPECT_EQ(ui->policeStarRedraws, 1);

    // A reset leaves preLevel: the same level again is no change for the HUD.
    loop->curGameMode = GAMEMODE::NORMAL;
    // Back in the normal mode the level goes from 0 to 2, which is the second redraw.
    wanted->CountPoliceLevel();
    EXPECT_EQ(ui->policeStarRedraws, 2);
    PoliceLevelCtl::ResetPoliceLevel();
    PoliceLevelCtl::score = 50;
    wanted->CountPoliceLevel();
    EXPECT_EQ(ui->policeStarRedraws, 2);
}

// Adds a straight road, a city mode and the car and NPC pools, so that police cars can really be
// placed and counted.
class PoliceSpawnTest : public WantedLevelTest {
  protected:
    CitySenceController* city = nullptr;
    AICarPoolController* cars = nullptr;
    NPCPoolController* npcs = nullptr;
    eng::Node* templates = nullptr;

    void SetUp() override {
        WantedLevelTest::SetUp();
        // 41 points 10 apart starting at x = -200 reach x = 200, which leaves room for the spots
        // 80 to each side.
        auto* vm = makeStraightRoad(-200.f, 0.f, 10.f, 41);
        city = make<CitySenceController>("City");
        city->virtualMapController = vm;
        city->playerCtl = player;
        cars = make<AICarPoolController>("CarPool");
        npcs = make<NPCPoolController>("NPCPool");
        cars->policePreferb = policeTemplate();
    }
    eng::Ref<eng::Template> policeTemplate() { return tmplOf("Police", R"({"id":2,"type":"PoliceCar"})"); }
    std::vector<PoliceCar*> chasing() {
        std::vector<PoliceCar*> out;
        // The pool's list also holds ordinary cars, such as the parked ones below, so the cast
        // picks out the police.
        for (auto& c : cars->enableList)
            if (auto* p = dynamic_cast<PoliceCar*>(c.get())) out.push_back(p);
        return out;
    }
};

TEST_F(PoliceSpawnTest, AllowanceLeftBoundsTheCarsPlaced) {
    PoliceLevelCtl::level = 3;  // three cars allowed
    // Two of the three allowed cars are already counted, so one more may come although the road
    // offers two spots.
    cars->policeCarCount = 2;
    city->GeneratePolice(city->carProcuceDistance);
    EXPECT_EQ(chasing().size(), 1u);
    EXPECT_EQ(cars->policeCarCount, 3);
    for (PoliceCar* p : chasing()) EXPECT_TRUE(p->chasingFlag);
}

TEST_F(PoliceSpawnTest, SpotWithACarNearIsSkippedAndTheFirstLaunchSendsNobody) {
    PoliceLevelCtl::level = 3;
    GlobalInf::firstOpenGameFlag = true;
    city->GeneratePolice(city->carProcuceDistance);
    EXPECT_TRUE(chasing().empty());
    GlobalInf::firstOpenGameFlag = false;
    // Both spots of the straight road are 80 along it; a car parked by each blocks them.
    for (float x : {-80.f, 80.f}) {
        auto* parked = make<AIsystem_script>("Parked");
        parked->node()->setPos(eng::vec3(x + 3.f, 0.f, 0.f));
        // Entered in the pool's list by hand, because that is where the search for a nearby car
        // looks.
        cars->enableList.push_back(parked);
    }
    city->GeneratePolice(city->carProcuceDistance);
    EXPECT_TRUE(chasing().empty());
}

TEST_F(PoliceSpawnTest, DrivingPlayerGetsCarsOnlyAheadFacingAcrossTheRoad) {
    PoliceLevelCtl::level = 3;
    player->node()->setFwd(eng::vec3(1.f, 0.f, 0.f));
    eng::rnd().script({0.f, 1.f});  // side 0 (-right), then k of the block placement
    city->GenerateBlockPoliceCar(city->carProcuceDistance);
    auto out = chasing();
    ASSERT_EQ(out.size(), 1u);
    // The player faces along +x, so a car ahead has a positive x.
    EXPECT_GT(out[0]->node()->pos().x, 0.f);
    EXPECT_NEAR(std::fabs(out[0]->node()->fwd().x), 1.f, 1e-4f);  // along the road, turned from +-right
    eng::rnd().stopScript();
}

TEST_F(PoliceSpawnTest, RobberyFreezesTheLevelButPoliceStillComeWithLevelZeroAllowances) {
    loop->curGameMode = GAMEMODE::ROBCAR;
    // Level 0 normally allows no cars; it is raised to 1 here. The score of 40 alone would mean
    // level 2 and two cars, so finding exactly one shows that the level 0 entry was used.
    wanted->policeCarNum = {1, 1, 2, 3};
    wanted->policeNum = {1, 2, 3, 5};
    PoliceLevelCtl::score = 40;
    seconds(3.2f);
    EXPECT_EQ(PoliceLevelCtl::level, 0);
    EXPECT_EQ(chasing().size(), 1u);
}

}  // namespace
}  // namespace city::test
