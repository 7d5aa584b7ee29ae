// The block tools on small hand-made grids: the strict block rule and its warnings, children listed with
// their parent, pool lookup by name, collectable numbering and bad kinds, the motorbikes' lookup rule, the
// limits, the copies, and the small renaming tools.
#include <gtest/gtest.h>

#include "authoring/tools/ChangeName.h"
#include "authoring/tools/ClearEnableBuilding.h"
#include "authoring/tools/CopyBuildingInfo.h"
#include "authoring/tools/CopyCollectingInfo.h"
#include "authoring/tools/CopyItemInfo.h"
#include "authoring/tools/CopyPlayerWallInfo.h"
#include "authoring/tools/EditBuildingBlock.h"
#include "authoring/tools/EditItemBlock.h"
#include "authoring/tools/EditMotorPos.h"
#include "authoring/tools/EditPlayerWallController.h"
#include "authoring/tools/InitCollectingPosInfo.h"
#include "authoring/tools/InitMaxAINum.h"
#include "authoring/tools/InitName.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/MeshDraw.h"

namespace city::test {
namespace {

// Gives each test a fresh engine with an empty grid of 3 columns and 2 rows and the two pools
// House and Shop. The expected blocks follow from squares of 100 units starting at the origin, so
// x = 250, z = 150 is block (2, 1).
class BlockToolsTest : public ::testing::Test {
  protected:
    // Must stay declared before w, which is bound to this engine's world while the members are
    // initialised in order.
    eng::Engine engine;
    eng::World& w = engine.world();
    BlockMapDateNew* map = nullptr;
    BuildingPoolList* pools = nullptr;
    void SetUp() override {
        eng::Log::setEcho(false);
        // Tests count errors and search the log lines, so lines from an earlier test must not
        // remain.
        eng::Log::clear();
        map = grid("Grid", 3, 2);
        pools = w.create("Pools")->add<BuildingPoolList>();
        for (const char* n : {"House", "Shop"}) {
            auto* p = w.create(n, pools->node())->add<BuildingPool>();
            // The index is read before the push, so it equals the pool's place in the list: House
            // 0, Shop 1.
            p->index = static_cast<int>(pools->poolList.size());
            pools->poolList.push_back(p);
        }
    }
    BlockMapDateNew* grid(const char* name, int cols, int rows) {
        auto* m = w.create(name)->add<BlockMapDateNew>();
        // The outer list holds the rows and each row its columns, while block(x, y) takes the
        // column first.
        m->blockLine.resize(static_cast<size_t>(rows));
        for (auto& l : m->blockLine) l.blockLine.resize(static_cast<size_t>(cols));
        return m;
    }
    // The position is set after parenting and is meant in world space: a child placed at (150, 10)
    // under a parent at (50, 50) is expected in the block list at exactly (150, 10).
    eng::Node* at(const char* name, eng::Node* parent, float x, float z) {
        eng::Node* n = w.create(name, parent);
        n->setPos(eng::vec3(x, 0.f, z));
        return n;
    }
    // Dereferences the lookup directly, so x and y must lie inside the grid.
    BlockDateNew& block(int x, int y) { return *map->BlockAt(x, y); }
    template <class T>
    T* tool() {
        return w.create("Tool")->add<T>();
    }
    // The flag must be the tool's own member, passed by reference: it is raised, one frame runs,
    // and the tool has to have cleared it. The frame is the whole engine's, so tools made earlier
    // in the test run too, idle unless their own flags are set.
    void run(eng::Comp* c, bool& flag) {
        flag = true;
        (void)c;
        engine.runFrames(1);
        EXPECT_FALSE(flag);
    }
};

TEST_F(BlockToolsTest, BuildingsGoByTheStrictBlockRuleWithTheirChildren) {
    eng::Node* root = w.create("Buildings");
    at("House", root, 100.f, 50.f);                    // on the border: no block
    at("House", root, 100.5f, 50.f);                   // column 1
    eng::Node* parent = at("Shop", root, 50.f, 50.f);  // block (0, 0)
    at("House", parent, 10.f, 10.f);
    at("Shop", parent, 150.f, 10.f);  // stands in (1, 0), listed with its parent
    at("Kiosk", root, 250.f, 150.f);  // no pool
    auto* t = tool<EditBuildingBlock>();
    t->mapData = map;
    t->rootObj = root;
    t->buildingPoolList = pools;
    run(t, t->runFlag);
    // The parent Shop comes first, then its children in order, which gives pool indices 1, 0, 1.
    // The last one stays here although x = 150 alone would put it in column 1.
    ASSERT_EQ(block(0, 0).buildingList.size(), 3u);
    EXPECT_EQ(block(0, 0).buildingList[0].index, 1);
    EXPECT_EQ(block(0, 0).buildingList[1].index, 0);
    EXPECT_EQ(block(0, 0).buildingList[2].index, 1);
    EXPECT_EQ(block(0, 0).buildingList[2].position, eng::vec3(150.f, 0.f, 10.f));
    ASSERT_EQ(block(1, 0).buildingList.size(), 1u);
    EXPECT_EQ(block(1, 0).buildingList[0].position.x, 100.5f);
    // The kiosk is still listed, with index -1 in place of a pool.
    ASSERT_EQ(block(2, 1).buildingList.size(), 1u);
    EXPECT_EQ(block(2, 1).buildingList[0].index, -1);
    EXPECT_TRUE(block(0, 1).buildingList.empty());
    // The house on the border adds a warning, not an error, so the count stays at 1.
    EXPECT_EQ(eng::Log::errorCount(), 1) << "the kiosk matches no pool";
    int borderWarnings = 0;
    for (const auto& l : eng::Log::lines())
        if (l.find("block border") != std::string::npos) ++borderWarnings;
    EXPECT_EQ(borderWarnings, 1);
    // A second run gives the same lists.
    run(t, t->runFlag);
    // Appending instead of rebuilding would give 6 here.
    EXPECT_EQ(block(0, 0).buildingList.size(), 3u);
}

TEST_F(BlockToolsTest, ItemsAndWallsFillTheirOwnLists) {
    eng::Node* items = w.create("Items");
    at("House", items, 20.f, 120.f);
    eng::Node* walls = w.create("Walls");
    eng::Node* wall = at("Wall", walls, 220.f, 20.f);
    at("Child", wall, 20.f, 20.f);  // a wall's children are not taken
    auto* ti = tool<EditItemBlock>();
    ti->mapData = map;
    ti->rootObj = items;
    ti->buildingPoolList = pools;
    run(ti, ti->runFlag);
    auto* tw = tool<EditPlayerWallController>();
    tw->mapData = map;
    tw->rootObj = walls;
    run(tw, tw->runFlag);
    // z = 120 falls in row 1. The item finds its pool like a building but must leave the building
    // list empty.
    ASSERT_EQ(block(0, 1).itemList.size(), 1u);
    EXPECT_TRUE(block(0, 1).buildingList.empty());
    ASSERT_EQ(block(2, 0).playerWall.size(), 1u);
    EXPECT_EQ(block(2, 0).playerWall[0].position, eng::vec3(220.f, 0.f, 20.f));
    // The wall's child at (20, 20) would show up in this block if children were taken.
    EXPECT_TRUE(block(0, 0).playerWall.empty());
}

TEST_F(BlockToolsTest, CollectablesAreNumberedPerKindOverTheMap) {
    eng::Node* src = w.create("Collecting");
    eng::Node* hand = w.create("HandGun", src);
    eng::Node* car = w.create("Car", src);
    eng::Node* foo = w.create("Foo", src);
    at("p", hand, 250.f, 50.f);  // (2, 0)
    at("p", hand, 50.f, 50.f);   // (0, 0)
    at("p", car, 50.f, 150.f);   // (0, 1)
    at("p", foo, 50.f, 50.f);
    auto* t = tool<InitCollectingPosInfo>();
    t->source = src;
    t->mapData = map;
    run(t, t->runFlag);
    // The Foo piece stands in this block as well, so a size of 1 shows that an unknown kind is not
    // added.
    ASSERT_EQ(block(0, 0).collectingInfoList.size(), 1u);
    EXPECT_EQ(block(0, 0).collectingInfoList[0].type, COLLECTTYPE::HANDGUN);
    // The hand gun in (2, 0) was created first, yet the one in (0, 0) gets index 0: numbers follow
    // the blocks of the map, not the order of the children.
    EXPECT_EQ(block(0, 0).collectingInfoList[0].index, 0);
    ASSERT_EQ(block(2, 0).collectingInfoList.size(), 1u);
    EXPECT_EQ(block(2, 0).collectingInfoList[0].index, 1);
    ASSERT_EQ(block(0, 1).collectingInfoList.size(), 1u);
    EXPECT_EQ(block(0, 1).collectingInfoList[0].type, COLLECTTYPE::CAR);
    // Two hand guns took the numbers 0 and 1, which leaves the counter one past the last.
    EXPECT_EQ(t->handGunIndex, 2);
    EXPECT_EQ(eng::Log::errorCount(), 1);
    EXPECT_TRUE(eng::Log::contains("Collecting/Foo/p"));
    EXPECT_TRUE(eng::Log::contains("handGunIndex : 1"));
}

TEST_F(BlockToolsTest, ATwentyFirstPieceIsReported) {
    eng::Node* src = w.create("Collecting");
    eng::Node* mg = w.create("MachineGun", src);
    // The pieces stand at x = 10 to 30, so they share block (0, 0).
    for (int i = 0; i < 21; ++i) at("p", mg, 10.f + static_cast<float>(i), 50.f);
    auto* t = tool<InitCollectingPosInfo>();
    t->source = src;
    t->mapData = map;
    run(t, t->runFlag);
    // The surplus piece is recorded all the same; going over the limit costs one error and drops
    // nothing.
    EXPECT_EQ(block(0, 0).collectingInfoList.size(), 21u);
    EXPECT_EQ(eng::Log::errorCount(), 1);
}

TEST_F(BlockToolsTest, MotorbikesGoByTheLookupRuleAndRunAddsUntilCleared) {
    eng::Node* root = w.create("Motors");
    at("m", root, 100.f, 0.f);  // exactly on a border: the block that begins there
    at("m", root, 900.f, 0.f);  // off the grid: reported, the step goes on
    at("m", root, 250.f, 150.f);
    auto* t = tool<EditMotorPos>();
    t->mapData = map;
    t->root = root;
    run(t, t->runFlag);
    // Nothing is cleared between the runs, so each of the two valid blocks ends with two entries
    // and the bike off the grid is reported twice.
    run(t, t->runFlag);
    // x = 100 counts as column 1 here, whereas the building tool gives an object on that border no
    // block.
    EXPECT_EQ(block(1, 0).motorPos.size(), 2u);
    EXPECT_EQ(block(2, 1).motorPos.size(), 2u);
    EXPECT_EQ(block(2, 1).motorRot.size(), 2u);
    EXPECT_EQ(eng::Log::errorCount(), 2);
    // Clearing has its own flag and must empty positions and rotations together.
    run(t, t->clearFlag);
    EXPECT_TRUE(block(1, 0).motorPos.empty());
    EXPECT_TRUE(block(2, 1).motorRot.empty());
}

TEST_F(BlockToolsTest, LimitsCopiesAndClears) {
    auto* limits = tool<InitMaxAINum>();
    limits->mapDate = map;
    run(limits, limits->runFlag);
    for (auto& l : map->blockLine)
        for (auto& b : l.blockLine) EXPECT_TRUE(b.maxAINum == 10 && b.maxCarNum == 10);
    block(1, 1).buildingList = {{0, eng::vec3(150.f, 0.f, 150.f), eng::vec3(0.f)}};
    block(1, 1).itemList = {{1, eng::vec3(1.f), eng::vec3(0.f)}};
    block(0, 1).playerWall = {{eng::vec3(2.f), eng::vec3(0.f)}};
    block(2, 0).collectingInfoList = {{COLLECTTYPE::CAR, 3, eng::vec3(3.f)}};
    BlockMapDateNew* other = grid("Other", 3, 2);
    // The source has no building at (0, 0), so this one has to vanish if the copy replaces lists
    // rather than merging them.
    other->BlockAt(0, 0)->buildingList = {{1, eng::vec3(0.f), eng::vec3(0.f)}};
    auto* cb = tool<CopyBuildingInfo>();
    auto* ci = tool<CopyItemInfo>();
    auto* cw = tool<CopyPlayerWallInfo>();
    auto* cc = tool<CopyCollectingInfo>();
    cb->source = ci->source = cw->source = cc->source = map;
    cb->target = ci->target = cw->target = cc->target = other;
    // The four copies run in the same frame on the same pair of grids, so each must leave the
    // lists of the others alone.
    cb->runFlag = ci->runFlag = cw->runFlag = cc->runFlag = true;
    engine.runFrames(1);
    EXPECT_TRUE(other->BlockAt(0, 0)->buildingList.empty()) << "the target's lists are replaced";
    EXPECT_EQ(other->BlockAt(1, 1)->buildingList.size(), 1u);
    EXPECT_EQ(other->BlockAt(1, 1)->itemList.size(), 1u);
    EXPECT_EQ(other->BlockAt(0, 1)->playerWall.size(), 1u);
    ASSERT_EQ(other->BlockAt(2, 0)->collectingInfoList.size(), 1u);
    EXPECT_EQ(other->BlockAt(2, 0)->collectingInfoList[0].index, 3);
    // A smaller source ends the copy at its first missing block.
    BlockMapDateNew* small = grid("Small", 1, 1);
    cb->source = small;
    run(cb, cb->runFlag);
    EXPECT_TRUE(other->BlockAt(0, 0)->buildingList.empty());
    // The list at (0, 0) was empty before this copy, so the building still present at (1, 1) is
    // what shows where it stopped.
    EXPECT_EQ(other->BlockAt(1, 1)->buildingList.size(), 1u);
    block(0, 0).enableBuildingList.push_back(w.create("Placed"));
    auto* clear = tool<ClearEnableBuilding>();
    clear->block = map;
    run(clear, clear->runFlag);
    EXPECT_TRUE(block(0, 0).enableBuildingList.empty());
}

TEST_F(BlockToolsTest, RenamingAndNameLogging) {
    eng::Node* root = w.create("Trees");
    // Node name and mesh start out equal; the renaming below changes the node name, which lets the
    // later log check tell the two apart.
    for (const char* n : {"dongqingshu", "songshu", "dongqingshu"})
        w.create(n, root)->add<eng::MeshDraw>()->mesh = n;
    auto* rename = tool<ChangeName>();
    rename->root = root;
    run(rename, rename->runFlag);
    EXPECT_EQ(root->child(0)->name(), "xiaoludeng");
    EXPECT_EQ(root->child(1)->name(), "songshu");
    EXPECT_EQ(root->child(2)->name(), "xiaoludeng");
    auto* names = tool<InitName>();
    names->root = root;
    // The check compares the complete log, so earlier lines have to go first.
    eng::Log::clear();
    run(names, names->runFlag);
    // The first and third nodes are called xiaoludeng by now, so dongqingshu can come just from
    // the mesh. It is logged once although two nodes use it.
    EXPECT_EQ(eng::Log::lines(), (std::vector<std::string>{"dongqingshu", "songshu"}));
    eng::Node* one = w.create("One");
    w.create("only", one)->add<eng::MeshDraw>();
    names->root = one;
    eng::Log::clear();
    run(names, names->runFlag);
    EXPECT_TRUE(eng::Log::lines().empty()) << "one child logs nothing";
}

}  // namespace
}  // namespace city::test
