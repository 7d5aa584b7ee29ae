// The pools of persons, ragdolls, guns and drivers: the pedestrian rotation, crowding, lists by kind, the
// stats of a new life, the shared gun records, the per-life fields a recycle clears and the police counts.
#include "engine/scene/Spawn.h"
#include "game/ai/AIController.h"
#include "game/city/GunPool.h"
#include "game/city/InsideNPCPool.h"
#include "game/city/RagDollPool.h"
#include "game/city/tests/CityFixture.h"
#include "game/missions/RobCarModeController.h"
#include "game/player/GunCtl.h"

namespace city::test {
namespace {

// Scans the enum's name table for the value. A value without an entry gives an empty string, which
// would then land in the template text, so pass kinds that the table names.
std::string kindName(NPCTYPE t) {
    for (auto& [v, n] : eng::EnumTraits<NPCTYPE>::names())
        if (v == t) return n;
    return "";
}

// Builds a fragment of two component records, not a whole template. The healthCtl field refers to
// id 3, the HealthController that follows, so the two ids must change together or the person loses
// its link to its health.
std::string person(NPCTYPE t) {
    return R"({"id":2,"type":"AIController","f":{"type":")" + kindName(t) +
           R"(","healthCtl":{"ref":3}}},{"id":3,"type":"HealthController"})";
}

class PoolsTest : public CityTest {
  protected:
    NPCPoolController* pool = nullptr;
    void SetUp() override {
        CityTest::SetUp();
        makePlayer();
        make<CitySenceController>("City");  // the pool reads its distance at creation
        pool = make<NPCPoolController>("NPCPool");
        // One entry per level, all different, so a check can tell which entry was read: the
        // rotation test expects 40 here and 5 in the money list, the first of each.
        pool->normalAIHealthVal = {40, 50, 60, 70};
        pool->normalAIFallingMoney = {5, 8, 12, 15};
        pool->normalWhitePreferb = tmplOf("White", person(NPCTYPE::NORMALWHITE));
        pool->normalWomenPreferb = tmplOf("Women", person(NPCTYPE::NORMALWOMEN));
        pool->normalWhite2Preferb = tmplOf("White2", person(NPCTYPE::NORMALWHITE2));
        pool->normalWomen2Preferb = tmplOf("Women2", person(NPCTYPE::NORMALWOMEN2));
        pool->ganstarBlackPreferb = tmplOf("Black", person(NPCTYPE::GANSTARBLACK_PUNCH));
        pool->police2Preferb = tmplOf("Police2", person(NPCTYPE::POLICE2_HG));
        auto* stats = make<AIInfoList>("Stats");
        // Rows 0 to 12 only. The test of kinds outside the table relies on kind 13 finding no row
        // here.
        stats->aiData.resize(13);
        for (int t = 0; t < 13; ++t)
            for (int l = 0; l < 4; ++l) {
                AIInfo i;
                // Health encodes both row and level, so a wrong lookup in either shows up: row 2
                // at level 3 gives 100 + 30 + 2 = 132.
                i.health = 100 + 10 * l + t;
                i.attackVal = static_cast<float>(5 + l);
                i.fireInterval = 1.f;
                i.accuracy = 0.5f;
                // Only rows 3 and 9 carry a handgun; the tests that spawn GANSTARBLACK_HG and
                // expect handGunFlag depend on its row being one of them.
                i.handGunFlag = t == 3 || t == 9;
                stats->aiData[static_cast<size_t>(t)].infoList.push_back(i);
            }
        auto* guns = make<GunInfoList>("Guns");
        guns->handGunInfoList.resize(1);
        guns->machineGunInfoList.resize(1);
    }
    // Relies on the pool adding each new person at the back of the list. It gives null when nobody
    // is out, so tests that go on to use the person assert it first where a refusal is possible.
    AIController* last() { return pool->enableAIList.empty() ? nullptr : pool->enableAIList.back().get(); }
};

