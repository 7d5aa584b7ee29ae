// Free roam on a small road: the batch intervals, the 11-frame release, the caps, the attacker roll with its
// two sidewalk candidates (with a scripted random source), the car records and the reset after a death.
#include "engine/core/Rnd.h"
#include "game/ai/AIController.h"
#include "game/city/tests/CityFixture.h"
#include "game/foundation/NPCGenerateInfoList.h"

namespace city::test {
namespace {

// Each test starts with a player near the start of a straight road, a city mode wired to that
// road's locator, and pools for people and cars. Where a test scripts the random source, the
// number and order of the values have to match what GenerateNpc draws.
class FreeRoamTest : public CityTest {
  protected:
    CitySenceController* city = nullptr;
    NPCPoolController* pool = nullptr;
    AICarPoolController* cars = nullptr;
    PlayerController* player = nullptr;
    VirtualMapController* map = nullptr;

    void SetUp() override {
        CityTest::SetUp();
        GlobalDefine::initFrom(800, 480, 4096);
        player = makePlayer();
        // 40 ahead of x = 1 is x = 41, between the points at 40 and 50; 40 behind would be x =
        // -39, before the road starts, so there is a single spot.
        player->node()->setPos(eng::vec3(1.f, 0.f, 0.f));
        player->node()->setFwd(eng::vec3(1.f, 0.f, 0.f));
        map = makeStraightRoad(0.f, 0.f, 10.f, 21);  // x 0 to 200: one spot 40 ahead of the player
        city = make<CitySenceController>("City");
        city->virtualMapController = map;
        city->playerCtl = player;
        pool = make<NPCPoolController>("NPCPool");
        pool->normalAIHealthVal = {40};
        pool->normalAIFallingMoney = {5};
        cars = make<AICarPoolController>("CarPool");
        auto* profiles = make<NPCGenerateInfoList>("Profiles");
        NPCGenerateInfo attackers;
        attackers.aiInfo.resize(2);
        attackers.aiInfo[0].typeIndex = NPCTYPE::GANSTARWHITE_PUNCH;
        attackers.aiInfo[1].typeIndex = NPCTYPE::GANSTARBLACK_HG;
        // The rates are running totals, not shares: a roll of 5 is under 10 and gives the first
        // type, 20 is under 30 and gives the second, and 30 reaches the sum and gives no attacker.
        attackers.rate = {10, 30};
        attackers.sumAttackAIRate = 30;
        profiles->infoList = {NPCGenerateInfo{}, attackers};
        // Index 1 selects the profile with attackers; the one at index 0 is left at its defaults.
        for (auto& row : map->blockMap->blockLine)
            for (auto& b : row.blockLine) b.aiRateIndex = 1;
    }
    void TearDown() override {
        // The random source is shared between tests, so the script must not stay active for the
        // next one.
        eng::rnd().stopScript();
        CityTest::TearDown();
    }
    std::string describe() const {
        std::string s;
        for (const GenPosInfo& g : city->npcProduceList) {
            // The road runs at z = 0 with its right side towards -z, so A is the right sidewalk
            // and B the left. Each record ends in a space, which the expected strings carry too.
            s += g.pos.z < 0.f ? "A:" : "B:";
            s += g.attackAIFlag ? "attacker" + std::to_string(int(g.type)) + "@" + std::to_string(g.level)
                                : "walker";
            s += " ";
        }
        return s;
    }
};

// A side draw of 51 puts the attacker on A and a walker on B; 50 puts it on B and leaves A empty.
// With 51 and a chance draw of 99 for A, nothing is queued.
TEST_F(FreeRoamTest, AttackerGoesToTheSideItsRollNames) {
    GlobalInf::gameLevel = 2;
    struct Case {
        float roll, side, chanceA;
        const char* result;
    };
    // Draws: first spot, roll, [side], rA, rB, chance of A, chance of B, one heading per record.
    for (const Case& c : std::vector<Case>{{5, 51, 0, "A:attacker0@2 B:walker "},
                                           {20, 50, 0, "B:attacker3@2 "},
                                           {20, 51, 99, ""},
                                           {30, -1, 0, "A:walker B:walker "}}) {
        SCOPED_TRACE(c.roll);
        // A roll of 30 picks no attacker, so no side is drawn and the script is one value shorter;
        // an extra value would shift the later draws.
        if (c.side < 0)
            eng::rnd().script({0, c.roll, 9, 9, c.chanceA, 0, 0, 0});
        else
            eng::rnd().script({0, c.roll, c.side, 9, 9, c.chanceA, 0, 0, 0});
        // The queue is not cleared between cases, so the empty third result also shows that a
        // batch without records drops the old ones.
        city->GenerateNpc(40.f);
        EXPECT_EQ(describe(), c.result);
    }
}

TEST_F(FreeRoamTest, NoProfileNoAttacker) {
    // A roll of 5 would give an attacker under profile 1, so the two walkers show that the index
    // without a profile is what prevents it.
    for (auto& row : map->blockMap->blockLine)
        for (auto& b : row.blockLine) b.aiRateIndex = 7;  // outside the profiles
    eng::rnd().script({0, 5, 9, 9, 0, 0, 0, 0});
    city->GenerateNpc(40.f);
    EXPECT_EQ(describe(), "A:walker B:walker ");
}

// The first person leaves at frame 11, and at that pace the second would follow at 22. The batch
// at frame 15 replaces the waiting record and restarts the count, so the next releases come at 15
// + 11 = 26 and 26 + 11 = 37.
TEST_F(FreeRoamTest, QueueReleasesEveryEleventhFrameAndANewBatchReplacesIt) {
    const std::string walker =
        R"({"id":2,"type":"AIController","f":{"healthCtl":{"ref":3}}},{"id":3,"type":"HealthController"})";
    pool->normalWhitePreferb = tmplOf("White", walker);
    pool->normalWomenPreferb = tmplOf("Women", walker);
    pool->normalWhite2Preferb = tmplOf("White2", walker);
    pool->normalWomen2Preferb = tmplOf("Women2", walker);
    // These limits are out of reach within 41 frames, so MyUpdate starts no batch of its own and
    // the two explicit calls alone fill the queue.
    city->npcProduceTime = city->carProduceTime = 1e6f;
    city->flashNPCDifSqrDistance = city->flashCarDifSqrDistance = 1e9f;
    eng::rnd().script({0, 30, 9, 9, 0, 0, 0, 0});
    city->GenerateNpc(40.f);
    ASSERT_EQ(city->npcProduceList.size(), 2u);
    std::vector<int> releases;
    for (int frame = 0; frame <= 40; ++frame) {
        if (frame == 15) {
            player->node()->setPos(
                eng::vec3(11.f, 0.f, 0.f));  // the new spots stand clear of the first person
            eng::rnd().script({0, 30, 9, 9, 0, 0, 0, 0});
            city->GenerateNpc(40.f);
        }
        const size_t before = pool->enableAIList.size();
        city->MyUpdate();
        if (pool->enableAIList.size() > before) releases.push_back(frame);
    }
    EXPECT_EQ(releases, (std::vector<int>{11, 26, 37}));
}

TEST_F(FreeRoamTest, FullCityQueuesNothingAndTheOldQueueKeepsReleasing) {
    for (bool small : {false, true}) {
        SCOPED_TRACE(small);
        GlobalDefine::smallPhoneFlag = small;
        pool->enableAIList.clear();
        // With 15 people out on a large phone, or 5 on a small one, the city counts as full, and
        // the one waiting record has to survive the call.
        for (int i = 0; i < (small ? 5 : 15); ++i) pool->enableAIList.push_back(make<AIController>("Out"));
        city->npcProduceList = {GenPosInfo{}};
        city->GenerateNpc(40.f);
        EXPECT_EQ(city->npcProduceList.size(), 1u);
    }
}

TEST_F(FreeRoamTest, BatchIntervalsByPhoneAndState) {
    auto* loop = make<GameController>("GameController");
    loop->normalMode = city;
    loop->onCreate();
    city->npcProduceTime = 5.f;
    // 400 is 20 squared: on the small phone a move of 19 (361) stays below it and 20.5 (420.25)
    // passes it. The large phone waits half of npcProduceTime, 2.5 seconds instead of 5.
    city->flashNPCDifSqrDistance = 400.f;
    auto batchTimes = [&](float seconds) {
        std::vector<int> frames;
        // A batch shows as a drop of countProduceTime within one frame. At 60 frames a second, 5.2
        // seconds leave room for two batches of 2.5 or one of 5, while a run of 0.1 seconds is too
        // short for the timer to fire.
        for (int f = 0; f < static_cast<int>(seconds * 60.f); ++f) {
            const float before = city->countProduceTime;
            engine->runFrames(1);
            if (city->countProduceTime < before) frames.push_back(f);
        }
        return frames;
    };
    engine->runFrames(1);  // the reset
    city->countProduceTime = 0.f;
    auto large = batchTimes(5.2f);
    ASSERT_EQ(large.size(), 2u);
    EXPECT_NEAR((large[1] - large[0]) / 60.f, 2.5f, 0.05f);
    GlobalDefine::smallPhoneFlag = true;
    city->countProduceTime = 0.f;
    auto small = batchTimes(5.2f);
    ASSERT_EQ(small.size(), 1u);
    EXPECT_NEAR(small[0] / 60.f, 5.f, 0.05f);
    // Moving past the flash distance batches at once: 20 units on a small phone, 10 on a large one.
    city->countProduceTime = 0.f;
    // Each move is set relative to playerPrePos, so earlier moves in this test do not add to it.
    player->node()->setPos(city->playerPrePos + eng::vec3(19.f, 0.f, 0.f));
    EXPECT_TRUE(batchTimes(0.1f).empty());
    player->node()->setPos(city->playerPrePos + eng::vec3(20.5f, 0.f, 0.f));
    EXPECT_EQ(batchTimes(0.1f).size(), 1u);
    GlobalDefine::smallPhoneFlag = false;
    player->node()->setPos(city->playerPrePos + eng::vec3(10.5f, 0.f, 0.f));
    EXPECT_EQ(batchTimes(0.1f).size(), 1u);
    // In a car the in-car flash distance holds.
    player->curState = PLAYERSTATE::CAR;
    player->node()->setPos(city->playerPrePos + eng::vec3(10.5f, 0.f, 0.f));
    EXPECT_TRUE(batchTimes(0.1f).empty());
}

TEST_F(FreeRoamTest, CarSpotGivesBothDirectionsOnLaneZeroOfAOneWayRoad) {
    // SetUp built the road as two-way, so the flag has to change before the cars are generated.
    // The two records share a position and differ in direction by having curPos and prePos
    // swapped.
    road->arrowRoad = true;
    city->GenerateCar(40.f);
    ASSERT_EQ(city->carProduceList.size(), 2u);
    const GenPosInfo& a = city->carProduceList[0];
    const GenPosInfo& b = city->carProduceList[1];
    EXPECT_EQ(a.curPos, b.prePos);
    EXPECT_EQ(a.prePos, b.curPos);
    EXPECT_EQ(a.path, 0);
    EXPECT_EQ(b.path, 0);
    EXPECT_EQ(a.pos, b.pos);
}

TEST_F(FreeRoamTest, DeathAndConfirmEmptiesTheCityAndPutsThePlayerBack) {
    auto* loop = make<GameController>("GameController");
    auto* slot = loop->node()->add<GameModeController>();
    slot->mode = GAMEMODE::SLOT;
    loop->normalMode = city;
    loop->slotMode = slot;
    loop->curMode = city;
    auto* tasks = make<TaskLabelController>("Registry");
    tasks->lastInfo.exitPlayerPos = eng::vec3(30.f, 0.f, 5.f);
    tasks->lastInfo.exitPlayerCarPos = eng::vec3(50.f, 0.f, 5.f);
    tasks->SetLastInfo(tasks->lastInfo);
    make<CarManage>("CarManage");
    // CarManage puts itself in instance when it is added, so the pointer can be used right after
    // make.
    CarManage::instance->playerCar = make<VechicleController>("PlayerCar");
    city->npcProduceList = {GenPosInfo{}};
    city->carProduceList = {GenPosInfo{}};
    PoliceLevelCtl::score = 40;
    PoliceLevelCtl::level = 2;
    GlobalInf::playerHealthVal = 100;
    player->healCtl->healthVal = 0.f;
    city->OnPlayerDie();
    EXPECT_TRUE(city->npcProduceList.empty() && city->carProduceList.empty());
    EXPECT_EQ(player->node()->pos(), eng::vec3(30.f, 0.f, 5.f));
    EXPECT_EQ(CarManage::instance->playerCar->node()->pos(), eng::vec3(50.f, 0.f, 5.f));
    EXPECT_EQ(PoliceLevelCtl::score, 0);
    EXPECT_EQ(PoliceLevelCtl::level, 0);
    EXPECT_FLOAT_EQ(player->healCtl->healthVal, 100.f);

    // Back from the slot machine neither the player nor the car is reset.
    loop->preMode = slot;
    // 10 and the origin differ from the 100 and (50, 0, 5) that the reset above gave, so an
    // unwanted reset would show.
    player->healCtl->healthVal = 10.f;
    CarManage::instance->playerCar->node()->setPos(eng::vec3(0.f));
    city->Reset(0);
    EXPECT_FLOAT_EQ(player->healCtl->healthVal, 10.f);
    EXPECT_EQ(CarManage::instance->playerCar->node()->pos(), eng::vec3(0.f));
}

}  // namespace
}  // namespace city::test
