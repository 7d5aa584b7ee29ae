// The test aids on small hand-made data: test collectables, listing by kind, the fixed test file, buildings
// around a block, the road point count and stop flag, the name parse, and the two play-time aids.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "authoring/tools/EnableTest.h"
#include "authoring/tools/FakeLoadingBlocker.h"
#include "authoring/tools/PrintCollectingInfo.h"
#include "authoring/tools/PrintFile.h"
#include "authoring/tools/TestBuildingLoad.h"
#include "authoring/tools/TestCollectingData.h"
#include "authoring/tools/TestStringToInt.h"
#include "authoring/tools/testNum.h"
#include "authoring/tools/testProfb.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/city/RoadPointInfo.h"

namespace city::test {
namespace {

namespace fs = std::filesystem;

// Runs the authoring test aids in a real engine and checks their results on the scene graph, on
// disk and in the log. The fixture gives a test its own engine and world, while the log is shared
// by the process and emptied first. A test builds its nodes by hand, wires the tool's fields,
// raises the tool's run flag and lets one frame do the work. Tools without such a flag are driven
// by direct calls, activity changes or raised clicks.
class TestAidsTest : public ::testing::Test {
  protected:
    eng::Engine engine;
    // Bound to the engine's world, so it must stay declared after `engine`; members are
    // initialised in declaration order.
    eng::World& w = engine.world();
    void SetUp() override {
        eng::Log::setEcho(false);
        eng::Log::clear();
    }
    // Lines are the outer list and columns the inner one, so BlockAt(x, y) is valid for x below
    // `columns` and y below `lines`. The blocks start with empty lists.
    BlockMapDateNew* grid(int columns, int lines) {
        auto* m = w.create("Grid")->add<BlockMapDateNew>();
        m->startX = -800;
        m->startY = -900;
        m->blockLine.resize(static_cast<size_t>(lines));
        for (auto& l : m->blockLine) l.blockLine.resize(static_cast<size_t>(columns));
        return m;
    }
    // Only for tools that clear their own flag within the frame; one that keeps it set fails the
    // check here.
    void tick(bool& flag) {
        flag = true;
        engine.runFrames(1);
        EXPECT_FALSE(flag);
    }
    // Counts matching log lines, not occurrences: a line holding the text twice adds one.
    static int count(const std::string& part) {
        int n = 0;
        for (const auto& l : eng::Log::lines())
            if (l.find(part) != std::string::npos) ++n;
        return n;
    }
};

TEST_F(TestAidsTest, TestCollectablesFillSixtyBlocksAndListByKind) {
    // The smallest grid that fits: the filled blocks run from (2, 4) to (11, 9), ten columns by
    // six lines, giving indices 0 to 59.
    BlockMapDateNew* map = grid(12, 10);
    auto* t = w.create("T")->add<TestCollectingData>();
    t->mapData = map;
    tick(t->runFlag);
    const auto& first = map->BlockAt(2, 4)->collectingInfoList;
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].index, 0);
    EXPECT_EQ(first[0].type, COLLECTTYPE::CAR);
    // Blocks are 100 apart: -800 + 2 * 100 = -600 and -900 + 4 * 100 = -500. The other two kinds
    // sit 10 and 20 further along both axes.
    EXPECT_EQ(first[0].pos, eng::vec3(-600.f, 0.5f, -500.f));
    EXPECT_EQ(first[1].type, COLLECTTYPE::HANDGUN);
    EXPECT_EQ(first[1].pos, eng::vec3(-590.f, 0.5f, -490.f));
    EXPECT_EQ(first[2].type, COLLECTTYPE::MACHINEGUN);
    EXPECT_EQ(first[2].pos, eng::vec3(-580.f, 0.5f, -480.f));
    EXPECT_EQ(map->BlockAt(11, 9)->collectingInfoList[0].index, 59);
    EXPECT_TRUE(map->BlockAt(1, 4)->collectingInfoList.empty());