// Five requests yield four persons. The second is refused for its place, yet it uses up the turn
// of NORMALWOMEN, so the next person is NORMALWHITE2 and the fifth request is back at NORMALWHITE.
TEST_F(PoolsTest, PedestrianRotationAdvancesWhenARequestIsRefused) {
    std::vector<NPCTYPE> kinds;
    for (int i = 0; i < 5; ++i) {
        // The second request lands on the first person: refused.
        const eng::vec3 at = i == 1 ? eng::vec3(0.f) : eng::vec3(20.f * static_cast<float>(i), 0.f, 0.f);
        // The list's growth is what tells a spawn from a refusal; without this check a refused
        // request would record the previous person's kind again.
        const size_t before = pool->enableAIList.size();
        pool->GetNPC(nullptr, nullptr, at);
        if (pool->enableAIList.size() > before) kinds.push_back(last()->type);
    }
    EXPECT_EQ(kinds, (std::vector<NPCTYPE>{NPCTYPE::NORMALWHITE, NPCTYPE::NORMALWHITE2, NPCTYPE::NORMALWOMEN2,
                                           NPCTYPE::NORMALWHITE}));
    EXPECT_FLOAT_EQ(last()->healthCtl->maxHealthVal, 40.f);
    EXPECT_EQ(last()->fallingMoneyVal, 5);
}

// The limit of 30 applies to the squared distance, so persons need about 5.48 units between them,
// not 30. The added 1e-4 keeps rounding of the square root from dropping the second case back
// below the limit.
TEST_F(PoolsTest, CrowdingIsASquaredDistanceOfThirty) {
    pool->GetNPC(nullptr, nullptr, eng::vec3(0.f));
    EXPECT_FALSE(pool->CheckEmpty(eng::vec3(std::sqrt(29.f), 0.f, 0.f)));
    EXPECT_TRUE(pool->CheckEmpty(eng::vec3(std::sqrt(30.f) + 1e-4f, 0.f, 0.f)));
}

TEST_F(PoolsTest, PoliceAttackerDoesNotAttackAndIsCounted) {
    pool->GetNPC(nullptr, nullptr, eng::vec3(0.f), true, NPCTYPE::POLICE2_HG, 0);
    AIController* officer = last();
    ASSERT_NE(officer, nullptr);
    // The same kind of request gives a gangster attackAIFlag true, as the reuse test checks; for
    // the police kind the flag must come out false.
    EXPECT_FALSE(officer->attackAIFlag);
    EXPECT_EQ(pool->policeCount, 1);
    pool->RecycleAI(officer);
    EXPECT_EQ(pool->policeCount, 0);
    pool->RecycleAI(officer);  // not out: nothing changes
    EXPECT_EQ(pool->policeCount, 0);
    // One entry after two recycles shows that the repeat added no duplicate. With a duplicate, two
    // later requests could be handed the same officer.
    EXPECT_EQ(pool->police2DisableList.size(), 1u);
}

TEST_F(PoolsTest, KindsOutsideTheTableTakeTheBlackGangsterList) {
    pool->GetNPC(nullptr, nullptr, eng::vec3(0.f), true, NPCTYPE::NORMALWHITE, 0);
    // Kind 13 has no stats row: that spawn is skipped, with a log line.
    EXPECT_TRUE(pool->enableAIList.empty());
    EXPECT_TRUE(eng::Log::contains("no stats row"));
    pool->GetNPC(nullptr, nullptr, eng::vec3(0.f), true, NPCTYPE::GANSTARBLACK_HG, 0);
    ASSERT_NE(last(), nullptr);
    AIController* ai = last();
    // Gives a person who is already out a kind that no free list serves. The recycle must still
    // switch it off, but filing it under the black gangsters would let a later gangster request
    // pick up a person of a foreign kind.
    ai->type = static_cast<NPCTYPE>(40);
    pool->RecycleAI(ai);  // joins no list, stays inactive
    EXPECT_TRUE(pool->ganstarBlackList.empty());
    EXPECT_FALSE(ai->node()->isActive());
}

