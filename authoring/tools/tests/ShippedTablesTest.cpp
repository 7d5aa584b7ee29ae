// The shipped tuning tables as the game gets them: read back from the baked city and menu scenes (the bake's
// importers filled them; the scene sources carry none of these numbers), checked against what the game's
// balance was written for. The traffic cars and the arenas have no baked templates yet, so their importers
// run here on components sized as those templates will be.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "authoring/tools/MenuSenceReadCarData.h"
#include "authoring/tools/ReadAICarInfo.h"
#include "authoring/tools/ReadAIInfoData.h"
#include "authoring/tools/ReadAchievementData.h"
#include "authoring/tools/ReadBlockData.h"
#include "authoring/tools/ReadDailyTask.h"
#include "authoring/tools/ReadGunInfoData.h"
#include "authoring/tools/ReadGunPriseData.h"
#include "authoring/tools/ReadNPCRate.h"
#include "authoring/tools/ReadPoliceLevelData.h"
#include "authoring/tools/ReadPoliceLevelDate2.h"
#include "authoring/tools/ReadStarScores.h"
#include "authoring/tools/ReadSurvialInfo.h"
#include "authoring/tools/ReadTaskRewardInfo.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/edit/EditHost.h"
#include "engine/scene/Resources.h"
#include "engine/ui/TextWidget.h"
#include "engine/ui/UiRoot.h"
#include "game/gameui/MapLabelStarController.h"
#include "game/gameui/MinimapLightLabelController.h"
#include "game/gameui/VexuFitWord.h"
#include "game/menu/AchievementItem.h"
#include "game/missions/DrivingModeController.h"
#include "game/missions/TaskLabelController.h"
#include "game/player/BulletPool.h"
#include "game/player/HealthController.h"
#include "game/player/MyBullet.h"

namespace city::test {
namespace {

// Compares the components stored in the baked scenes and templates with literal numbers. A test
// opens one or more BakedScene objects, picks the components it needs by type and checks their
// fields. These tests run no frames, so they see the values as loaded. The components belong to
// the scene object they came from, which therefore has to outlive each pointer taken from it.
// Missing components and wrong list sizes are mostly caught by ASSERT checks, which end the test
// before a later line would follow a null pointer or index past the end.
class ShippedTablesTest : public ::testing::Test {
  protected:
    std::vector<std::string> savedRoots = eng::res().roots();
    eng::Engine engine;
    eng::World& w = engine.world();

    void SetUp() override {
        eng::Log::setEcho(false);
        eng::Log::clear();
        eng::res().setRoots({CITY_ASSETS});
        eng::res().clearCache();
        w.setEditMode(true);
    }
    void TearDown() override {
        eng::res().setRoots(savedRoots);
        eng::res().clearCache();
    }
    template <class T>
    T* add(const std::string& name = "C") {
        return w.create(name)->add<T>();
    }
    template <class T>
    T* importer(const char* file) {
        T* t = add<T>(std::string("Read") + file);
        t->fileName = file;
        return t;
    }
    void tick(bool& flag) {
        flag = true;
        engine.runFrames(1);
        ASSERT_EQ(eng::Log::errorCount(), 0) << eng::Log::lines().back();
    }
};

// A baked scene loaded as data, and the first component of a class in it.
class BakedScene {
  public:
    // The name may hold a subfolder: "Traffic/Car0" with folder "templates" loads
    // CITY_BAKED/templates/Traffic/Car0.json. A failed load does not throw here; the result is
    // kept for ok(), so a test has to ask for it.
    explicit BakedScene(const std::string& name, const char* folder = "scenes") {
        eng::Log::setEcho(false);
        ok_ = host_.load(std::string(CITY_BAKED) + "/" + folder + "/" + name + ".json");
    }
    bool ok() const { return ok_; }
    template <class T>
    T* get() {
        // The visit goes on through the whole tree after a hit, so the null test is what keeps the
        // first match instead of the last. The result stays null if no node has the component, and
        // callers assert on that.
        T* found = nullptr;
        for (eng::Node* r : host_.world().roots())
            r->visit([&](eng::Node* n) {
                if (!found) found = n->find<T>();
            });
        return found;
    }
    template <class T>
    std::vector<T*> all() {
        // Takes at most one component per node, because find gives a single pointer. The order is
        // that of the visit, root by root.
        std::vector<T*> found;
        for (eng::Node* r : host_.world().roots())
            r->visit([&](eng::Node* n) {
                if (T* t = n->find<T>()) found.push_back(t);
            });
        return found;
    }

