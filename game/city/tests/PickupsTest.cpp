// Pick-ups, street props and collectables: the death drop and its arena clamp, the ammunition room, a
// pick-up's life and single recycle, the props' knock-down and their block slot, the rotating obstacle,
// and taking a collectable.
#include "engine/core/Layers.h"
#include "engine/core/Rnd.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxShape.h"
#include "engine/physics/Contact.h"
#include "game/city/BuildingPool.h"
#include "game/city/CollectingObjPool.h"
#include "game/city/CollectingObject.h"
#include "game/city/FallingObjCtl.h"
#include "game/city/FallingObjPool.h"
#include "game/city/Obstacle.h"
#include "game/city/StreetLight.h"
#include "game/city/StreetLightRecycle.h"
#include "game/city/tests/CityFixture.h"
#include "game/missions/SurvivalModeController.h"
#include "game/player/GunCtl.h"

namespace city::test {
namespace {

class PickupsTest : public CityTest {
  protected:
    FallingObjPool* pool = nullptr;
    PlayerController* player = nullptr;
    void SetUp() override {
        CityTest::SetUp();
        // The instance pointers outlive a test. They are cleared here and again in TearDown, so
        // that no test finds a pool from a world that is gone.
        FallingObjPool::instance = nullptr;
        CollectingObjPool::instance = nullptr;
        player = makePlayer();
        pool = make<FallingObjPool>("FallingObjPool");
        pool->moneyPreferb =
            tmplOf("Money", R"({"id":2,"type":"FallingObjCtl","f":{"fallingType":"MONEY"}})");
        // The record names no fallingType. Both kinds of ammunition are asked for with this one
        // template set, so the kind is decided when the pool hands the object out.
        pool->bulletPreferb = tmplOf("Bullet", R"({"id":2,"type":"FallingObjCtl"})");
        pool->handGunPreferb =
            tmplOf("Gun", R"({"id":2,"type":"FallingObjCtl","f":{"fallingType":"HANDGUN"}})");
    }
    void TearDown() override {
        // Draws left over in a script would otherwise feed the next test.
        eng::rnd().stopScript();
        FallingObjPool::instance = nullptr;
        CollectingObjPool::instance = nullptr;
        CityTest::TearDown();
    }
    /// A node on the player's layer to touch things with.
    eng::TriggerHit touch() {
        eng::Node* n = world().create("Feet");
        n->setLayer(eng::layerOf("Player"));
        eng::TriggerHit h;
        h.otherNode = n;
        return h;
    }
    // Adding 0.5 rounds to the nearest frame: 9.9 s becomes 594 frames, where plain truncation
    // could lose one to float error.
    void seconds(float s) { engine->runFrames(static_cast<int>(s * 60.f + 0.5f)); }
};

TEST_F(PickupsTest, DeathDropPicksAmmunitionOrCash) {
    struct Row {
        float draw;
        int intDraw;  // -1: no integer draw
        bool machineGun;
        FALLINGOBJTYPE kind;
        int num;
    };
    // The first draw is compared with the 0.3 passed below: 0.2 gives ammunition, 0.5 gives the
    // cash amount of 40. For ammunition, a second draw of 7 means handgun rounds and 3 means
    // machine-gun rounds, but 3 falls back to handgun rounds when no machine gun is owned.
    const Row rows[] = {
        {0.2f, 7, true, FALLINGOBJTYPE::HANDGUNBULLET, 2},
        {0.2f, 3, true, FALLINGOBJTYPE::MACHINEGUNBULLET, 5},
        {0.2f, 3, false, FALLINGOBJTYPE::HANDGUNBULLET, 2},
        {0.5f, -1, true, FALLINGOBJTYPE::MONEY, 40},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.draw + r.intDraw);
        // An index of -1 stands for owning no machine gun.
        GlobalInf::machineGunIndex = r.machineGun ? 0 : -1;
        if (r.intDraw >= 0)
            eng::rnd().script({r.draw, static_cast<float>(r.intDraw)});
        else
            eng::rnd().script({r.draw});
        FallingObjCtl* o = pool->GetFallingObj(eng::vec3(1.f, 2.f, 3.f), 40, 0.3f);
        ASSERT_TRUE(o);
        EXPECT_EQ(o->fallingType, r.kind);
        EXPECT_EQ(o->num, r.num);
        EXPECT_EQ(o->node()->pos(), eng::vec3(1.f, 2.f, 3.f));
        EXPECT_TRUE(o->node()->isActive());
        EXPECT_EQ(pool->enableFallingObj.back().get(), o);
    }
}

TEST_F(PickupsTest, SurvivalDropsStayInsideTheArena) {
    auto* gc = make<GameController>("GameController");
    auto* mode = make<SurvivalModeController>("Survival");
    mode->info = make<SurvivalModeInfo>("Arena");
    mode->info->playerDefaultPos = eng::vec3(100.f, 0.f, 200.f);
    gc->survivalMode = mode;
    gc->curGameMode = GAMEMODE::SURVIVAL;
    // 0.9 lies above the 0.3 chance, so this drop is cash and needs no second draw.
    eng::rnd().script({0.9f});
    FallingObjCtl* o = pool->GetFallingObj(eng::vec3(120.f, 3.f, 190.f), 5, 0.3f);
    ASSERT_TRUE(o);
    // The drop lies 20 from the arena's centre in x and is pulled back to 13, giving 113. In z it
    // is only 10 away and keeps its 190. The height of 3 comes down to 0.
    EXPECT_EQ(o->node()->pos(), eng::vec3(113.f, 0.f, 190.f));
}

TEST_F(PickupsTest, AmmunitionFillsOnlyTheFreeRoom) {
    // With a reserve of 80 the room is 10, so 15 rounds add 10 while 4 add all 4. With a reserve
    // of 90 there is no room and nothing is added.
    struct Row {
        int reserve;
        int picked;
        int added;
        int saved;
    };
    // Magazine 12 loaded with 2 fired, cap 100: the room is 2 + 100 - 12 - reserve.
    for (const Row& r : {Row{80, 15, 10, 100}, Row{80, 4, 4, 94}, Row{90, 15, 0, 100}}) {
        SCOPED_TRACE(r.reserve * 100 + r.picked);
        auto* gun = make<GunCtl>("HandGun");
        gun->gunInfo.maxBulletNum = 100;
        gun->gunInfo.curBulletNum = 12;
        gun->gunInfo.restBulletNum = r.reserve;
        gun->bulletCount = 2;
        player->gun = gun;
        GlobalInf::handgunIndex = 3;
        FallingObjCtl* o = pool->GetHandGunBullet();
        o->num = r.picked;
        o->onTriggerBegin(touch());
        EXPECT_TRUE(o->eattedFlag);
        EXPECT_EQ(gun->gunInfo.restBulletNum, r.reserve + r.added);
        // The store keeps the reserve plus what is left in the magazine: 90 + 12 - 2 = 100 in the
        // first row, 84 + 12 - 2 = 94 in the second.
        EXPECT_EQ(StoreDateController::GetHandGunBulletNum(3), r.saved);
        seconds(1.1f);
        EXPECT_FALSE(o->node()->isActive()) << "a full reserve still takes the pick-up";
    }
}

TEST_F(PickupsTest, AmmunitionForAGunNotHeldAddsAndSavesNothing) {
    GlobalInf::machineGunIndex = 2;
    StoreDateController::SetMachineGunBulletNum(2, 77);
    FallingObjCtl* o = pool->GetMachineGunBullet();
    o->num = 5;
    o->onTriggerBegin(touch());
    // The pick-up is used up although nobody gains from it, and the stored 77 does not become 82.
    EXPECT_TRUE(o->eattedFlag);
    EXPECT_EQ(StoreDateController::GetMachineGunBulletNum(2), 77);
}

TEST_F(PickupsTest, CashIsPaidAndSavedOnceOnTheLayersOfThePlayer) {
    GlobalInf::cash = 10;
    FallingObjCtl* o = pool->GetMoneyObj();
    o->num = 25;
    eng::TriggerHit stranger;
    // This node keeps its default layer, so its touch must neither pay nor use up the pick-up. The
    // real touches after it depend on that.
    stranger.otherNode = world().create("Passer-by");
    o->onTriggerBegin(stranger);
    EXPECT_EQ(GlobalInf::cash, 10);
    eng::TriggerHit car = touch();
    car.otherNode->setLayer(eng::layerOf("PlayerCar"));
    o->onTriggerBegin(car);
    // The car has already taken the cash, so the player's own touch pays nothing: 10 + 25 = 35,
    // not 60.
    o->onTriggerBegin(touch());
    EXPECT_EQ(GlobalInf::cash, 35);
    EXPECT_EQ(GlobalInf::totalCashEarned, 25);
    int saves = 0;
    for (auto& [name, args] : host.calls)
        if (name == "internalSaveCashAmounts") {
            ++saves;
            // The save carries the new balance, not the 25 that were picked up.
            EXPECT_EQ(args, std::vector<int32_t>{35});
        }
    EXPECT_EQ(saves, 1);
}

TEST_F(PickupsTest, APickUpLivesItsStayTimeUnlessHeld) {
    FallingObjCtl* timed = pool->GetMoneyObj();
    timed->stayTime = 10.f;
    FallingObjCtl* held = pool->GetHandGunObj();
    held->stayTime = 10.f;
    // While this flag is set, the stay time does not remove the pick-up, so it outlasts its twin
    // with the same 10 s.
    held->recycleFlag = true;
    // 9.9 s and then 10.1 s lie on either side of the stay time of 10 s.
    seconds(9.9f);
    EXPECT_TRUE(timed->node()->isActive());
    seconds(0.2f);
    EXPECT_FALSE(timed->node()->isActive());
    ASSERT_EQ(pool->moneyList.size(), 1u);
    // Recycling also hangs the node back under the pool.
    EXPECT_EQ(timed->node()->parent(), pool->node());
    EXPECT_TRUE(held->node()->isActive());
    // The tutorial gun taken by a player without a gun: the hold ends and it goes 1 s later.
    held->onTriggerBegin(touch());
    EXPECT_FALSE(held->recycleFlag);
    seconds(1.1f);
    EXPECT_FALSE(held->node()->isActive());
    EXPECT_EQ(pool->handGunList.size(), 1u);
}

TEST_F(PickupsTest, ATakenPickUpIsRecycledOnceWhateverElseRecyclesIt) {
    FallingObjCtl* o = pool->GetMoneyObj();
    // Taking it at 0.5 s starts a recycle 1 s later, so that delay and the stay time both fall due
    // at 1.5 s. Together with the two calls below, four things try to recycle one object.
    o->stayTime = 1.5f;
    seconds(0.5f);
    o->onTriggerBegin(touch());
    pool->ClearFallingObj();  // the free roam clears before the delayed recycle
    pool->Recycle(o);
    seconds(2.f);
    // A second entry would let the pool hand the same object to two drops at once.
    EXPECT_EQ(pool->moneyList.size(), 1u);
    EXPECT_TRUE(pool->enableFallingObj.empty());
    // The next drop gets it as a fresh pick-up, which an old timer does not take away.
    FallingObjCtl* again = pool->GetMoneyObj();
    EXPECT_EQ(again, o);
    // The taken mark has to be gone by the time of reuse, or the next touch would be ignored.
    EXPECT_FALSE(again->eattedFlag);
    seconds(1.f);
    EXPECT_TRUE(again->node()->isActive());
}

TEST_F(PickupsTest, TableDropFollowsItsThresholds) {
    FallingRate t;
    // The thresholds are cumulative. A draw of 85 lies beyond the last one, 80, and drops nothing.
    // A draw of 60 falls between 50 and 70, the third entry, whose amount runs from 1 to 3; the
    // scripted 2 is that amount.
    t.rateList = {30, 50, 70, 80};
    t.minNum = {5, 1, 1, 0};
    t.maxNum = {10, 3, 3, 1};
    pool->fallingRateList = {t};
    GlobalInf::machineGunIndex = -1;
    eng::rnd().script({85.f});
    EXPECT_EQ(pool->GetFallingObj(eng::vec3(0.f), 0), nullptr);
    eng::rnd().script({60.f, 2.f});
    FallingObjCtl* o = pool->GetFallingObj(eng::vec3(0.f), 0);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->fallingType, FALLINGOBJTYPE::MONEY) << "machine-gun ammunition without a machine gun";
    // In this two-argument form the number selects a table. Only table 0 exists, so 5 gives null.
    EXPECT_EQ(pool->GetFallingObj(eng::vec3(0.f), 5), nullptr);
}