// Both gangster kinds draw on one free list, so a person can come back as another kind and level.
// Every field that depends on these must be written again at the spawn, or the former life shows
// through.
TEST_F(PoolsTest, ReusedGangsterTakesTheStatsOfItsNewLife) {
    pool->GetNPC(nullptr, nullptr, eng::vec3(0.f), true, NPCTYPE::GANSTARBLACK_HG, 0);
    AIController* ai = last();
    EXPECT_TRUE(ai->handGunFlag);
    pool->RecycleAI(ai);
    pool->GetNPC(nullptr, nullptr, eng::vec3(0.f), true, NPCTYPE::GANSTARBLACK_PUNCH, 3);
    // The remaining checks mean something only if the same object came back; a fresh person would
    // pass them without proving that old values are overwritten.
    ASSERT_EQ(last(), ai);
    // Level 3 of row 2: health 100 + 10 * 3 + 2 = 132, and the punch damage below is 5 + 3 = 8.
    EXPECT_FLOAT_EQ(ai->healthCtl->maxHealthVal, 100.f + 30.f + 2.f);
    EXPECT_FLOAT_EQ(ai->punchedDamageVal, 8.f);
    EXPECT_FALSE(ai->handGunFlag);
    EXPECT_EQ(ai->npcLevel, 3);
    EXPECT_TRUE(ai->attackAIFlag);
}

TEST_F(PoolsTest, TheLastSpawnDecidesTheSharedGunStats) {
    pool->GetNPC(nullptr, nullptr, eng::vec3(0.f), true, NPCTYPE::GANSTARBLACK_HG, 0);
    AIController* first = last();
    // Placed 20 units away, a squared distance of 400, well past the crowding limit of 30.
    pool->GetNPC(nullptr, nullptr, eng::vec3(20.f, 0.f, 0.f), true, NPCTYPE::GANSTARBLACK_HG, 2);
    AIController* second = last();
    EXPECT_EQ(first->gunInfo, second->gunInfo);
    // The two persons point at one gun record. The first spawn at level 0 has attack 5, the second
    // at level 2 has 5 + 2 = 7, and the first person then reads 7 as well.
    EXPECT_FLOAT_EQ(first->gunInfo->damage, 7.f);
}

TEST_F(PoolsTest, RecycleClearsThePerLifeFieldsAndOnlyACarriedOfficerLowersTheCarCount) {
    make<AICarPoolController>("CarPool");
    auto* ui = make<GameUIController>("HUD");
    // Set by hand to 1 so that a wrong decrement by the first officer, who has no carry flag,
    // would be visible as 0.
    AICarPoolController::instance->policeCarCount = 1;
    pool->GetNPC(nullptr, nullptr, eng::vec3(0.f), true, NPCTYPE::POLICE2_HG, 0);
    AIController* a = last();
    a->alarmFlag = a->attackedFlag = a->fightModeStandFlag = true;
    a->onlyPunchFlag = a->onlyHandGunFlag = a->onlyMachineGunFlag = true;
    pool->RecycleAI(a);
    EXPECT_FALSE(a->alarmFlag || a->attackedFlag || a->fightModeStandFlag);
    EXPECT_FALSE(a->onlyPunchFlag || a->onlyHandGunFlag || a->onlyMachineGunFlag);
    EXPECT_EQ(AICarPoolController::instance->policeCarCount, 1);  // it never held a car's place

    // The first carried officer takes the count from 1 to 0; the second finds it at 0 and must
    // leave it there instead of going to -1.
    for (int expected : {0, 0}) {
        AIController* officer = pool->GetPolice(NPCTYPE::POLICE2_HG);
        officer->carryPoliceCarCountFlag = true;
        pool->RecycleAI(officer);
        EXPECT_EQ(AICarPoolController::instance->policeCarCount, expected);
        // If the flag outlived the recycle, the officer's next life would lower the count for a
        // car it never came with.
        EXPECT_FALSE(officer->carryPoliceCarCountFlag);
    }
    // Three officers were recycled but two redraws are expected, matching the two that carried the
    // flag, even though the second of them left the count at 0.
    EXPECT_EQ(ui->policeStarRedraws, 2);
}