  private:
    // Owns the loaded world, and with it each component that get() and all() hand out. Destroying
    // the BakedScene leaves those pointers dangling.
    eng::EditHost host_;
    bool ok_ = false;
};

// Spot checks on the two store pages. The level lists are indexed by upgrade level from 0, so [1]
// is the second level of an item and [2] the third.
TEST(BakedTables, TheStoreHasTheGunsAndCarsOfTheTables) {
    BakedScene menu("MenuSence");
    ASSERT_TRUE(menu.ok());
    auto* hand = menu.get<HandGunPageController>();
    auto* cars = menu.get<CarPageControllor>();
    ASSERT_TRUE(hand && cars);
    ASSERT_EQ(hand->itemHandGunList.size(), 6u);
    ASSERT_EQ(cars->itemCarList.size(), 5u);

    const ItemGunInfo& pistol = hand->itemHandGunList[0];
    EXPECT_EQ(pistol.damageLevelList[1], 24.f);
    EXPECT_EQ(pistol.bulletNumLevelList[1], 14);
    // The table gives shots per second and the importer stores the time between shots: 3.2 shots
    // per second become 1 / 3.2 = 0.3125.
    EXPECT_FLOAT_EQ(pistol.shotIntervalLevelList[1], 0.3125f);
    EXPECT_FLOAT_EQ(pistol.accuracyLevelList[1], 0.8f);
    EXPECT_FLOAT_EQ(pistol.reloadLevelList[1], 1.4f);
    const ItemGunInfo& revolver = hand->itemHandGunList[1];
    EXPECT_EQ(revolver.gunPrise, 2500);
    EXPECT_EQ(revolver.gunGoldPrise, 25);
    EXPECT_EQ(revolver.upgradeGunNum, (std::vector<int>{2, 3}));
    EXPECT_EQ(revolver.gunInfo.bulletPrise, 2);
    EXPECT_EQ(cars->itemCarList[4].carPrise, 0);
    // The car importer reads three rows per car, one for each level, starting below the header.
    // Car 2 at level 2 therefore comes from row 1 + 3 * 2 + 2 = 9.
    const ItemCarInfo& sports = cars->itemCarList[2];
    EXPECT_EQ(sports.maxSpeedLevelList[2], 200.f);
    EXPECT_EQ(sports.maxSteerAngleLevelList[2], 37.f);
    EXPECT_EQ(sports.maxSpeedSteerAngleLevelList[2], 10.f);
    EXPECT_EQ(sports.maxHealthLevelList[2], 700);
}

// Covers two sources of values with one list of expectations: cars filled from the table, and
// vehicles that must come through the bake with the values they already had.
TEST(BakedTables, TrafficCarsTakeTheirRowsAndThePoliceCarKeepsItsOwn) {
    struct Row {
        const char* car;
        float speed, steer, fastSteer, health;
    };
    // The police car and the motorbikes have no rows: they keep the values of vehicles/vehicles.json.
    const Row rows[] = {{"Car0", 110, 35, 10, 500},   {"Car1", 115, 33, 9, 700},
                        {"Car3", 170, 36, 9, 450},    {"Car4", 115, 35, 10, 550},
                        {"Police", 130, 35, 10, 800}, {"Motor5", 130, 40, 12, 300}};
    // Every vehicle is a template file of its own, so each pass loads a fresh scene. The trace
    // puts the car's name in a failure message, since the checks below are the same for all rows.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.car);
        BakedScene car(std::string("Traffic/") + r.car, "templates");
        ASSERT_TRUE(car.ok());
        auto* v = car.get<VechicleController>();
        // The health component hangs on the vehicle by reference. It is checked together with the
        // vehicle, as the last two checks read through it.
        ASSERT_TRUE(v && v->carHealth);
        EXPECT_EQ(v->maxSpeed, r.speed);
        EXPECT_EQ(v->maxSteerAngle, r.steer);
        EXPECT_EQ(v->maxSpeedSteerAngle, r.fastSteer);
        EXPECT_EQ(v->carHealth->maxHealthVal, r.health);
        // Current health has to match the maximum as well: the importer writes both, and a car
        // with only the maximum set would not start at full health.
        EXPECT_EQ(v->carHealth->healthVal, r.health);
    }
}

// Follows the spawn data through its parts: stats for each kind and level, profiles that list
// kinds with thresholds, and map blocks that point to a profile by index.
TEST(BakedTables, TheCityHasTheStatsProfilesBlocksAndWantedLevels) {
    BakedScene city("Trivanes");
    ASSERT_TRUE(city.ok());
    auto* stats = city.get<AIInfoList>();
    auto* pool = city.get<NPCPoolController>();
    ASSERT_TRUE(stats && pool);
    ASSERT_EQ(stats->aiData.size(), 13u);
    // The stats list is indexed by the numeric value of the NPC kind, so its order has to stay in
    // step with the NPCTYPE enum.
    const auto& mg = stats->aiData[static_cast<size_t>(NPCTYPE::GANSTARBLACK_MG)].infoList;
    // The expected values are picked by level from lists built in place. Level 2, for example,
    // must have 150 health and drop 80 money.
    for (size_t l = 0; l < 4; ++l) {
        EXPECT_EQ(mg[l].health, (std::vector<int>{90, 120, 150, 200})[l]);
        EXPECT_EQ(mg[l].fallingMoney, (std::vector<int>{40, 60, 80, 110})[l]);
        // A sixth of a second between shots, which is six shots per second, the same at all four
        // levels.
        EXPECT_FLOAT_EQ(mg[l].fireInterval, 1.f / 6.f);
        EXPECT_TRUE(mg[l].machineGunFlag);
    }
    EXPECT_EQ(pool->normalAIHealthVal, (std::vector<int>{40, 50, 60, 70}));
    EXPECT_EQ(pool->normalAIFallingMoney, (std::vector<int>{5, 8, 12, 15}));
    EXPECT_FLOAT_EQ(pool->normalAIBulletRate, 0.1f);

    auto* profiles = city.get<NPCGenerateInfoList>();
    ASSERT_TRUE(profiles);
    ASSERT_EQ(profiles->infoList.size(), 12u);
    const NPCGenerateInfo& p3 = profiles->infoList[3];
    ASSERT_EQ(p3.aiInfo.size(), 3u);
    EXPECT_EQ(p3.aiInfo[0].typeIndex, static_cast<NPCTYPE>(2));
    EXPECT_EQ(p3.aiInfo[1].typeIndex, static_cast<NPCTYPE>(3));
    EXPECT_EQ(p3.aiInfo[2].typeIndex, static_cast<NPCTYPE>(4));
    // These are running sums, not separate shares. 12, 20 and 24 mean that the first kind has 12,
    // the second 20 - 12 = 8 and the third 24 - 20 = 4.
    EXPECT_EQ(p3.rate, (std::vector<int>{12, 20, 24}));
    // A profile may list no kinds at all. Its threshold list is then empty too, which the loop
    // below has to allow for.
    EXPECT_TRUE(profiles->infoList[0].aiInfo.empty());
    // Every listed kind can be rolled: thresholds rise and the last is within 100.
    for (size_t p = 0; p < 12; ++p) {
        const auto& r = profiles->infoList[p].rate;
        // Two equal neighbours would leave the later kind a share of zero, so the rise has to be
        // strict. An empty or one-entry list skips this loop.
        for (size_t j = 1; j < r.size(); ++j) EXPECT_GT(r[j], r[j - 1]) << "profile " << p;
        if (!r.empty()) {
            EXPECT_LE(r.back(), 100) << "profile " << p;
        }
        // The stored sum repeats the last threshold, 24 for profile 3, and is 0 for a profile
        // without kinds. Changing one without the other breaks this rule.
        EXPECT_EQ(profiles->infoList[p].sumAttackAIRate, r.empty() ? 0 : r.back());
    }

    auto* map = city.get<BlockMapDateNew>();
    ASSERT_TRUE(map);
    ASSERT_EQ(map->blockLine.size(), 18u);
    ASSERT_EQ(map->blockLine[9].blockLine.size(), 16u);
    // The outer index is the block's y and the inner one its x, so this is block x 8, y 9. It
    // points to profile 3, the one checked in detail above.
    EXPECT_EQ(map->blockLine[9].blockLine[8].aiRateIndex, 3);
    EXPECT_EQ(map->blockLine[0].blockLine[0].aiRateIndex, 0);

    auto* police = city.get<PoliceLevelCtl>();
    ASSERT_TRUE(police);
    // One entry per wanted level, in rising order. The lists of PoliceLevelCtl share this index,
    // so safeDis[4] below belongs to the level that starts at 100.
    EXPECT_EQ(police->levelScorce, (std::vector<int>{0, 10, 30, 60, 100}));
    EXPECT_EQ(police->safeDis[4], 900.f);
    EXPECT_EQ(police->killPolice, 15);
    EXPECT_EQ(police->crashPoliceCar, 3);
}

// Mission data is spread over several components: star scores and reward indices sit in the task
// records, time limits in the mode controllers, and the pay in a reward list that the records
// index.
TEST(BakedTables, TheMissionsHaveTheirScoresTimesAndRewards) {
    BakedScene city("Trivanes");
    ASSERT_TRUE(city.ok());
    auto* tasks = city.get<TaskLabelController>();
    auto* gunKillMode = city.get<GunKillingModeControllor>();
    auto* drivingMode = city.get<DrivingModeController>();
    ASSERT_TRUE(tasks && gunKillMode && drivingMode);
    ASSERT_EQ(tasks->gunKillingTaskInfo.size(), 4u);
    const TaskInfo& gunKilling1 = tasks->gunKillingTaskInfo[1];
    EXPECT_EQ(gunKilling1.starScore, (std::array<int, 3>{10, 20, 30}));
    EXPECT_EQ(gunKillMode->gunKillingMissionTime, (std::vector<float>{60, 75, 90, 90}));
    // Reward indices run on from one mission kind to the next. Survival uses 0 to 3, driving
    // starts at 4, and gun killing has 12 to 15, so its mission 1 gets 13.
    EXPECT_EQ(gunKilling1.rewardIndex, 13);
    ASSERT_EQ(tasks->drivingTaskInfo.size(), 4u);
    EXPECT_EQ(tasks->drivingTaskInfo[0].rewardIndex, 4);
    EXPECT_EQ(drivingMode->startSetTime[0], 40);
    ASSERT_EQ(tasks->survivalTaskInfo.size(), 8u);
    // Survival scores fall from entry to entry while the gun-killing scores above rise, so code
    // that reads starScore cannot assume one direction for all kinds.
    EXPECT_EQ(tasks->survivalTaskInfo[1].starScore, (std::array<int, 3>{240, 180, 150}));
    // Two neighbouring survival missions share a reward entry, so mission 1 still has index 0,
    // like mission 0.
    EXPECT_EQ(tasks->survivalTaskInfo[1].rewardIndex, 0);
    // The motorbike robberies have no star-table rows: their scores and rewards stay as the scene sets them.
    ASSERT_EQ(tasks->robMotorTaskInfo.size(), 4u);
    // The robberies follow the 32 entries numbered by the star table, so mission 2 has 32 + 2 =
    // 34.
    EXPECT_EQ(tasks->robMotorTaskInfo[2].rewardIndex, 34);

    auto* rewards = city.get<TaskRewardInfoList>();
    ASSERT_TRUE(rewards);
    ASSERT_EQ(rewards->taskRewardList.size(), 36u);
    // Entry 12 is the reward of the first gun-killing mission, one before the index 13 checked
    // above.
    const TaskRewardInfo& r12 = rewards->taskRewardList[12];
    EXPECT_EQ(r12.cashOneStar, 100);
    EXPECT_EQ(r12.cashTwoStar, 200);
    EXPECT_EQ(r12.cashThreeStar, 300);
    EXPECT_EQ(r12.firstGold, 2);
    EXPECT_EQ(r12.threeStarGold, 3);
    // Rates are stored as whole percentages, while the table holds fractions: 0.3 becomes 30.
    EXPECT_EQ(r12.kitRate, 30);
    ASSERT_EQ(r12.itemList.size(), 2u);
    EXPECT_EQ(r12.itemList[0].itemType, ITEMTYPE::HANDGUN);
    EXPECT_EQ(r12.itemList[0].index, 1);
    EXPECT_EQ(r12.itemList[0].rate, 30);
    EXPECT_EQ(r12.itemList[1].index, 0);
    EXPECT_EQ(r12.itemList[1].rate, 50);
    // These last four entries are the ones the motorbike robberies point to. A zero here would
    // mean a mission that pays nothing for its first star.
    for (size_t i = 32; i < 36; ++i) EXPECT_GT(rewards->taskRewardList[i].cashOneStar, 0) << i;
}

TEST(BakedTables, SurvivalWavesFillTheEightArenas) {
    // All eight arenas stay loaded until the test ends, because info() returns pointers into them.
    // Holding them by unique_ptr lets the vector grow without moving a scene.
    std::vector<std::unique_ptr<BakedScene>> arenas;
    for (int m = 0; m < 8; ++m) {
        arenas.push_back(
            std::make_unique<BakedScene>("SurvivalMode/SurvivalMode" + std::to_string(m), "templates"));
        ASSERT_TRUE(arenas.back()->ok()) << m;
    }
    auto info = [&](int m) { return arenas[static_cast<size_t>(m)]->get<SurvivalModeInfo>(); };
    // The last arena is looked at first and needs its own null check, since the loop that checks
    // all of them comes later.
    ASSERT_TRUE(info(7));
    ASSERT_EQ(info(7)->npcGroupList.size(), 5u);
    EXPECT_EQ(info(7)->npcGroupList[4].waveInfoList.size(), 10u);
    for (int m = 0; m < 8; ++m) {
        ASSERT_TRUE(info(m)) << m;
        for (const auto& g : info(m)->npcGroupList) {
            EXPECT_GE(g.waveInfoList.size(), 3u);
            // The opening wave of each group waits 3, whatever the arena, while later waves have
            // their own delays.
            EXPECT_EQ(g.waveInfoList[0].delayTime, 3.f);
            for (const auto& wave : g.waveInfoList) {
                ASSERT_EQ(wave.waveAIList.size(), 1u);
                // The level given to the NPCs is the arena's index, so arena 0 has level 0 and
                // arena 7 has level 7.
                EXPECT_EQ(wave.waveAIList[0].level, m);
            }
        }
    }
    // Mission 3's first group, as its five table lines give it: kinds 0, 1, 2, 3 at delays 3, 1, 2, 1.
    const auto& first = info(2)->npcGroupList[0].waveInfoList;
    // Missions count from 1 in the table and arenas from 0 here, which makes mission 3 info(2). In
    // this group the kind equals the wave's position, so a wave dropped or shifted by one shows up
    // in the checks below.
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[1].waveAIList[0].typeIndex, static_cast<NPCTYPE>(1));
    EXPECT_EQ(first[3].waveAIList[0].typeIndex, static_cast<NPCTYPE>(3));
    EXPECT_EQ(first[2].delayTime, 2.f);
}

