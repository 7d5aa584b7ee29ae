// The baked first city's blocks streaming around a walk there and back: only the blocks of the set around the
// player hold placed objects after each fade, and every pool accounts for what it made; a taken collectable
// stays taken over a reload; a small phone streams 3 x 3 building blocks and no items. And a street view
// drawn offscreen: buildings above the horizon, asphalt, lane lines and sidewalks below it, within the draw
// budget.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "engine/anim/Animation.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Rnd.h"
#include "engine/physics/Contact.h"
#include "engine/render/Renderer.h"
#include "engine/render/View.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneDesc.h"
#include "engine/scene/SceneIo.h"
#include "game/city/BlockMapDateNew.h"
#include "game/city/BuildingMatPoolList.h"
#include "game/city/BuildingPoolList.h"
#include "game/city/CollectingObjPool.h"
#include "game/city/CollectingObject.h"
#include "game/city/FallingObjCtl.h"
#include "game/city/FallingObjPool.h"
#include "game/city/VirtualMapController.h"
#include "game/city/tests/CityFixture.h"
#include "game/foundation/GlobalDefine.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/StoreDateController.h"

namespace city::test {
namespace {

eng::vec3 centre(int x, int y) {
    return eng::vec3(-750.f + 100.f * static_cast<float>(x), 0.f, -850.f + 100.f * static_cast<float>(y));
}

class BlocksCity : public CityTest {
  protected:
    VirtualMapController* vm = nullptr;
    BlockMapDateNew* grid = nullptr;
    BuildingPoolList* pools = nullptr;