// The group count decides whether a ragdoll is handed out at all: a group of 10 gets none, a group
// of 1 gets one.
TEST_F(PoolsTest, RagdollsByGroupCount) {
    auto* rags = make<RagDollPool>("RagDollPool");
    rags->normalWhitePreferb = tmplOf("WhiteRag", "");
    rags->normalWhiteCount = 10;
    EXPECT_EQ(rags->GetNpcRagdoll(NPCTYPE::NORMALWHITE), nullptr);
    rags->normalWhiteCount = 1;
    eng::Node* r = rags->GetNpcRagdoll(NPCTYPE::NORMALWHITE);
    ASSERT_NE(r, nullptr);
    // A ragdoll comes out inactive and without a parent, so the caller has to place and activate
    // it. Recycling hangs it under the pool's node again, and the next request gets that same
    // node.
    EXPECT_FALSE(r->isActive());
    EXPECT_EQ(r->parent(), nullptr);
    rags->RecycleNpcRagdoll(r, NPCTYPE::NORMALWHITE);
    EXPECT_EQ(r->parent(), rags->node());
    EXPECT_EQ(rags->GetNpcRagdoll(NPCTYPE::NORMALWHITE), r);
}

TEST_F(PoolsTest, InsideDriversRingAndGunCopiesAreNumbered) {
    auto* inside = make<InsideNPCPool>("InsideNPC");
    EXPECT_EQ(inside->GetInsideNPC(), nullptr);  // an empty ring gives none
    std::vector<eng::Node*> figures;
    for (int i = 0; i < 3; ++i) {
        figures.push_back(world().create("Driver" + std::to_string(i)));
        inside->list.push_back(figures.back());
    }
    inside->curIndex = 0;
    std::vector<eng::Node*> got;
    for (int i = 0; i < 4; ++i) got.push_back(inside->GetInsideNPC());
    // The index moves on before the figure is read, so starting from 0 the order is 1, 2, 0, 1.
    // Nothing is returned in between: the fourth call repeats a figure that was already given out.
    EXPECT_EQ(got, (std::vector<eng::Node*>{figures[1], figures[2], figures[0], figures[1]}));

    auto* guns = make<GunPool>("HandGunPool");
    guns->souce = tmplOf("NpcGun", R"({"id":2,"type":"GunCtl"})");
    GunCtl* g0 = guns->GetGun();
    GunCtl* g1 = guns->GetGun();
    ASSERT_TRUE(g0 && g1);
    EXPECT_EQ(g0->node()->name(), "NpcGun0");
    EXPECT_EQ(g1->node()->name(), "NpcGun1");
    EXPECT_FALSE(g0->node()->isActive());
    // A returned gun is preferred to a new copy, so the next request gives g0 and not a third
    // numbered one.
    guns->Recycle(g0);
    EXPECT_EQ(guns->GetGun(), g0);
}

TEST_F(PoolsTest, BothPoolsReadTheFreeRoamDistancesWhateverTheFileOrder) {
    // Pools written before the free-roam mode in the file are still created after it.
    resetCityStatics();
    auto t = tmpl(R"({"format":1,"kind":"template","name":"Systems","nodes":[
      {"id":1,"name":"Systems","children":[
        {"id":2,"name":"NPCPool","comps":[{"id":3,"type":"NPCPoolController"}]},
        {"id":4,"name":"CarPool","comps":[{"id":5,"type":"AICarPoolController"}]},
        {"id":6,"name":"City","comps":[{"id":7,"type":"CitySenceController","f":{"npcProduceDistance":40,"carProcuceDistance":80}}]}]}]})");
    eng::spawn(world(), t);
    ASSERT_TRUE(NPCPoolController::instance && AICarPoolController::instance);
    // Twice the produce distance, squared: 40 gives 80 * 80 = 6400, and 80 for cars gives 160 *
    // 160 = 25600.
    EXPECT_FLOAT_EQ(NPCPoolController::instance->NPCRecycleDIstance, 6400.f);
    EXPECT_FLOAT_EQ(AICarPoolController::instance->carRecycleSqrDis, 25600.f);
    EXPECT_FLOAT_EQ(AICarPoolController::instance->policeRecycleSqrDis, 25600.f);
}

