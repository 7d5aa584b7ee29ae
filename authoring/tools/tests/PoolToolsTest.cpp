// The pool, material and scene-copy tools on small hand-made trees: pools made from building groups with
// following indices, the older numbered pools, the materials by key with the log lines of a missing one, the
// parked cars of the older grid, the wall preview, houses rebuilt from pool sources, three-level copies and
// the colliders added to grandchildren.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "authoring/tools/AddBoxCollider.h"
#include "authoring/tools/BlockToolSupport.h"
#include "authoring/tools/CopyCollider.h"
#include "authoring/tools/InitBuildingPool.h"
#include "authoring/tools/InitBuildingPool1.h"
#include "authoring/tools/InitBuildingPoolNew.h"
#include "authoring/tools/InitStaticCarPos.h"
#include "authoring/tools/ResetBuildingPos.h"
#include "authoring/tools/SetDefaultMat.h"
#include "authoring/tools/ShowPlayerWall.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/MeshDraw.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneDesc.h"
#include "game/city/BlockMapDateNew.h"

namespace city::test {
namespace {

namespace fs = std::filesystem;

// Gives each test its own engine and world, a pool list and two one-node templates. Tools are run
// through the engine's frame loop, so a tool sees the same calls here as any other component in
// the world.
class PoolToolsTest : public ::testing::Test {
  protected:
    eng::Engine engine;
    // Bound to the engine declared just above; the engine must stay first, because members are
    // initialised in declaration order.
    eng::World& w = engine.world();
    BuildingPoolList* pools = nullptr;
    std::unique_ptr<eng::Template> poolTmpl, wallTmpl;
    void SetUp() override {
        eng::Log::setEcho(false);
        // The log is shared by the whole process. Without clearing it, a message from an earlier
        // test could satisfy a contains check or break one that expects a line to be absent.
        eng::Log::clear();
        pools = w.create("Pools")->add<BuildingPoolList>();
        poolTmpl = tmpl("BuildingPool", R"({"id":2,"type":"BuildingPool"})");
        wallTmpl = tmpl("Wall", "");
    }
    // Splices the name and the component list into scene text as they are, so name must need no
    // JSON escaping and comps must be the inside of a JSON array.
    static std::unique_ptr<eng::Template> tmpl(const std::string& name, const std::string& comps) {
        std::string err;
        auto desc = eng::parseSceneText(R"({"format":1,"kind":"template","name":")" + name +
                                            R"(","nodes":[{"id":1,"name":")" + name + R"(","comps":[)" +
                                            comps + "]}]}",
                                        name, err);
        EXPECT_TRUE(desc) << err;
        return std::make_unique<eng::Template>("Test/" + name, desc);
    }
    eng::Node* at(const std::string& name, eng::Node* parent, float x, float z) {
        eng::Node* n = w.create(name, parent);
        n->setPos(eng::vec3(x, 0.f, z));
        return n;
    }
    template <class T>
    T* tool() {
        return w.create("Tool")->add<T>();
    }
    // Takes the flag by reference, so it serves tools whatever their flag is called. One frame
    // must be enough for the tool to do its work and lower the flag; a flag left up would start
    // the work again on the next frame.
    void run(bool& flag) {
        flag = true;
        engine.runFrames(1);
        EXPECT_FALSE(flag);
    }
};

TEST_F(PoolToolsTest, NewPoolsBearTheirBuildingsNamesAndTakeTheIndicesAfterTheExistingOnes) {
    for (const char* n : {"Old0", "Old1", "Old2"}) {
        auto* p = w.create(n, pools->node())->add<BuildingPool>();
        // Read before the push, so the index equals the slot the pool is about to take. The new
        // pools must keep this rule.
        p->index = static_cast<int>(pools->poolList.size());
        pools->poolList.push_back(p);
    }
    eng::Node* root = w.create("Groups");
    // Buildings sit two levels below the root. The groups themselves get no pools: three buildings
    // in two groups add three entries.
    eng::Node* g1 = w.create("Houses", root);
    at("house_a", g1, 5.f, 5.f);
    at("house_b", g1, 9.f, 9.f);
    at("lamp", w.create("Items", root), 1.f, 1.f);
    auto* t = tool<InitBuildingPoolNew>();
    t->buildingPool = poolTmpl.get();
    t->buildingPoolList = pools;
    t->root = root;
    run(t->runFlag);
    ASSERT_EQ(pools->poolList.size(), 6u);
    const char* names[] = {"house_a", "house_b", "lamp"};
    for (int i = 0; i < 3; ++i) {
        // The three existing pools hold 0 to 2, so the new ones start at slot 3, in tree order
        // across both groups.
        BuildingPool* p = pools->poolList[static_cast<size_t>(3 + i)].get();
        EXPECT_EQ(p->index, 3 + i);
        EXPECT_EQ(p->node()->name(), names[i]);
        EXPECT_EQ(p->node()->parent(), pools->node());
        ASSERT_EQ(p->node()->childCount(), 1);
        eng::Node* copy = p->node()->child(0);
        EXPECT_EQ(copy->name(), names[i]);
        EXPECT_EQ(p->sourceObj.get(), copy);
        EXPECT_FALSE(copy->ownActive()) << "the source stays idle";
        // The original stood at (5, 5) or another place of its own; the copy drops that offset and
        // sits at its pool's origin.
        EXPECT_EQ(copy->localPos(), eng::vec3(0.f));
        // The idle source is also the first entry of the disable list, so the same node is reached
        // in two ways.
        ASSERT_EQ(p->disableList.size(), 1u);
        EXPECT_EQ(p->disableList[0].get(), copy);
        EXPECT_EQ(blocktools::GetBuildingIndex(pools, names[i]), 3 + i);
    }
    // A repeated run does not look for pools it made before: it adds three more, with indices 6 to
    // 8.
    run(t->runFlag);
    ASSERT_EQ(pools->poolList.size(), 9u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pools->poolList[static_cast<size_t>(6 + i)]->index, 6 + i);
    // The first pool of a name still answers for it.
    EXPECT_EQ(blocktools::GetBuildingIndex(pools, "house_b"), 4);
}

TEST_F(PoolToolsTest, TheOlderFormMakesNumberedPoolsItDoesNotList) {
    eng::Node* root = w.create("Root");
    at("Building3", root, 5.f, 5.f);
    at("Building12", root, 7.f, 7.f);
    at("", root, 0.f, 0.f);
    at("Tree", root, 0.f, 0.f);
    auto* t = tool<InitBuildingPool1>();
    t->buildingPool = poolTmpl.get();
    t->buildingPoolList = pools;
    t->root = root;
    run(t->runFlag);
    EXPECT_TRUE(pools->poolList.empty());
    ASSERT_EQ(pools->node()->childCount(), 2);
    // The number moves from the building to its pool, as in Building12 and BuildingPool12, while
    // the copy inside keeps the full name.
    const char* want[][2] = {{"BuildingPool3", "Building3"}, {"BuildingPool12", "Building12"}};
    for (int i = 0; i < 2; ++i) {
        eng::Node* pool = pools->node()->child(i);
        EXPECT_EQ(pool->name(), want[i][0]);
        ASSERT_EQ(pool->childCount(), 1);
        EXPECT_EQ(pool->child(0)->name(), want[i][1]);
        EXPECT_EQ(pool->child(0)->localPos(), eng::vec3(0.f));
        auto* bp = pool->find<BuildingPool>();
        // Unlike the newer tool, this one leaves the source unset and the index at 0. The copy can
        // be reached only through the pool's children and its disable list.
        EXPECT_FALSE(bp->sourceObj);
        EXPECT_EQ(bp->index, 0);
        EXPECT_EQ(bp->disableList.size(), 1u);
    }
    // A child with an unsuitable name costs a log line and gets no pool; the buildings still get
    // theirs.
    EXPECT_TRUE(eng::Log::contains("Root/Tree is not named Building<number>"));
    // Digits are read as a number, so 07 gives 7. With no digits, or with a letter after them, the
    // answer is -1.
    EXPECT_EQ(InitBuildingPool1::GetBuildingIndex("Building07"), 7);
    EXPECT_EQ(InitBuildingPool1::GetBuildingIndex("Building"), -1);
    EXPECT_EQ(InitBuildingPool1::GetBuildingIndex("Building3a"), -1);

    // Nothing is assigned to this tool, and it still has to lower its flag and leave the pool
    // list's children as they were.
    auto* oldest = tool<InitBuildingPool>();
    run(oldest->runFlag);
    EXPECT_EQ(pools->node()->childCount(), 2);
}

TEST_F(PoolToolsTest, MaterialsComeByTheKeyOfTheFirstBuildingsMaterial) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // files.
    const fs::path root = fs::temp_directory_path() / ("pool-tools-" + std::to_string(::getpid()));
    fs::remove_all(root);
    // One file of the same name in each of three folders. The name inside is the folder's kind,
    // which lets the checks below tell which folder a material was loaded from.
    for (const char* kind : {"Appear", "Disappear", "Normal"}) {
        fs::create_directories(root / "Mat" / (std::string(kind) + "BuildingMat"));
        std::ofstream(root / "Mat" / (std::string(kind) + "BuildingMat") / "brick01.mat.json")
            << R"({"kind": "Fade", "name": ")" << kind << "\"}";
    }
    // Resource roots are global, so they are put back at the end for the tests that follow.
    const auto oldRoots = eng::res().roots();
    eng::res().setRoots({root.string()});
    std::vector<std::shared_ptr<eng::Shading>> worn;
    // The first name carries a suffix that the key drops, which leads to brick01.mat.json. The
    // second has no file in any of the folders.
    for (const char* name : {"brick01 (Instance)", "stone"}) {
        auto* p = w.create("Pool", pools->node())->add<BuildingPool>();
        pools->poolList.push_back(p);
        worn.push_back(eng::Shading::make());
        worn.back()->name = name;
        w.create("Building", p->node())->add<eng::MeshDraw>()->setShared(worn.back());
    }
    EXPECT_EQ(SetDefaultMat::Key("brick01 (Instance)"), "brick01");
    auto* mats = w.create("Mats")->add<BuildingMatPoolList>();
    auto* t = tool<SetDefaultMat>();
    t->temp = pools;
    t->target = mats;
    run(t->runFlag);
    // A pool whose materials are missing still gets an entry. Entry i therefore belongs to pool i,
    // and leaving one out would shift those after it.
    ASSERT_EQ(mats->matPoolList.size(), 2u);
    const BuildingMatInfo& brick = mats->matPoolList[0];
    ASSERT_TRUE(brick.appearMat && brick.disappearMat && brick.targetMat);
    EXPECT_EQ(brick.appearMat->name, "Appear");
    EXPECT_EQ(brick.disappearMat->name, "Disappear");
    EXPECT_EQ(brick.targetMat->name, "Normal");
    const BuildingMatInfo& stone = mats->matPoolList[1];
    EXPECT_FALSE(stone.appearMat || stone.disappearMat || stone.targetMat);
    // The number is the pool's place in the list: the pools were given no index of their own here.
    // Stone stands at 1, and brick at 0 must log nothing.
    EXPECT_TRUE(eng::Log::contains("sourceMat : 1"));
    EXPECT_TRUE(eng::Log::contains("targetMat : 1"));
    EXPECT_FALSE(eng::Log::contains("sourceMat : 0"));
    eng::res().setRoots(oldRoots);
    fs::remove_all(root);
}

TEST_F(PoolToolsTest, ParkedCarsOfTheOlderGridGoByTheLookupRuleAndOffGridOnesAreSkipped) {
    auto* old = w.create("Older")->add<BlockMapDate>();
    old->blockLine.resize(2);
    for (auto& l : old->blockLine) l.blockLine.resize(2);
    // An entry from an earlier run, put in the block that C will fall in. Appending without
    // emptying would leave two entries there.
    eng::Node* stale = w.create("Stale");
    old->BlockAt(1, 1)->carPos.push_back(stale);
    eng::Node* root = w.create("Cars");
    eng::Node* a = at("A", root, 50.f, 50.f);
    eng::Node* border = at("B", root, 100.f, 50.f);  // on the border: the block that begins there
    at("Far", root, -150.f, 50.f);
    eng::Node* c = at("C", root, 150.f, 150.f);
    // The expected blocks follow from x and z in steps of 100: (50, 50) falls in column 0, row 0;
    // (100, 50) in column 1, row 0; (150, 150) in column 1, row 1.
    auto* t = tool<InitStaticCarPos>();
    t->carStaticPosRoot = root;
    t->blockDate = old;
    run(t->runFlag);
    ASSERT_EQ(old->BlockAt(0, 0)->carPos.size(), 1u);
    // The block refers to the very node in the scene, not to a copy of it.
    EXPECT_EQ(old->BlockAt(0, 0)->carPos[0].get(), a);
    ASSERT_EQ(old->BlockAt(1, 0)->carPos.size(), 1u);
    EXPECT_EQ(old->BlockAt(1, 0)->carPos[0].get(), border);
    ASSERT_EQ(old->BlockAt(1, 1)->carPos.size(), 1u) << "emptied first, and the step goes on past Far";
    EXPECT_EQ(old->BlockAt(1, 1)->carPos[0].get(), c);
    EXPECT_TRUE(eng::Log::contains("Cars/Far stands off the grid; skipped"));
}

TEST_F(PoolToolsTest, TheWallPreviewCopiesTheSourceAtEveryWallOfEveryBlock) {
    auto* map = w.create("Grid")->add<BlockMapDateNew>();
    map->blockLine.resize(1);
    map->blockLine[0].blockLine.resize(2);
    // One wall in each of the two blocks, so both the walk over blocks and the placing of each
    // copy show in the result.
    PlayerWallInfo a, b;
    a.position = eng::vec3(10.f, 0.f, 20.f);
    b.position = eng::vec3(150.f, 0.f, 30.f);
    b.rotation = eng::vec3(0.f, 90.f, 0.f);
    map->blockLine[0].blockLine[0].playerWall = {a};
    map->blockLine[0].blockLine[1].playerWall = {b};
    auto* t = tool<ShowPlayerWall>();
    t->mapData = map;
    t->source = wallTmpl.get();
    run(t->runFlag);
    ASSERT_EQ(t->node()->childCount(), 2);
    EXPECT_EQ(t->node()->child(0)->pos(), a.position);
    // The stored position is used as it stands; no offset of the block is added.
    EXPECT_EQ(t->node()->child(1)->pos(), b.position);
    EXPECT_NEAR(t->node()->child(1)->euler().y, 90.f, 1e-3f);
    // Holds just the copy made last; the earlier ones are found among the tool's children.
    EXPECT_EQ(t->temp.get(), t->node()->child(1));
    run(t->runFlag);
    EXPECT_EQ(t->node()->childCount(), 4) << "every run makes its copies again";
}

TEST_F(PoolToolsTest, HousesAreRebuiltFromThePoolSourceTheirMeshKeyNames) {
    eng::Node* kinds = w.create("Kinds");
    auto* pool = w.create("house_a", kinds)->add<BuildingPool>();
    eng::Node* source = w.create("house_a", pool->node());
    source->add<eng::MeshDraw>()->mesh = "box";
    // The source is idle, as a pool keeps it, and must still be usable for copying.
    source->setOwnActive(false);
    pool->sourceObj = source;
    eng::Node* houses = w.create("Fangzi");
    eng::Node* h = at("Placed", houses, 30.f, 40.f);
    h->setLocalEuler(eng::vec3(0.f, 180.f, 0.f));
    // The key is the part before the space, house_a, which is the name of the pool and of its
    // source.
    h->add<eng::MeshDraw>()->mesh = "house_a 12";
    // No pool answers to tower, so this house is passed over and the target ends with one child.
    at("Other", houses, 0.f, 0.f)->add<eng::MeshDraw>()->mesh = "tower";
    eng::Node* target = w.create("Target");
    auto* t = tool<ResetBuildingPos>();
    t->sourseRoot = kinds;
    t->targetRoot = target;
    t->fangziRoot = houses;
    run(t->runFlag);
    ASSERT_EQ(target->childCount(), 1);
    eng::Node* copy = target->child(0);
    // Name and mesh come from the source, place and rotation from the house it stands for. The
    // mesh box, not house_a 12, shows which of the two was copied.
    EXPECT_EQ(copy->name(), "house_a");
    EXPECT_EQ(copy->pos(), h->pos());
    EXPECT_NEAR(copy->euler().y, 180.f, 1e-3f);
    EXPECT_EQ(copy->find<eng::MeshDraw>()->mesh, "box");
}

TEST_F(PoolToolsTest, ThreeLevelGroupsAreCopiedUnderTheirNamesakes) {
    eng::Node* source = w.create("Source");
    eng::Node* b = w.create("B", w.create("A", source));
    eng::Node* c1 = w.create("C1", b);
    c1->setLocalPos(eng::vec3(1.f, 2.f, 3.f));
    w.create("C2", b);
    // Goes under the same A as B, which makes the path Source/A/Missing/C3. The target has an A
    // but nothing called Missing inside it.
    w.create("C3", w.create("Missing", source->child(0)));
    eng::Node* target = w.create("Target");
    eng::Node* tb = w.create("B", w.create("A", target));
    auto* t = tool<CopyCollider>();
    t->source = source;
    t->target = target;
    run(t->runflag);
    // Only the third level is copied. The groups above are matched by name, so the target's own B
    // receives the leaves and no second B appears.
    ASSERT_EQ(tb->childCount(), 2);
    EXPECT_EQ(tb->child(0)->name(), "C1");
    // The local offset is kept, which places the copy in its new parent as it was in the old one.
    EXPECT_EQ(tb->child(0)->localPos(), eng::vec3(1.f, 2.f, 3.f));
    EXPECT_EQ(tb->child(1)->name(), "C2");
    // A missing middle object leaves its copies at the top of the scene, with a warning.
    const std::vector<eng::Node*> roots = w.roots();
    EXPECT_TRUE(std::any_of(roots.begin(), roots.end(), [](eng::Node* r) { return r->name() == "C3"; }));
    EXPECT_TRUE(eng::Log::contains("Target/A has no Missing"));

    eng::Node* groups = w.create("Groups");
    eng::Node* g1 = w.create("G1", groups);
    // Leaves of two different groups, so stopping after the first group would be noticed.
    eng::Node* leaves[] = {w.create("a", g1), w.create("b", g1), w.create("c", w.create("G2", groups))};
    auto* boxes = tool<AddBoxCollider>();
    boxes->root = groups;
    run(boxes->runFlag);
    // By class name: the physics and rendering headers do not go in one source.
    auto hasBox = [](eng::Node* n) {
        // The std::string makes this a comparison of text rather than of pointers.
        for (int i = 0; i < n->compCount(); ++i)
            if (n->comp(i)->classInfo().name == std::string("BoxShape")) return true;
        return false;
    };
    for (eng::Node* l : leaves) EXPECT_TRUE(hasBox(l)) << l->name();
    // Boxes belong on the grandchildren; the group between them and the root stays without one.
    EXPECT_FALSE(hasBox(g1));
}

}  // namespace
}  // namespace city::test