class PropsTest : public PickupsTest {
  protected:
    BlockDateNew block;
    BuildingPool* props = nullptr;
    void SetUp() override {
        PickupsTest::SetUp();
        props = make<BuildingPool>("Lamps");
        props->sourceObj =
            sourceOf(props->node(), "Lamp", R"({"id":2,"type":"BoxShape"},{"id":3,"type":"StreetLight"})");
    }
    // Takes a light from the pool and enters it in the block as the game would. The node must be
    // in the list before its slot is set, because the slot is the last index: the first light gets
    // 0.
    StreetLight* place() {
        eng::Node* n = props->GetObj();
        auto* light = n->find<StreetLight>();
        light->objPool = props;
        block.enableItemList.push_back(n);
        light->SetBlockSlot(&block, static_cast<int>(block.enableItemList.size()) - 1);
        return light;
    }
    // Only the relative velocity varies between tests; the single contact point is there so that a
    // handler has one to read.
    static eng::Contact hit(eng::vec3 v) {
        eng::Contact c;
        c.relVel = v;
        c.points.push_back({eng::vec3(1.f, 2.f, 0.f), eng::vec3(1.f, 0.f, 0.f), 0.f});
        return c;
    }
};

TEST_F(PropsTest, AFastHitKnocksALightDownAndRecyclesItOnce) {
    StreetLight* light = place();
    light->onContactBegin(hit(eng::vec3(8.f, 0.f, 0.f)));
    EXPECT_FALSE(light->node()->find<eng::Body>()) << "a speed of exactly 8 does nothing";
    EXPECT_EQ(GlobalInf::dailyKnockDownLight, 0);
    light->onContactBegin(hit(eng::vec3(10.f, 0.f, 0.f)));
    EXPECT_TRUE(light->node()->find<eng::Body>());
    seconds(1.f);
    // This hit runs along negative z and still counts, so the direction does not matter. It comes
    // 1 s into the 4 s timer and does not extend it: the light still stands active at 3.9 s and is
    // gone at 4.1 s.
    light->onContactBegin(hit(eng::vec3(0.f, 0.f, -12.f)));
    // Both fast hits are counted, although the light was already down at the second.
    EXPECT_EQ(GlobalInf::dailyKnockDownLight, 2);
    seconds(2.9f);
    EXPECT_TRUE(light->node()->isActive());
    seconds(0.2f);
    EXPECT_FALSE(light->node()->isActive());
    EXPECT_EQ(props->disableList.size(), 1u);
    // The slot is set to null rather than erased, so the indexes held by other props in the block
    // stay valid.
    EXPECT_EQ(block.enableItemList[0].get(), nullptr) << "its own recycle empties its block slot";
    // Runs past 5 s, when a timer started by the second hit would have fallen due.
    seconds(2.f);
    EXPECT_EQ(props->disableList.size(), 1u);
}

