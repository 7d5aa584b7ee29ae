// The city's bootstrap: the level count against the star thresholds, the level-up, the level objects and
// the saved car spawned from its template.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/World.h"
#include "engine/scene/Resources.h"
#include "game/ai/AICarMotor.h"
#include "game/ai/AIsystem_script.h"
#include "game/city/tests/CityFixture.h"

namespace fs = std::filesystem;

namespace city::test {
namespace {

// A car template as the saved cars are built: vehicle, health, driver and motor on the root.
const char* kCar = R"({"format":1,"kind":"template","name":"Car2","nodes":[
  {"id":1,"name":"Car2","comps":[
    {"id":2,"type":"VechicleController","f":{"maxSpeed":50,"carHealth":{"ref":3},"AICarCtl":{"ref":4}}},
    {"id":3,"type":"HealthController"},
    {"id":4,"type":"AIsystem_script","f":{"motor":{"ref":5},"insideNPC":{"ref":7}}},
    {"id":5,"type":"AICarMotor"}],
   "children":[{"id":6,"name":"Driver","comps":[{"id":7,"type":"GameLevelInfo"}]}]}]})";

// Gives each test a controller, a HUD with a finger object, a car manager and a folder of
// templates on disk. The controller's start-up work waits for the first frame, so a test can set
// the saved state first.
class BootstrapTest : public CityTest {
  protected:
    fs::path root;
    Controller* ctl = nullptr;
    GameUIController* ui = nullptr;

    void SetUp() override {
        CityTest::SetUp();
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        root = fs::temp_directory_path() / ("bootstrap_" + std::to_string(::getpid()));
        fs::create_directories(root / "templates/PlayerCar");
        std::ofstream(root / "templates/PlayerCar/Car2.json") << kCar;
        eng::res().setRoots({root.string()});
        // The cache outlives a single test, so it is cleared here and in TearDown to keep
        // templates from another root out.
        eng::res().clearCache();
        GlobalDefine::initFrom(800, 480, 4096);
        ui = make<GameUIController>("HUD");
        ui->fingerObj = world().create("Finger");
        make<CarManage>("CarManage");
        ctl = make<Controller>("Controller");
        ctl->levelUnlockStarNum = {0, 30, 60, 90};
        // Position and rotation arrays are indexed by level: level 1 starts at (-86.5, 0, -41),
        // turned by 270.
        ctl->startCarPos = {{-113.5f, 0, 41}, {-86.5f, 0, -41}, {86.5f, 0, 41}, {-41, 0, 86.5f}};
        ctl->startCarRot = {{0, 90, 0}, {0, 270, 0}, {0, 90, 0}, {0, 0, 0}};
        // With these thresholds 65 stars are enough for level 1 (30) and level 2 (60) but not for
        // level 3 (90).
        ctl->sumStarNum = 65;
    }
    void TearDown() override {
        eng::res().setRoots({});
        eng::res().clearCache();
        CityTest::TearDown();
        fs::remove_all(root);
    }
    // Nodes waiting to be destroyed still show up in the world's list, so they are left out of the
    // count.
    std::vector<eng::Node*> named(const char* name) {
        std::vector<eng::Node*> out;
        for (eng::Node* n : world().allNodes())
            if (n->name() == name && !n->destroyPending()) out.push_back(n);
        return out;
    }
};

