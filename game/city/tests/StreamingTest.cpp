// Block streaming over a hand-made grid with recording pools: which blocks stream, the fades of a move and
// of a move back, the fade thresholds, collectables and walls, the parked motorbikes, and the NPC materials.
#include <cmath>

#include "engine/core/Rnd.h"
#include "engine/render/MeshDraw.h"
#include "game/ai/AIsystem_script.h"
#include "game/city/BuildingMatPoolList.h"
#include "game/city/BuildingPoolList.h"
#include "game/city/CollectingObjPool.h"
#include "game/city/CollectingObject.h"
#include "game/city/MaterialPool.h"
#include "game/city/tests/CityFixture.h"
#include "game/missions/GameSenceTutorialController.h"

namespace city::test {
namespace {

// The grid is 16 columns by 18 rows. Cells (8, 9) and (5, 5), used below, lie at least two blocks
// from each edge, so a five by five window around them is never cut off.
constexpr int kCols = 16;
constexpr int kRows = 18;

// Builds a streaming controller with two kinds of object, houses (0) and bins (1), plus walls and
// hand-gun pieces. Each kind has three shadings of its own, so a test can tell from the material
// an object is drawn with whether it is fading in, fading out or settled. The shared pointers in
// shadings own these materials, while mat() hands out raw pointers to them.
class StreamingTest : public CityTest {
  protected:
    VirtualMapController* vm = nullptr;
    BlockMapDateNew* map = nullptr;
    BuildingPoolList* pools = nullptr;
    BuildingMatPoolList* mats = nullptr;
    CollectingObjPool* cpool = nullptr;
    std::vector<std::shared_ptr<eng::Shading>> shadings;
    // SetUp() reads this when it makes the engine, so a derived fixture has to change it before
    // calling the base SetUp(). At 0.1 a run of ten frames is one second.
    double frameTime = 0.1;
    // Kind k's materials: appear, disappear, target.
    eng::Shading* mat(int kind, int which) { return shadings[static_cast<size_t>(kind * 3 + which)].get(); }