TEST_F(PropsTest, ATimerOfAnEarlierLifeLeavesThePropAlone) {
    StreetLight* light = place();
    light->onContactBegin(hit(eng::vec3(10.f, 0.f, 0.f)));
    seconds(1.f);
    // Its block leaves and another block takes it from the pool before the 4 s are up.
    props->RecycleObj(light->node());
    block.enableItemList.clear();
    // The list was just emptied, so the light gets slot 0 again. A leftover timer would therefore
    // hit exactly this entry, and the 4 s below run past its due time.
    StreetLight* again = place();
    ASSERT_EQ(again, light);
    EXPECT_FALSE(again->node()->find<eng::Body>()) << "placed again, it stands fixed";
    seconds(4.f);
    EXPECT_TRUE(again->node()->isActive());
    EXPECT_EQ(block.enableItemList[0].get(), again->node());
}

TEST_F(PropsTest, AnyTouchRecyclesAHydrantASecondLater) {
    // The source is replaced before the pool has made anything, so the first object already comes
    // from the hydrant record.
    props->sourceObj =
        sourceOf(props->node(), "Hydrant", R"({"id":2,"type":"StreetLightRecycle","f":{"obj":{"ref":1}}})");
    eng::Node* n = props->GetObj();
    auto* h = n->find<StreetLightRecycle>();
    h->objPool = props;
    block.enableItemList.push_back(n);
    h->SetBlockSlot(&block, 0);
    // 0.5 is far below the speed of 8 that a street light needs, yet it is enough here. The second
    // touch must not add a second entry to the pool.
    h->onContactBegin(hit(eng::vec3(0.5f, 0.f, 0.f)));
    h->onContactBegin(hit(eng::vec3(0.5f, 0.f, 0.f)));
    seconds(1.1f);
    EXPECT_FALSE(n->isActive());
    EXPECT_EQ(props->disableList.size(), 1u);
    EXPECT_EQ(block.enableItemList[0].get(), nullptr);
}