TEST_F(BootstrapTest, CountLevelRaisesFlagsOnlyWhenTheProgressionIsDone) {
    struct Case {
        bool newUser;
        int gameState, gameLevel;
        bool flags;
    };
    // The state needed differs: 8 for an old user, 11 for a new one, and one less raises nothing.
    // In the level 2 row the state is enough, but 65 stars fall short of the 90 for level 3.
    for (const Case& c : std::vector<Case>{{false, 7, 0, false},
                                           {false, 8, 0, true},
                                           {false, 8, 2, false},
                                           {true, 10, 0, false},
                                           {true, 11, 0, true}}) {
        SCOPED_TRACE(std::to_string(c.gameState) + " level " + std::to_string(c.gameLevel));
        // The negative rows expect nothing to change, so flags and finger are reset; otherwise a
        // raised row before them would show through.
        ctl->levelUpFlag = ctl->unLockLevelFlag = false;
        ui->fingerObj->setLocalPos(eng::vec3(0.f));
        GlobalInf::newUserFlag = c.newUser;
        GlobalInf::gameState = c.gameState;
        GlobalInf::gameLevel = c.gameLevel;
        ctl->CountLevel();
        EXPECT_EQ(ctl->levelUpFlag, c.flags);
        EXPECT_EQ(ctl->unLockLevelFlag, c.flags);
        const eng::vec3 finger =
            c.flags ? eng::vec3(-297.f * GlobalDefine::screenWidthFit, 162.f, 0.f) : eng::vec3(0.f);
        EXPECT_EQ(ui->fingerObj->localPos(), finger);
    }
}

TEST_F(BootstrapTest, LevelUpRaisesOneLevelAndTheNextCountOffersTheNext) {
    GlobalInf::gameState = 8;
    ctl->CountLevel();
    ctl->LevelUp();
    // The level must rise both in the running game and in the store, and both flags must drop.
    EXPECT_EQ(GlobalInf::gameLevel, 1);
    EXPECT_EQ(StoreDateController::GetGameLevel(), 1);
    EXPECT_FALSE(ctl->levelUpFlag);
    EXPECT_FALSE(ctl->unLockLevelFlag);
    ctl->CountLevel();  // 65 stars have earned level 2 too
    EXPECT_TRUE(ctl->levelUpFlag);
    EXPECT_TRUE(ctl->unLockLevelFlag);
}

TEST_F(BootstrapTest, LevelObjectsAndLines) {
    std::vector<eng::Node*> objs;
    for (int i = 0; i < 3; ++i) {
        objs.push_back(world().create("Area" + std::to_string(i)));
        ctl->levelObj.push_back(objs.back());
    }
    eng::Node* g1 = world().create("g1");
    eng::Node* l1 = world().create("l1");
    eng::Node* g2 = world().create("g2");
    eng::Node* l2 = world().create("l2");
    ctl->grayLine1 = g1, ctl->lightLine1 = l1, ctl->grayLine2 = g2, ctl->lightLine2 = l2;
    struct Case {
        int level;
        std::vector<bool> shown;
        std::vector<bool> lines;  // g1 l1 g2 l2
    };
    // An area stays visible while its index is not below the level, so level 2 leaves only the
    // third. At levels 1 and 2 one line of each pair is shown, the light one once that level is
    // reached; levels 0 and 3 leave all four as they were.
    for (const Case& c : std::vector<Case>{{0, {true, true, true}, {true, true, true, true}},
                                           {1, {false, true, true}, {false, true, true, false}},
                                           {2, {false, false, true}, {false, true, false, true}},
                                           {3, {false, false, false}, {true, true, true, true}}}) {
        SCOPED_TRACE(c.level);
        // Everything is switched on before each row, so an inactive line was switched off by this
        // call and not by the row before.
        for (eng::Node* n : {g1, l1, g2, l2}) n->setActiveTree(true);
        GlobalInf::gameLevel = c.level;
        ctl->InitLevleObj();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(objs[static_cast<size_t>(i)]->isActive(), c.shown[static_cast<size_t>(i)]);
        EXPECT_EQ((std::vector<bool>{g1->isActive(), l1->isActive(), g2->isActive(), l2->isActive()}),
                  c.lines);
    }
}