    auto* p = w.create("P")->add<PrintCollectingInfo>();
    p->mapData = map;
    p->Run();
    EXPECT_EQ(p->carList.size(), 60u);
    p->Run();
    EXPECT_EQ(p->handGunList.size(), 120u) << "a second run lists everything again";
    // The total is logged per run, so 120 shows up only after the second one.
    EXPECT_EQ(count("CarListNum!!!!!!!!!!!!!!: 120"), 1);
    // The cars' places marked with copies of an object, named by their index.
    eng::Node* marks = w.create("Marks");
    p->pre = w.create("Mark", marks);
    // Keeps the cars of the first two blocks, so two copies join the original as its siblings,
    // three children in all.
    p->carList.resize(2);
    tick(p->runFlag);
    ASSERT_EQ(marks->childCount(), 3);
    EXPECT_EQ(marks->child(1)->name(), "0");
    EXPECT_EQ(marks->child(2)->name(), "1");
    EXPECT_EQ(marks->child(2)->pos(), eng::vec3(-500.f, 0.5f, -500.f));  // block (3, 4)
}

TEST_F(TestAidsTest, TheTestFileHasItsFiveLinesAndReplacesAnOldOne) {
    // The process id keeps test processes running side by side out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("print_file_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path before = fs::current_path();
    // The tool writes to a relative path, so the working directory decides where the file lands.
    fs::current_path(dir);
    // The old text has 49 characters and the new one 39, so a write that did not truncate would
    // leave a tail. The temporary stream closes at the end of the statement, before the tool runs.
    std::ofstream(PrintFile::kFile) << "an older and much longer content than the new one";
    auto* t = w.create("T")->add<PrintFile>();
    tick(t->runFlag);
    std::stringstream s;
    s << std::ifstream(PrintFile::kFile, std::ios::binary).rdbuf();
    // Restored before the delete, since some systems refuse to remove a directory that is in use.
    fs::current_path(before);
    fs::remove_all(dir);
    EXPECT_EQ(s.str(), "helloWorld0\nhelloWorld1\n\nhelloWorld2\n\n\n");
}

TEST_F(TestAidsTest, BuildingsGoUpOnTheBlockAndItsNeighboursInOrder) {
    BlockMapDateNew* map = grid(3, 3);
    // Each building's position repeats its block's coordinates, so the pool's enable order reveals
    // the order in which blocks were visited.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            map->BlockAt(x, y)->buildingList.push_back(
                {0, eng::vec3(static_cast<float>(x), 0.f, static_cast<float>(y)), eng::vec3(0.f, 90.f, 0.f)});
    auto* pools = w.create("Pools")->add<BuildingPoolList>();
    auto* pool = w.create("House", pools->node())->add<BuildingPool>();
    pools->poolList.push_back(pool);
    for (int i = 0; i < 9; ++i) pool->disableList.push_back(w.create("h" + std::to_string(i), pool->node()));
    auto* t = w.create("T")->add<TestBuildingLoad>();
    t->mapDate = map;
    t->poolList = pools;
    tick(t->runFlag);  // the corner block (0, 0)
    ASSERT_EQ(pool->enableList.size(), 4u);
    // The inner order below with the blocks outside the grid skipped: own block, right, diagonal,
    // next line.
    const std::vector<eng::vec3> corner = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(pool->enableList[i]->pos(), corner[i]) << i;
    // Hands the four used nodes back, as the inner block with its eight neighbours needs nine.
    for (auto& n : pool->enableList) pool->disableList.push_back(n);
    pool->enableList.clear();
    t->XNum = t->YNum = 1;
    tick(t->runFlag);
    ASSERT_EQ(pool->enableList.size(), 9u);
    const std::vector<eng::vec3> inner = {{1, 0, 1}, {0, 0, 1}, {0, 0, 0}, {2, 0, 0}, {2, 0, 1},
                                          {2, 0, 2}, {0, 0, 2}, {1, 0, 0}, {1, 0, 2}};
    for (size_t i = 0; i < 9; ++i) EXPECT_EQ(pool->enableList[i]->pos(), inner[i]) << i;
    // A kind with no pool ends the step there.
    map->BlockAt(1, 1)->buildingList[0].index = -1;
    pool->enableList.clear();
    tick(t->runFlag);
    EXPECT_TRUE(pool->enableList.empty());
    EXPECT_EQ(count("which has no pool"), 1);
}