// Each of the three lists is one target line and is indexed by the kind of task. Kind 0 therefore
// has the targets 2 and 5 on its first two lines.
TEST(BakedTables, DailyTargetsFillTheThreeLinesOfEveryKind) {
    BakedScene menu("MenuSence");
    auto* daily = menu.get<DailyTaskController>();
    ASSERT_TRUE(daily);
    ASSERT_EQ(daily->dailyTaskCompleteNum2.size(), 9u);
    EXPECT_EQ(daily->dailyTaskCompleteNum0[0], 2);
    EXPECT_EQ(daily->dailyTaskCompleteNum1[0], 5);
    EXPECT_EQ(daily->dailyTaskCompleteNum2[2], 50);
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_GE(daily->dailyTaskCompleteNum0[i], 1);
        // The targets of a kind have to rise strictly from line to line. Equal numbers would let
        // one piece of progress complete two lines at once.
        EXPECT_GT(daily->dailyTaskCompleteNum1[i], daily->dailyTaskCompleteNum0[i]) << i;
        EXPECT_GT(daily->dailyTaskCompleteNum2[i], daily->dailyTaskCompleteNum1[i]) << i;
    }
}

TEST(BakedTables, AchievementsTakeRisingThresholdsAndTheirPay) {
    BakedScene menu("MenuSence");
    auto* page = menu.get<AchievementPageController>();
    ASSERT_TRUE(page);
    ASSERT_EQ(page->items.size(), 15u);
    // The page holds references to its items. All of them have to resolve before the lines below
    // read through items 0 and 12.
    for (const auto& item : page->items) ASSERT_TRUE(item.get());
    EXPECT_EQ(page->items[0]->level, (std::vector<int>{50, 200, 1000}));
    EXPECT_EQ(page->items[0]->cashMoney, 500);
    EXPECT_EQ(page->items[0]->goldMoney, 5);
    EXPECT_EQ(page->items[12]->level[2], 200000);
}