TEST_F(BootstrapTest, SavedCarStandsParkedAtTheLevelsStartWithItsStats) {
    GlobalInf::playerCarIndex = 2;
    GlobalInf::gameLevel = 1;
    // The saved values differ from the template's, where maxSpeed is 50, so the checks below show
    // that the saved ones win.
    GlobalInf::carInfo = std::make_shared<CarInfo>(CarInfo{120.f, 3000.f, 30.f, 8.f, 40, 100});
    engine->runFrames(1);
    auto cars = named("PlayerCar");
    ASSERT_EQ(cars.size(), 1u);
    EXPECT_EQ(cars[0]->parent(), nullptr);
    EXPECT_NEAR(eng::distance(cars[0]->pos(), eng::vec3(-86.5f, 0, -41)), 0.f, 1e-4f);
    auto* v = cars[0]->find<VechicleController>();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(CarManage::instance->playerCar.get(), v);
    // A parked car must not drive off by itself, so vehicle, AI and motor are all disabled, and
    // the driver that the template links is gone from insideNPC.
    EXPECT_FALSE(v->enabled());
    EXPECT_FALSE(v->AICarCtl->enabled());
    EXPECT_FALSE(v->AICarCtl->motor->enabled());
    EXPECT_FALSE(v->AICarCtl->insideNPC);
    EXPECT_FLOAT_EQ(v->maxSpeed, 120.f);
    EXPECT_FLOAT_EQ(v->carHealth->healthVal, 40.f);
    EXPECT_FLOAT_EQ(v->carHealth->maxHealthVal, 100.f);
    EXPECT_TRUE(v->carHealth->playerCarFlag);
}

TEST_F(BootstrapTest, SavedCarCases) {
    struct Case {
        const char* what;
        int index, level;
        bool tutorial;
        size_t cars;
        eng::vec3 at;
    };
    // Level 7 lies beyond the four start positions, and the car is expected at the last one, index
    // 3.
    for (const Case& c :
         std::vector<Case>{{"no car owned", -1, 0, false, 0, {}},
                           {"tutorial due", 2, 0, true, 0, {}},
                           {"saved level beyond the arrays", 2, 7, false, 1, {-41, 0, 86.5f}}}) {
        SCOPED_TRACE(c.what);
        // The car of an earlier row is removed at once, so the count below covers this row only.
        for (eng::Node* n : named("PlayerCar")) world().destroyNow(n);
        CarManage::instance->playerCar = nullptr;
        GlobalInf::playerCarIndex = c.index;
        GlobalInf::gameLevel = c.level;
        GlobalInf::firstOpenGameFlag = c.tutorial;
        // A new controller for each row makes the start-up run again with that row's state. The
        // fixture's own controller starts in the first row, where no car is owned, so it adds none
        // to the later counts.
        auto* fresh = make<Controller>("Controller2");
        fresh->startCarPos = ctl->startCarPos;
        fresh->startCarRot = ctl->startCarRot;
        engine->runFrames(1);
        auto cars = named("PlayerCar");
        EXPECT_EQ(cars.size(), c.cars);
        if (!cars.empty()) {
            EXPECT_NEAR(eng::distance(cars[0]->pos(), c.at), 0.f, 1e-4f);
        }
        // The manager must point to a car exactly when one was spawned.
        EXPECT_EQ(static_cast<bool>(CarManage::instance->playerCar), c.cars > 0);
        world().destroyNow(fresh->node());
    }
}

TEST_F(BootstrapTest, SmallPhoneMakesNeitherLargePhoneObject) {
    fs::create_directories(root / "templates/BigPhoneItem");
    std::ofstream(root / "templates/BigPhoneItem/PathInfo.json")
        << R"({"format":1,"kind":"template","name":"PathInfo","nodes":[{"id":1,"name":"PathInfo"}]})";
    std::ofstream(root / "templates/BigPhoneItem/RagDollPool.json")
        << R"({"format":1,"kind":"template","name":"RagDollPool","nodes":[{"id":1,"name":"RagDollPool"}]})";
    // The small phone goes first: objects made by the other pass stay in the world and would be
    // counted against it.
    for (bool small : {true, false}) {
        SCOPED_TRACE(small);
        GlobalDefine::smallPhoneFlag = small;
        ctl->InitGame();
        EXPECT_EQ(named("PathInfo").size(), small ? 0u : 1u);
        auto rag = named("RagDollPool");
        ASSERT_EQ(rag.size(), small ? 0u : 1u);
        if (!small) {
            // The rag doll pool is created but has to start switched off.
            EXPECT_FALSE(rag[0]->isActive());
        }
    }
}

}  // namespace
}  // namespace city::test