TEST_F(PropsTest, APoolOnlyDeactivatesWhatItDidNotHandOut) {
    eng::Node* foreign = world().create("Foreign");
    // A node the pool never made is switched off but not listed, since otherwise GetObj could
    // later hand it out as a prop.
    props->RecycleObj(foreign);
    EXPECT_FALSE(foreign->isActive());
    EXPECT_TRUE(props->disableList.empty());
    eng::Node* n = props->GetObj();
    EXPECT_EQ(n->name(), "0");
    EXPECT_EQ(n->parent(), props->node());
    props->RecycleObj(n);
    // Recycling twice must leave one entry, or two callers could be given the same node.
    props->RecycleObj(n);
    EXPECT_EQ(props->disableList.size(), 1u);
}

TEST_F(PickupsTest, ObstacleShiftsItsObjectsOnePositionAtATime) {
    auto* ob = make<Obstacle>("Obstacle");
    ob->flashTime = 0.5f;
    const eng::vec3 p[] = {eng::vec3(0.f), eng::vec3(1.f, 0.f, 0.f), eng::vec3(2.f, 0.f, 0.f)};
    for (int i = 0; i < 3; ++i) {
        ob->obj.push_back(world().create("o" + std::to_string(i), ob->node()));
        ob->pos.push_back(p[i]);
    }
    // Row by row, the position at which each object stands after another 0.5 s. The first step
    // puts them at their own positions; in the second, object 0 moves to position 1 and object 2
    // wraps round to position 0.
    const int expected[3][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};
    for (const auto& row : expected) {
        seconds(0.5f);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(ob->obj[static_cast<size_t>(i)]->localPos(), p[row[i]]);
    }
    // Three steps over three positions bring the index back to its start.
    EXPECT_EQ(ob->index, 0);
}