// While the car-robbery mission runs, the traffic holds at most the task's cap of the target kind and places
// two cars of other kinds between two target cars; a refused target pick is tried again at the next call.
class RobberyTrafficTest : public CityTest {
  protected:
    AICarPoolController* cars = nullptr;
    RobCarModeController* robbery = nullptr;
    void SetUp() override {
        CityTest::SetUp();
        makePlayer();
        make<CitySenceController>("City");
        makeStraightRoad(-400.f, 0.f, 20.f, 41);
        cars = make<AICarPoolController>("CarPool");
        cars->genPos = world().create("GenPos");
        for (int k = 0; k < 8; ++k)
            cars->aiCarPreferb.push_back(tmplOf("Car", R"({"id":2,"type":"AIsystem_script"})"));
        auto* gc = make<GameController>("GameController");
        robbery = gc->node()->add<RobCarModeController>();
        robbery->targetCarType = 3;
        // Indexed by the HUD's task index; task 0, set below, allows 2 target cars.
        robbery->targetCarMaxNum = {2, 2, 3, 3};
        gc->robbingCarMode = robbery;
        gc->curGameMode = GAMEMODE::ROBCAR;
        make<GameUIController>("HUD")->taskIndex = 0;
    }
    // One placement at road point i (each far enough from the others); the kind picked.
    int spawnAt(int i) {
        RoadPointNew* prev = &road->roadPointList[static_cast<size_t>(i)];
        RoadPointNew* cur = &road->roadPointList[static_cast<size_t>(i + 1)];
        // The car goes 10 units past point i, halfway to the next one, so point i + 1 must exist
        // on the road. Two calls with the same i ask for the same spot.
        cars->GetCar(prev->position + eng::vec3(10.f, 0.f, 0.f), cur, prev, 0);
        // Holds the kind picked even when the car was refused, so a test that cares about the
        // refusal must look at enableList.
        return cars->randomNum;
    }
};

TEST_F(RobberyTrafficTest, TwoOtherKindsBetweenTargetCarsAndNeverMoreThanTheCap) {
    std::vector<int> kinds;
    for (int i = 0; i < 10; ++i) {
        kinds.push_back(spawnAt(2 * i));
        EXPECT_LE(cars->enableAICarNumCount[3], 2);
    }
    // Past the cap of 2 the target kind is skipped in the rotation.
    EXPECT_EQ(kinds, (std::vector<int>{1, 2, 3, 4, 0, 3, 1, 2, 4, 0}));
    EXPECT_EQ(cars->enableAICarNumCount[3], 2);
    EXPECT_EQ(cars->enableList.size(), 10u);
}

// The first two calls place kinds 1 and 2, which makes the target due third. A refusal must
// neither count as a target car nor use up the target's turn.
TEST_F(RobberyTrafficTest, ARefusedTargetPickIsRepeatedAndATaskWithoutACapPlacesNoTarget) {
    spawnAt(0);
    spawnAt(2);
    // The next pick is the target; its spot is taken, so the car is refused and the target comes again.
    const size_t before = cars->enableList.size();
    EXPECT_EQ(spawnAt(2), 3);
    EXPECT_EQ(cars->enableList.size(), before);
    EXPECT_EQ(spawnAt(4), 3);
    EXPECT_EQ(cars->enableAICarNumCount[3], 1);

    // The cap list has four entries, so task 7 has none. That acts as a cap of zero and leaves a
    // log line, while the target car already out stays counted.
    GameUIController::instance->taskIndex = 7;
    // Starts at point 6, clear of the cars at points 0, 2 and 4.
    for (int i = 3; i < 12; ++i) EXPECT_NE(spawnAt(2 * i), 3);
    EXPECT_EQ(cars->enableAICarNumCount[3], 1);
    EXPECT_TRUE(eng::Log::contains("targetCarMaxNum has no entry 7"));
}

TEST_F(RobberyTrafficTest, OutsideTheMissionThePlainRotationRuns) {
    GameController::instance->curGameMode = GAMEMODE::NORMAL;
    std::vector<int> kinds;
    for (int i = 0; i < 8; ++i) kinds.push_back(spawnAt(2 * i));
    // Kind 3 appears just once, in its normal turn, without the spacing of two others; after 6 the
    // rotation wraps to 0.
    EXPECT_EQ(kinds, (std::vector<int>{1, 2, 3, 4, 5, 6, 0, 1}));
}

}  // namespace
}  // namespace city::test