// Checks links between components instead of table values: labels with their fitting component,
// the pool with its bullets, and the driving levels with their routes.
TEST(BakedWiring, TheCityListsItsTracersAndRoutesAndEveryLabelFitsItsWords) {
    for (const char* scene : {"Trivanes", "MenuSence"}) {
        SCOPED_TRACE(scene);
        BakedScene baked(scene);
        ASSERT_TRUE(baked.ok());
        int labels = 0;
        // Only text below a UiRoot counts as a label, so text placed elsewhere in the scene does
        // not need a VexuFitWord. The fitting component must sit on the same node as the text.
        for (eng::TextWidget* t : baked.all<eng::TextWidget>())
            if (t->node()->findAbove<eng::UiRoot>()) {
                ++labels;
                EXPECT_TRUE(t->node()->find<VexuFitWord>()) << t->node()->path();
            }
        // Without this count, a scene in which no label is found at all would pass.
        EXPECT_GT(labels, 0);
    }
    BakedScene city("Trivanes");
    auto* pool = city.get<BulletPool>();
    ASSERT_TRUE(pool);
    ASSERT_EQ(pool->bulletPool.size(), 24u);
    // A list of the right length can still hold references that lead nowhere, so each entry is
    // resolved.
    for (const auto& b : pool->bulletPool) EXPECT_TRUE(b.get());

    // The route-driving levels come from city/routes.txt: start pose, then the checkpoints in order.
    auto* drive = city.get<DrivingModeController>();
    ASSERT_TRUE(drive);
    // One route for each of the four driving missions.
    ASSERT_EQ(drive->drivingLevel.size(), 4u);
    const DrivingPos& first = drive->drivingLevel[0];
    EXPECT_EQ(first.startPos, eng::vec3(-20, 0, -53.5f));
    // Angles are compared with a small tolerance, while the positions have to match exactly.
    EXPECT_NEAR(first.startAngle.y, 90.f, 1e-3f);
    ASSERT_EQ(first.posList.size(), 13u);
    EXPECT_EQ(first.posList.front(), eng::vec3(80, 0, -50));
    EXPECT_EQ(first.posList.back(), eng::vec3(-80, 0, -50));
    EXPECT_NEAR(drive->drivingLevel[3].startAngle.y, 270.f, 1e-3f);
    EXPECT_EQ(drive->drivingLevel[3].posList.size(), 13u);
}