TEST_F(PickupsTest, TakingACollectableSavesCountsAndLeavesItsBlock) {
    auto* cpool = make<CollectingObjPool>("CollectingObjPool");
    cpool->collectingHandGunPreferb = tmplOf("Piece", R"({"id":2,"type":"CollectingObject"})");
    // The collection is read in before anything is taken, because a save writes the whole list and
    // not just one entry.
    StoreDateController::GetCollectingInfo();
    GlobalInf::collectHandGunNum = 4;
    BlockDateNew block;
    CollectingObject* piece = cpool->GetCollectingObj(COLLECTTYPE::HANDGUN);
    CollectingObject* other = cpool->GetCollectingObj(COLLECTTYPE::HANDGUN);
    ASSERT_TRUE(piece && other && piece != other);
    EXPECT_FALSE(piece->node()->isActive()) << "inactive until placed";
    piece->index = 7;
    other->index = 8;
    for (CollectingObject* c : {piece, other}) {
        c->node()->setActiveTree(true);
        // The block and its list are linked by hand, as placing would do, so that the piece can
        // find and remove itself when taken.
        c->blockData = &block;
        block.enableCollectingList.push_back(c);
    }
    piece->onTriggerBegin(touch());
    // The second touch must change nothing: the count goes from 4 to 5, not to 6.
    piece->onTriggerBegin(touch());
    std::string saved;
    // Twenty flags, each followed by a bar, with only index 7 set.
    for (int i = 0; i < 20; ++i) saved += i == 7 ? "1|" : "0|";
    EXPECT_EQ(store->getString("CollectingHandGunData"), saved);
    EXPECT_EQ(GlobalInf::collectHandGunNum, 5);
    EXPECT_EQ(piece->lastLabel, "CollectingHandGun:5/20");
    // Here the entry is erased and the list shrinks, unlike a prop's slot, which stays as null.
    ASSERT_EQ(block.enableCollectingList.size(), 1u);
    EXPECT_EQ(block.enableCollectingList[0].get(), other);
    EXPECT_TRUE(GlobalInf::collectingTipsFlag);
    EXPECT_EQ(StoreDateController::GetSavedInt("CollectingTipsFlag"), 1);
    // The taken piece stays active for a while: still there at 0.7 s, back in the pool by 0.9 s.
    seconds(0.7f);
    EXPECT_TRUE(piece->node()->isActive());
    seconds(0.2f);
    EXPECT_FALSE(piece->node()->isActive());
    EXPECT_EQ(cpool->collectingHandGunList.size(), 1u);
    EXPECT_EQ(cpool->GetCollectingObj(COLLECTTYPE::HANDGUN), piece);
}

TEST_F(PickupsTest, ACollectableOutsideItsCollectionIsCountedButNotSaved) {
    auto* cpool = make<CollectingObjPool>("CollectingObjPool");
    cpool->collectingCarPreferb = tmplOf("Piece", R"({"id":2,"type":"CollectingObject","f":{"type":"CAR"}})");
    StoreDateController::GetCollectingInfo();
    CollectingObject* piece = cpool->GetCollectingObj(COLLECTTYPE::CAR);
    // Index 20 already lies outside the car collection. The store stays empty and the refusal is
    // reported in the log.
    piece->index = 20;
    piece->node()->setActiveTree(true);
    piece->onTriggerBegin(touch());
    EXPECT_EQ(store->getString("CollectingCarData"), "");
    EXPECT_TRUE(eng::Log::contains("outside its collection"));
}

}  // namespace
}  // namespace city::test