    void SetUp() override {
        CityTest::SetUp();
        eng::EngineConfig cfg;
        cfg.frameTime = frameTime;
        makeEngine(cfg);
        // The static pointer outlives a single test, so it is cleared before this test makes its
        // own pool.
        CollectingObjPool::instance = nullptr;
        map = make<BlockMapDateNew>("Blocks");
        // Storage is row first, while BlockAt() takes the column first: BlockAt(3, 7) is the
        // fourth entry of the eighth row.
        map->blockLine.resize(kRows);
        for (auto& row : map->blockLine) row.blockLine.resize(kCols);
        pools = make<BuildingPoolList>("Pools");
        mats = make<BuildingMatPoolList>("Mats");
        vm = make<VirtualMapController>("VirtualMap");
        vm->blockMap = map;
        vm->buildingPoolList = pools;
        vm->buildingMatPoolList = mats;
        // A kind is a position: the pool, its index and its material info must all sit at the same
        // k, because made(), mat() and the block data look them up by that number.
        for (int k = 0; k < 2; ++k) {
            auto* p = make<BuildingPool>(k == 0 ? "Houses" : "Bins");
            p->index = k;
            p->sourceObj = sourceOf(p->node(), k == 0 ? "House" : "Bin", R"({"id":2,"type":"MeshDraw"})");
            pools->poolList.push_back(p);
            BuildingMatInfo info;
            // The three shadings have to be pushed before mat(k, ...) is called, since it indexes
            // into this vector. Kind 1 gets entries 3, 4 and 5.
            for (int w = 0; w < 3; ++w) shadings.push_back(eng::Shading::make(eng::ShadingKind::Fade));
            info.appearMat = mat(k, 0);
            info.disappearMat = mat(k, 1);
            info.targetMat = mat(k, 2);
            mats->matPoolList.push_back(info);
            // These lists point at the same shading objects as the pool info. One shading serves
            // all the objects of a kind that are in the same phase, so a fade is a single alpha
            // per kind.
            vm->appearMatList.push_back(mat(k, 0));
            vm->disappearMatList.push_back(mat(k, 1));
        }
        // Walls have a pool outside poolList and only a BoxShape, so there is no material to fade
        // them with.
        vm->playerWallPool = make<BuildingPool>("Walls");
        vm->playerWallPool->sourceObj =
            sourceOf(vm->playerWallPool->node(), "Wall", R"({"id":2,"type":"BoxShape"})");
        cpool = make<CollectingObjPool>("Collecting");
        cpool->collectingHandGunPreferb = tmplOf("Piece", R"({"id":2,"type":"CollectingObject"})");
        StoreDateController::GetCollectingInfo();
    }
    void TearDown() override {
        CollectingObjPool::instance = nullptr;
        CityTest::TearDown();
    }
    // Blocks are 100 units square, with columns along x and rows along z: centre(5, 5) is (550, 0,
    // 550).
    static eng::vec3 centre(int c, int r) { return eng::vec3(100.f * c + 50.f, 0.f, 100.f * r + 50.f); }
    // Finds a block's column and row by comparing addresses, which lets tests state expected
    // blocks as coordinates. A pointer from outside the grid gives (-1, -1), which matches no real
    // cell.
    std::pair<int, int> cell(const BlockDateNew* b) {
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                if (map->BlockAt(c, r) == b) return {c, r};
        return {-1, -1};
    }
    std::vector<std::pair<int, int>> cells(const VirtualMapController::BlockList& list) {
        std::vector<std::pair<int, int>> out;
        for (auto* b : list) out.push_back(cell(b));
        return out;
    }
    /// Every block of columns 2 to 9, rows 3 to 7: a house, a bin, a wall and a hand-gun piece.
    void fill() {
        int piece = 0;
        // The building window around (5, 5) covers columns 3 to 7 and the one around (6, 5) covers
        // 4 to 8, both over rows 3 to 7. All their blocks are therefore filled, and columns 2 and
        // 9 hold objects that must stay unplaced.
        for (int c = 2; c <= 9; ++c)
            for (int r = 3; r <= 7; ++r) {
                BlockDateNew* b = map->BlockAt(c, r);
                b->buildingList.push_back({0, centre(c, r), eng::vec3(0.f, 90.f, 0.f)});
                b->itemList.push_back({1, centre(c, r) + eng::vec3(20.f, 0.f, 0.f), eng::vec3(0.f)});
                b->playerWall.push_back({centre(c, r), eng::vec3(0.f)});
                // The 40 blocks share the indices 0 to 19, each used twice. Index 20 is already
                // out of range, as a test below shows.
                b->collectingInfoList.push_back({COLLECTTYPE::HANDGUN, piece++ % 20, centre(c, r)});
            }
    }
    // Gives null for an empty reference or a node without a mesh, so a comparison with an expected
    // material fails cleanly instead of crashing.
    eng::Shading* drawn(const eng::Ref<eng::Node>& n) {
        auto* d = n ? n->find<eng::MeshDraw>() : nullptr;
        return d ? d->shared() : nullptr;
    }
    size_t made(int k) { return pools->poolList[static_cast<size_t>(k)]->MadeCount(); }
};

// Checks the size of the two windows, how they are cut at the grid's edge, and the exact order in
// which blocks are listed.
TEST_F(StreamingTest, BlockSetsByPhoneAndPlace) {
    struct Row {
        bool small;
        int c, r;
        size_t buildings, items;
    };
    // In the middle the windows are 5 x 5 = 25 blocks for buildings and 3 x 3 = 9 for items. In a
    // corner only columns and rows 0 to 2 remain, giving 9, and 0 to 1 for items, giving 4. A
    // small phone gets 3 x 3 buildings and no items.
    for (const Row& row : {Row{false, 8, 9, 25, 9}, Row{false, 0, 0, 9, 4}, Row{true, 8, 9, 9, 0},
                           Row{false, kCols - 1, kRows - 1, 9, 4}}) {
        // Packs the case into one number for the failure message: column 8, row 9 on a small phone
        // reads 10809.
        SCOPED_TRACE(row.c * 100 + row.r + (row.small ? 10000 : 0));
        GlobalDefine::smallPhoneFlag = row.small;
        // Emptied by hand, so that the zero expected of the small-phone row does not depend on the
        // call clearing what the row before left behind.
        vm->curItemBlockList.clear();
        vm->GetCurBlockList(centre(row.c, row.r));
        EXPECT_EQ(vm->curBuildingBlockList.size(), row.buildings);
        EXPECT_EQ(vm->curItemBlockList.size(), row.items);
    }
    GlobalDefine::smallPhoneFlag = false;
    vm->GetCurBlockList(centre(8, 9));
    // The outer ring comes first: columns 6 and 10 in full (10 blocks), then rows 7 and 11 of the
    // columns between them (6 blocks). The inner three by three square follows, column by column.
    const std::vector<std::pair<int, int>> order = {
        {6, 7},   {6, 8}, {6, 9},  {6, 10}, {6, 11}, {10, 7}, {10, 8}, {10, 9}, {10, 10},
        {10, 11}, {7, 7}, {7, 11}, {8, 7},  {8, 11}, {9, 7},  {9, 11}, {7, 8},  {7, 9},
        {7, 10},  {8, 8}, {8, 9},  {8, 10}, {9, 8},  {9, 9},  {9, 10}};
    EXPECT_EQ(cells(vm->curBuildingBlockList), order);
    // Skipping the 16 ring blocks leaves the inner nine, which must be the item blocks in the same
    // order.
    const std::vector<std::pair<int, int>> square(order.begin() + 16, order.end());
    EXPECT_EQ(cells(vm->curItemBlockList), square);
}

// Looks at the blocks twice: straight after the move, before any frame has run, and again once the
// fade has had a second to finish.
TEST_F(StreamingTest, AOneColumnMoveFadesOneColumnOutAndTheNextIn) {
    fill();
    vm->ChangeBlock(centre(5, 5));
    engine->runFrames(10);
    for (auto* b : vm->curBuildingBlockList)
        for (auto& n : b->enableBuildingList) ASSERT_EQ(drawn(n), mat(0, 2));
    // The window slides from columns 3 to 7 to columns 4 to 8. Only columns 3 and 8 change, and
    // the four columns they share keep their houses.
    vm->ChangeBlock(centre(6, 5));
    for (int r = 3; r <= 7; ++r) {
        BlockDateNew* left = map->BlockAt(3, r);
        BlockDateNew* entered = map->BlockAt(8, r);
        // ASSERT rather than EXPECT, because the next line reads element 0 and an empty list would
        // be read out of bounds.
        ASSERT_EQ(left->enableBuildingList.size(), 1u);
        EXPECT_EQ(drawn(left->enableBuildingList[0]), mat(0, 1));
        EXPECT_TRUE(left->enablePlayerWallList.empty()) << "walls leave at once";
        EXPECT_TRUE(left->enableCollectingList.empty()) << "collectables leave at once";
        ASSERT_EQ(entered->enableBuildingList.size(), 1u);
        EXPECT_EQ(drawn(entered->enableBuildingList[0]), mat(0, 0));
        EXPECT_EQ(entered->enableBuildingList[0]->pos(), centre(8, r));
        EXPECT_EQ(entered->enablePlayerWallList.size(), 1u);
        EXPECT_EQ(entered->enableCollectingList.size(), 1u);
    }
    // Items: column 4 out, column 7 in.
    EXPECT_EQ(drawn(map->BlockAt(4, 5)->enableItemList[0]), mat(1, 1));
    EXPECT_EQ(drawn(map->BlockAt(7, 5)->enableItemList[0]), mat(1, 0));
    engine->runFrames(10);
    EXPECT_FALSE(vm->changeBlockFlag);
    EXPECT_FALSE(vm->disappearFlag);
    for (int r = 3; r <= 7; ++r) {
        // A faded-out house stays in its block's list until the fade has ended; only then is it
        // taken off and returned to the pool.
        EXPECT_TRUE(map->BlockAt(3, r)->enableBuildingList.empty());
        EXPECT_EQ(drawn(map->BlockAt(8, r)->enableBuildingList[0]), mat(0, 2));
    }
    EXPECT_TRUE(map->BlockAt(4, 5)->enableItemList.empty());
    EXPECT_EQ(drawn(map->BlockAt(7, 5)->enableItemList[0]), mat(1, 2));
    // 25 houses placed and the 5 that left back in their pool: the entered ones were placed first.
    EXPECT_EQ(pools->poolList[0]->enableList.size(), 25u);
    EXPECT_EQ(pools->poolList[0]->disableList.size(), 5u);
    // 25 for the first window and 5 for column 8, which could not reuse column 3's houses because
    // those were still fading out.
    EXPECT_EQ(made(0), 30u);
}

// Covers a second move that arrives while both fades of the first are running. Column 3 then has
// to come back while it is still leaving, and column 8 has to leave while it is still arriving.
TEST_F(StreamingTest, AMoveBackWithinAFadeFinishesTheHalfFadedBlocksFirst) {
    fill();
    vm->ChangeBlock(centre(5, 5));
    engine->runFrames(10);
    vm->ChangeBlock(centre(6, 5));
    // Three frames are 0.3 seconds, which leaves both fades unfinished.
    engine->runFrames(3);
    vm->ChangeBlock(centre(5, 5));
    for (int r = 3; r <= 7; ++r) {
        // Column 3 was fading out: emptied, then placed again fading in.
        ASSERT_EQ(map->BlockAt(3, r)->enableBuildingList.size(), 1u);
        EXPECT_EQ(drawn(map->BlockAt(3, r)->enableBuildingList[0]), mat(0, 0));
        // Column 8 was fading in: it leaves on its normal material until it is recycled.
        ASSERT_EQ(map->BlockAt(8, r)->enableBuildingList.size(), 1u);
        EXPECT_EQ(drawn(map->BlockAt(8, r)->enableBuildingList[0]), mat(0, 2));
    }
    // The second move starts both fades afresh, from fully clear and fully solid, instead of
    // carrying on from the values reached after three frames.
    EXPECT_FLOAT_EQ(mat(0, 0)->alpha(), 0.f);
    EXPECT_FLOAT_EQ(mat(0, 1)->alpha(), 1.f);
    engine->runFrames(10);
    size_t placed = 0;
    // Counts over the whole grid, so a house left behind in a block outside the window would show
    // as a 26th.
    for (int c = 0; c < kCols; ++c)
        for (int r = 0; r < kRows; ++r) placed += map->BlockAt(c, r)->enableBuildingList.size();
    EXPECT_EQ(placed, 25u);
    EXPECT_EQ(pools->poolList[0]->enableList.size(), 25u);
    // Each house made must be in exactly one of the two lists; one that was lost or entered twice
    // would upset the sum.
    EXPECT_EQ(made(0), pools->poolList[0]->enableList.size() + pools->poolList[0]->disableList.size());
}

// Half the frame: 0.1 - 0.05 lands exactly on the fade-out's end in float arithmetic.
class ShortFrameStreamingTest : public StreamingTest {
  protected:
    // The frame time is set first because the base SetUp() passes it to the engine it creates.
    void SetUp() override {
        frameTime = 0.05;
        StreamingTest::SetUp();
    }
};

// Sets both counters so that the next frame brings them exactly to their end values. The fades
// must end on that frame, so reaching the threshold counts as passing it.
TEST_F(ShortFrameStreamingTest, AFadeLandingExactlyOnItsThresholdEnds) {
    fill();
    vm->ChangeBlock(centre(5, 5));
    const float dt = 0.05f;
    // Start values one frame short of the thresholds, exact in float arithmetic.
    auto exactStart = [dt](float end, float sign) {
        float x = end - sign * dt;
        // Rounding in the subtraction can leave x slightly off, so x moves one representable float
        // at a time, up when the sum falls short and down when it overshoots, for at most 64
        // steps. The targets 1 and -1 only give the direction, which holds while x lies between
        // them.
        for (int i = 0; i < 64 && x + sign * dt != end; ++i)
            x = std::nextafter(x, x + sign * dt < end ? 1.f : -1.f);
        return x;
    };
    // The appear counter runs up to its end and the disappear counter runs down to its own, hence
    // the opposite signs.
    vm->appearCount = exactStart(VirtualMapController::kAppearEnd, 1.f);
    vm->disappearCount = exactStart(VirtualMapController::kDisappearEnd, -1.f);
    // Confirms that the search above succeeded; otherwise the test could pass or fail without
    // touching the exact case.
    ASSERT_EQ(vm->appearCount + dt, VirtualMapController::kAppearEnd);
    ASSERT_EQ(vm->disappearCount - dt, VirtualMapController::kDisappearEnd);
    engine->runFrames(1);
    EXPECT_FALSE(vm->changeBlockFlag);
    EXPECT_FALSE(vm->disappearFlag);
    EXPECT_EQ(drawn(map->BlockAt(5, 5)->enableBuildingList[0]), mat(0, 2));
}

TEST_F(StreamingTest, CollectedPiecesAndUnknownKindsPlaceNothing) {
    BlockDateNew* b = map->BlockAt(5, 5);
    // Three pieces, of which only index 4 can appear: 3 is marked as collected below and 20 is
    // past the last valid index.
    b->collectingInfoList = {{COLLECTTYPE::HANDGUN, 3, centre(5, 5)},
                             {COLLECTTYPE::HANDGUN, 4, centre(5, 5)},
                             {COLLECTTYPE::HANDGUN, 20, centre(5, 5)}};
    // Only kinds 0 and 1 have a pool, so -1 and 7 probe both sides of the range.
    b->buildingList = {{0, centre(5, 5), eng::vec3(0.f)},
                       {-1, centre(5, 5), eng::vec3(0.f)},
                       {7, centre(5, 5), eng::vec3(0.f)}};
    GlobalInf::collectHandGunData[3] = 1;
    vm->ChangeBlock(centre(5, 5));
    ASSERT_EQ(b->enableCollectingList.size(), 1u);
    EXPECT_EQ(b->enableCollectingList[0]->index, 4);
    EXPECT_EQ(b->enableCollectingList[0]->blockData, b);
    EXPECT_TRUE(b->enableCollectingList[0]->node()->isActive());
    // An unknown kind still takes up a place, as an empty reference, so entry i here keeps
    // belonging to entry i of buildingList.
    ASSERT_EQ(b->enableBuildingList.size(), 3u) << "the lists stay parallel";
    EXPECT_TRUE(b->enableBuildingList[0]);
    EXPECT_FALSE(b->enableBuildingList[1]);
    EXPECT_FALSE(b->enableBuildingList[2]);
    engine->runFrames(10);
    // The window around (12, 12) covers columns and rows 10 to 14, so block (5, 5) leaves it, and
    // recycling has to cope with the two empty references.
    vm->ChangeBlock(centre(12, 12));
    engine->runFrames(10);
    EXPECT_TRUE(b->enableBuildingList.empty());
    EXPECT_EQ(cpool->collectingHandGunList.size(), 1u);
}

// Bikes are held back while the tutorial object exists, and CheckMotor() places them once it is
// gone, with no block change needed.
TEST_F(StreamingTest, ParkedMotorbikesWaitForTheEndOfTheTutorial) {
    auto* cars = make<AICarPoolController>("AICarPool");
    // Only entries 5 to 7 of the eight get a template; 0 to 4 stay empty, so a bike has to come
    // from those last three.
    cars->aiCarPreferb.resize(8);
    for (int k = 5; k < 8; ++k)
        cars->aiCarPreferb[static_cast<size_t>(k)] = tmplOf("Motor", R"({"id":2,"type":"AIsystem_script"})");
    // This block gives two positions but no rotations, while (6, 6) gives one of each. All three
    // bikes must appear, so a rotation is optional.
    map->BlockAt(4, 4)->motorPos = {centre(4, 4), centre(4, 4) + eng::vec3(30.f, 0.f, 0.f)};
    map->BlockAt(6, 6)->motorPos = {centre(6, 6)};
    map->BlockAt(6, 6)->motorRot = {eng::quat(1.f, 0.f, 0.f, 0.f)};
    GlobalInf::firstOpenGameFlag = true;  // the tutorial runs only on a first launch
    auto* tutorial = make<GameSenceTutorialController>("Tutorial");
    vm->ChangeBlock(centre(5, 5));
    EXPECT_TRUE(cars->enableList.empty());
    // Destroys the node at once rather than at the end of a frame, so that the instance reference
    // already reads empty in the check below.
    world().destroyNow(tutorial->node());
    GlobalInf::firstOpenGameFlag = false;
    ASSERT_FALSE(GameSenceTutorialController::instance);
    vm->CheckMotor();
    ASSERT_EQ(cars->enableList.size(), 3u);
    // Blocks are visited in window order, where (4, 4) comes before (6, 6), so the bike of (6, 6)
    // is the third.
    EXPECT_EQ(cars->enableList[2]->node()->pos(), centre(6, 6));
}

TEST_F(StreamingTest, NpcFadeMaterialsAreHandedOutInTurn) {
    auto police = eng::Shading::make(eng::ShadingKind::Fade);
    // The node is created suspended so that the source material is in place before release() lets
    // the pool start and build its list from it.
    auto* mp = world().createSuspended("MaterialPool")->add<MaterialPool>();
    mp->police2Appear = police.get();
    world().release(mp->node());
    ASSERT_EQ(MaterialPool::instance.get(), mp);
    eng::Shading* got[3] = {};
    // The position advances before it is used and wraps after the third entry, so three calls give
    // entries 1, 2 and 0.
    for (auto*& g : got) g = mp->GetNpcMaterial(NPCTYPE::POLICE2_MG);
    EXPECT_EQ(got[0], mp->police2MatList[1].get());
    EXPECT_EQ(got[1], mp->police2MatList[2].get());
    EXPECT_EQ(got[2], mp->police2MatList[0].get());
    EXPECT_NE(got[0], police.get());
    EXPECT_EQ(mp->GetNpcMaterial(NPCTYPE::NORMALWHITE), nullptr) << "a group without its material";
    MaterialPool::instance = nullptr;
}

}  // namespace
}  // namespace city::test