// Ties three things together: the mission records, the marker nodes on the map and the lists that
// decide the order in which markers light up.
TEST(BakedWiring, EveryMissionHasItsMarkerOnTheMapWithItsStarsAndTheGuidedOrdersLead) {
    BakedScene city("Trivanes");
    ASSERT_TRUE(city.ok());
    auto* lights = city.get<MinimapLightLabelController>();
    auto* tasks = city.get<TaskLabelController>();
    ASSERT_TRUE(lights && tasks);
    const struct {
        const char* root;
        // Refers to the list inside the task controller and copies nothing, so the city scene has
        // to stay loaded while this table is in use.
        const std::vector<TaskInfo>& records;
        GAMEMODE mode;
    } kinds[] = {{"DrivingRoot", tasks->drivingTaskInfo, GAMEMODE::DRIVING0},
                 {"DeliverRoot", tasks->deliverTaskInfo, GAMEMODE::DELIVER},
                 {"SurvivalRoot", tasks->survivalTaskInfo, GAMEMODE::SURVIVAL},
                 {"GunKillingRoot", tasks->gunKillingTaskInfo, GAMEMODE::GUNKILLING},
                 {"CarKillingRoot", tasks->carKillingTaskInfo, GAMEMODE::CARKILLING},
                 {"SkillDrivingRoot", tasks->skillDrivingTaskInfo, GAMEMODE::SKILLDRIVING},
                 {"RobCarRoot", tasks->robbingCarTaskInfo, GAMEMODE::ROBCAR},
                 {"FightingRoot", tasks->fightingTaskInfo, GAMEMODE::FIGHTING},
                 {"RobMotorRoot", tasks->robMotorTaskInfo, GAMEMODE::ROBMOTOR}};
    size_t total = 0;
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.root);
        eng::Node* parent = lights->node()->findChild(k.root);
        ASSERT_TRUE(parent);
        // Equal counts, together with the lookup by name below, rule out both a mission without a
        // marker and a marker without a mission.
        ASSERT_EQ(parent->childCount(), static_cast<int>(k.records.size()));
        total += k.records.size();
        for (const TaskInfo& t : k.records) {
            // Markers are named after the record's taskIndex, not after its position in the list.
            eng::Node* m = parent->findChild(std::to_string(t.taskIndex));
            ASSERT_TRUE(m) << t.taskIndex;
            // World coordinates are shifted by 1000 and divided by 5 to get map coordinates, and
            // the height is fixed at 5. A mission starting at x = -20 has its marker at (-20 +
            // 1000) / 5 = 196.
            EXPECT_EQ(m->localPos(), eng::vec3((t.startPos.x + 1000) / 5, 5, (t.startPos.z + 1000) / 5));
            auto* row = m->find<MapLabelStarController>();
            ASSERT_TRUE(row);
            EXPECT_EQ(row->mode, k.mode);
            EXPECT_EQ(row->index, t.taskIndex);
            ASSERT_EQ(row->stars.size(), 3u);
            ASSERT_EQ(row->starBacks.size(), 3u);
            for (size_t i = 0; i < 3; ++i) {
                // The order of the list matters as well as its content: entry 0 has to be the node
                // named star0, and the same holds for the backs.
                EXPECT_EQ(row->stars[i]->name(), "star" + std::to_string(i));
                EXPECT_EQ(row->starBacks[i]->name(), "back" + std::to_string(i));
            }
        }
    }
    // Every marker is lit in some order, the returning player's seven first; the new player's ten.
    ASSERT_EQ(lights->lightLabel.size(), total);
    ASSERT_EQ(lights->lightLabel2.size(), total);
    EXPECT_EQ(lights->lightLabel[0]->path(), lights->node()->path() + "/GunKillingRoot/0");
    EXPECT_EQ(lights->lightLabel[6]->path(), lights->node()->path() + "/RobCarRoot/0");
    // Both lists describe the same markers, one as nodes and the other as components on those
    // nodes. They have to agree entry by entry, so any reordering has to be done in both.
    for (size_t i = 0; i < total; ++i) EXPECT_EQ(lights->lightLabel2[i]->node(), lights->lightLabel[i].get());
    ASSERT_EQ(lights->lightLabelNew.size(), 10u);
    EXPECT_EQ(lights->lightLabelNew[9]->path(), lights->node()->path() + "/SurvivalRoot/1");
}

}  // namespace
}  // namespace city::test