TEST_F(TestAidsTest, RoadPointsAreCountedWhileSetAndPointOneTakesTheStopFlag) {
    auto* list = w.create("Roads")->add<RoadInfoList>();
    for (int r = 0; r < 2; ++r) {
        auto* road = w.create("R" + std::to_string(r), list->node())->add<RoadInfo>();
        // Three points on the first road and four on the second, seven in total.
        for (int p = 0; p < 3 + r; ++p)
            road->roadPointList.push_back(w.create("p", road->node())->add<RoadPointInfo>());
        list->roadInfoList.push_back(road);
    }
    auto* n = w.create("N")->add<testNum>();
    n->road = list;
    // Not done through tick, which expects the flag to drop after the frame.
    n->runFlag = true;
    engine.runFrames(1);
    EXPECT_EQ(n->num, 7);
    EXPECT_TRUE(n->runFlag) << "the count follows the graph while set";
    list->roadInfoList[0]->roadPointList.pop_back();
    engine.runFrames(1);
    EXPECT_EQ(n->num, 6);
    auto* s = w.create("S")->add<testProfb>();
    s->road = list->roadInfoList[1];
    // `flag` is the value to be stored in the point; `runFlag` only triggers the step.
    s->flag = true;
    tick(s->runFlag);
    EXPECT_TRUE(list->roadInfoList[1]->roadPointList[1]->stop);
    EXPECT_FALSE(list->roadInfoList[1]->roadPointList[0]->stop);
}

TEST_F(TestAidsTest, NamesAreReadAfterTheirFirstEightCharactersUntilOneIsNoNumber) {
    eng::Node* root = w.create("Root");
    // "Building" is eight characters long, leaving "12", "7", "x" and "3" to parse in child order.
    for (const char* name : {"Building12", "Building7", "Buildingx", "Building3"}) w.create(name, root);
    auto* t = w.create("T")->add<TestStringToInt>();
    t->rootObj = root;
    tick(t->runflag);
    const auto lines = eng::Log::lines();
    EXPECT_EQ(count("Building12"), 1);
    EXPECT_EQ(count("\"x\" is not a number"), 1);
    EXPECT_EQ(count("Building3"), 0) << "the step ends at the first name that is no number";
}

TEST_F(TestAidsTest, PlayTimeAidsLogSwitchesAndHideOnAClick) {
    eng::Node* n = w.create("Watched");
    n->add<EnableTest>();
    // The frame runs while the node is still active; the disable message is then expected with no
    // further frame.
    engine.runFrames(1);
    n->setActiveTree(false);
    EXPECT_EQ(count("Enable!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!Watched"), 1);
    EXPECT_EQ(count("Disable!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!Watched"), 1);

    eng::Node* blocker = w.create("Blocker");
    auto* button = w.create("Btn")->add<eng::TapListener>();
    auto* b = blocker->add<FakeLoadingBlocker>();
    b->btn = button;
    bool earlier = false;
    // Added before the frame in which the blocker installs its own handler; a handler added after
    // that frame would not test the replacement.
    button->onClick.add([&](eng::Node*) { earlier = true; });
    engine.runFrames(1);
    button->onClick.raise(button->node());
    EXPECT_FALSE(blocker->ownActive());
    EXPECT_FALSE(earlier) << "the blocker's handler replaces any set before";
}

}  // namespace
}  // namespace city::test