    void SetUp() override {
        CityTest::SetUp();
        eng::res().setRoots(eng::defaultAssetRoots());
    }
    void TearDown() override {
        CollectingObjPool::instance = nullptr;
        CityTest::TearDown();
    }
    template <class T>
    T* findIn() {
        for (eng::Node* r : world().roots())
            if (T* t = r->findBelow<T>(true)) return t;
        return nullptr;
    }
    // The city's world as baked (its roads, blocks, pools and ground) with a block streamer wired to it.
    void loadCity() {
        std::string err;
        auto desc = eng::parseSceneFile(*eng::res().sceneFile("Trivanes"), err);
        ASSERT_TRUE(desc) << err;
        auto& roots = const_cast<eng::SceneDesc&>(*desc).nodes;
        roots.erase(
            std::remove_if(roots.begin(), roots.end(), [](const auto& n) { return n.name != "World"; }),
            roots.end());
        ASSERT_EQ(roots.size(), 1u);
        eng::buildDesc(world(), *desc, eng::BuildOptions{});
        grid = findIn<BlockMapDateNew>();
        pools = findIn<BuildingPoolList>();
        auto* mats = findIn<BuildingMatPoolList>();
        ASSERT_TRUE(grid && pools && mats);
        vm = make<VirtualMapController>("VirtualMap");
        vm->blockMap = grid;
        vm->buildingPoolList = pools;
        vm->buildingMatPoolList = mats;
        vm->playerWallPool = world().findNode("WallPool")->find<BuildingPool>();
        for (const BuildingMatInfo& m : mats->matPoolList) {
            vm->appearMatList.push_back(m.appearMat);
            vm->disappearMatList.push_back(m.disappearMat);
        }
        StoreDateController::GetCollectingInfo();
    }
    void walkTo(int x, int y) {
        vm->ChangeBlock(centre(x, y));
        for (int i = 0; i < 200 && (vm->changeBlockFlag || vm->disappearFlag); ++i) engine->runFrames(1);
        ASSERT_FALSE(vm->changeBlockFlag || vm->disappearFlag) << "the fades end";
    }
    static bool anyPlaced(const std::vector<eng::Ref<eng::Node>>& list) {
        return std::any_of(list.begin(), list.end(), [](const auto& r) { return r && r->isActive(); });
    }
    // After the fades: objects only in the set around (cx, cy), every record of the set placed, and every
    // pool's handed-out and free objects being exactly the copies it made.
    void expectStreamed(int cx, int cy, int buildingReach, int itemReach) {
        for (int y = 0; y < grid->Rows(); ++y)
            for (int x = 0; x < grid->Columns(); ++x) {
                BlockDateNew& b = *grid->BlockAt(x, y);
                const int d = std::max(std::abs(x - cx), std::abs(y - cy));
                const bool buildingsIn = d <= buildingReach, itemsIn = d <= itemReach;
                EXPECT_EQ(anyPlaced(b.enableBuildingList), buildingsIn && !b.buildingList.empty())
                    << "buildings of block " << x << ", " << y << " with the player in " << cx << ", " << cy;
                EXPECT_EQ(anyPlaced(b.enableItemList), itemsIn && !b.itemList.empty())
                    << "items of block " << x << ", " << y << " with the player in " << cx << ", " << cy;
                if (buildingsIn) {
                    EXPECT_EQ(b.enableBuildingList.size(), b.buildingList.size());
                }
            }
        for (const auto& ref : pools->poolList) {
            BuildingPool* p = ref.get();
            int copies = 0;
            for (int i = 0; i < p->node()->childCount(); ++i)
                if (p->node()->child(i) != p->sourceObj.get()) ++copies;
            EXPECT_EQ(static_cast<size_t>(copies), p->enableList.size() + p->disableList.size())
                << p->node()->name();
            for (const auto& o : p->enableList) EXPECT_TRUE(o->isActive());
            for (const auto& o : p->disableList) EXPECT_FALSE(o->isActive());
        }
    }
};

TEST_F(BlocksCity, AWalkThereAndBackStreamsOnlyTheSetAroundThePlayer) {
    // A returning player: past the first launch, one hand-gun piece already found.
    store->setInt("firstOpenGameFlag", 1);
    loadCity();
    const int path[][2] = {{6, 8}, {7, 9}, {8, 10}, {9, 10}, {8, 10}, {7, 9}, {6, 8}};
    for (const auto& p : path) {
        walkTo(p[0], p[1]);
        expectStreamed(p[0], p[1], 2, 1);
    }
}

TEST_F(BlocksCity, ATakenCollectableIsNotPlacedAgainAfterAReload) {
    loadCity();
    walkTo(6, 8);
    BlockDateNew& b = *grid->BlockAt(6, 8);
    ASSERT_FALSE(b.enableCollectingList.empty());
    CollectingObject* piece = b.enableCollectingList[0].get();
    const COLLECTTYPE type = piece->type;
    const int index = piece->index;
    const size_t before = b.enableCollectingList.size();
    eng::Node* feet = world().create("Feet");
    feet->setLayer(eng::layerOf("Player"));
    eng::TriggerHit h;
    h.otherNode = feet;
    piece->onTriggerBegin(h);
    EXPECT_EQ(b.enableCollectingList.size(), before - 1);

    // The scene again, from the saved flags.
    CollectingObjPool::instance = nullptr;
    makeEngine();
    resetStatics();
    resetCityStatics();
    loadCity();
    walkTo(6, 8);
    BlockDateNew& again = *grid->BlockAt(6, 8);
    EXPECT_EQ(again.enableCollectingList.size(), before - 1);
    for (const auto& c : again.enableCollectingList)
        EXPECT_FALSE(c->type == type && c->index == index) << "the taken piece is placed again";
}

// The shipped pick-up and collectable play their clips on their parts, and a pooled copy handed out again
// shows whole, not as the taking clip left it.
TEST_F(BlocksCity, ShippedPickUpsAnimateTheirPartsAndShowWholeWhenHandedOutAgain) {
    engine->addModule(std::make_unique<eng::Animation>());
    loadCity();
    walkTo(6, 8);
    eng::Node* feet = world().create("Feet");
    feet->setLayer(eng::layerOf("Player"));
    eng::TriggerHit h;
    h.otherNode = feet;

    FallingObjPool* drops = findIn<FallingObjPool>();
    ASSERT_TRUE(drops);
    eng::rnd().script({0.9f});
    FallingObjCtl* cash = drops->GetFallingObj(centre(6, 8) + eng::vec3(3.f, 2.f, 0.f), 10, 0.3f);
    ASSERT_TRUE(cash && cash->pic);
    eng::Node* pic = cash->pic.get();
    engine->runFrames(30);
    EXPECT_GT(pic->localPos().y, 0.65f) << "the icon bobs";
    EXPECT_NEAR(cash->node()->pos().y, 2.f, 1e-4f) << "the pick-up itself stays where it was dropped";
    cash->onTriggerBegin(h);
    engine->runFrames(27);
    EXPECT_LT(pic->localScale().x, 0.5f) << "the taking clip shrinks the icon";
    engine->runFrames(40);
    EXPECT_FALSE(cash->node()->isActive());
    eng::rnd().script({0.9f});
    EXPECT_EQ(drops->GetFallingObj(centre(6, 8), 10, 0.3f), cash) << "the same copy from the free list";
    EXPECT_FLOAT_EQ(pic->localScale().x, 1.f);

    BlockDateNew& b = *grid->BlockAt(6, 8);
    ASSERT_FALSE(b.enableCollectingList.empty());
    CollectingObject* piece = b.enableCollectingList[0].get();
    ASSERT_TRUE(piece->obj);
    const eng::vec3 authored = piece->obj->localPos();
    piece->onTriggerBegin(h);
    engine->runFrames(45);
    EXPECT_LT(piece->obj->localScale().x, 0.2f) << "the taking clip shrinks the piece";
    engine->runFrames(10);
    ASSERT_FALSE(piece->node()->isActive()) << "back in its pool";
    CollectingObjPool* pool = CollectingObjPool::instance.get();
    ASSERT_TRUE(pool);
    CollectingObject* again = pool->GetCollectingObj(piece->type);
    ASSERT_EQ(again, piece);
    again->node()->setActiveTree(true);
    EXPECT_FLOAT_EQ(again->obj->localScale().x, 1.f);
    EXPECT_NEAR(again->obj->localPos().y, authored.y, 1e-5f);
}

TEST_F(BlocksCity, ASmallPhoneStreamsThreeByThreeBuildingBlocksAndNoItems) {
    GlobalDefine::smallPhoneFlag = true;
    loadCity();
    walkTo(7, 9);
    expectStreamed(7, 9, 1, -1);
    walkTo(8, 9);
    expectStreamed(8, 9, 1, -1);
}

// A street of the district drawn offscreen, the camera on the sidewalk of the bottom ring road looking east.
TEST_F(BlocksCity, AStreetViewShowsBuildingsAboveTheHorizonAndTheRoadBelowIt) {
    std::string err;
    auto made = eng::Renderer::create({eng::RenderConfig::Kind::Offscreen, 800, 480, "street"}, err);
    ASSERT_TRUE(made) << err;
    eng::Renderer* render = engine->addModule(std::move(made));
    loadCity();
    walkTo(7, 8);
    const eng::Colour sky(0.5f, 0.7f, 0.95f, 1.f);
    eng::Node* cam = world().create("StreetCamera");
    auto* view = cam->add<eng::View>();
    view->background = sky;
    view->depth = 100.f;
    view->farClip = 600.f;
    cam->setPos(eng::vec3(-30.f, 1.7f, -45.f));
    cam->setLocalEuler(eng::vec3(8.f, 90.f, 0.f));  // a little down, toward +x
    engine->runFrames(2);
    const eng::Image shot = render->capture();
    ASSERT_EQ(shot.w, 800);
    // From the top left, as the picture reads.
    const auto px = [&](int x, int y) { return shot.at(x, 479 - y); };
    int building = 0, asphalt = 0, line = 0, sidewalk = 0;
    for (int y = 0; y < 480; y += 2)
        for (int x = 0; x < 800; x += 2) {
            const glm::u8vec4 p = px(x, y);
            const bool isSky = std::abs(p.r - 127) < 6 && std::abs(p.g - 178) < 6 && std::abs(p.b - 242) < 6;
            const bool grey = std::abs(p.r - p.g) < 12 && std::abs(p.g - p.b) < 14;
            if (y < 200 && !isSky) ++building;
            if (y > 300 && grey && p.r < 100) ++asphalt;
            if (y > 300 && grey && p.r > 240) ++line;
            if (y > 300 && grey && p.r >= 110 && p.r <= 215) ++sidewalk;
        }
    EXPECT_GT(building, 2000) << "buildings above the horizon";
    EXPECT_GT(asphalt, 5000) << "asphalt below it";
    EXPECT_GT(line, 20) << "lane lines";
    EXPECT_GT(sidewalk, 500) << "sidewalks";
    EXPECT_LT(render->stats().drawCalls, 300);
    if (const char* out = std::getenv("CITY_STREET_PNG")) {
        EXPECT_TRUE(shot.writePng(out, err)) << err;
    }
}

}  // namespace
}  // namespace city::test
