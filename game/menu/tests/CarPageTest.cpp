// The store's vehicle page: purchases needing more than the price, the repair, the display order mapped to
// car indexes, the motorbike remembering the car equipped before it, and the tab dots.
#include <gtest/gtest.h>

#include "game/foundation/GlobalInf.h"
#include "game/menu/tests/StoreFixture.h"

namespace city::test {
namespace {

// Makes a car with three levels of stats and one copy requirement per upgrade between them. The
// first top speed depends on the price, which tells the cars apart: 2000 gives 110 + 5 = 115,
// 10000 gives 114 and 25000 gives 113.
ItemCarInfo makeCar(const std::string& name, int cash, int gold, std::vector<int> need, int unlockByLevel) {
    ItemCarInfo c;
    c.carName = name;
    c.carPrise = cash;
    c.carGoldPrise = gold;
    c.upgradeCarNum = std::move(need);
    c.unlockByLevel = unlockByLevel;
    c.maxSpeedLevelList = {110.f + static_cast<float>(cash % 7), 125.f, 140.f};
    c.brakeForceLevelList = {4000.f, 4000.f, 4000.f};
    c.maxSteerAngleLevelList = {35.f, 35.f, 36.f};
    c.maxSpeedSteerAngleLevelList = {10.f, 11.f, 12.f};
    c.maxHealthLevelList = {1000, 1100, 1200};
    return c;
}

class CarPageTest : public StorePageTest {
  protected:
    // Seeds the store before the menu is built, so the pages load the seeded values. Cash and gold
    // are set afterwards, and the host calls recorded while building are dropped, so a test counts
    // just the calls it causes.
    void build(int cash, const std::function<void()>& seed = {}) {
        if (seed) seed();
        buildMenu([&] {
            wireCarPage(car);
            car->itemCarList = {makeCar("Sedan", 2000, 20, {2, 3}, 0), makeCar("SUV", 10000, 100, {2, 4}, 0),
                                makeCar("Sports", 25000, 250, {3, 4}, 0),
                                makeCar("Motorbike", 8000, 80, {2, 3}, 0),
                                makeCar("SuperCar", 0, 0, {0, 0}, 99)};
            car->carInfoIndex = mapping;
            car->pageIndex = inverse;
        });
        GlobalInf::cash = cash;
        GlobalInf::gold = 0;
        frame();
        host.calls.clear();
    }
    ItemCarInfo& carAt(int k) { return car->itemCarList[static_cast<size_t>(k)]; }
    // prePage has to be set first: the store opens on the tab it names.
    void open() {
        shop->prePage = MENUUISTATE::VECHICLESPAGE;
        root->OnChangeStore();
        frame();
    }
    // mapping gives the car at a display position and inverse the position of a car, so the two
    // must match: {2, 0, 1} goes with {1, 2, 0}. A test that changes them does so before build,
    // which copies them into the page.
    std::vector<int> mapping{0, 1, 2, 3, 4};
    std::vector<int> inverse{0, 1, 2, 3, 4};
};

TEST_F(CarPageTest, PurchasesNeedMoreThanThePrice) {
    build(2000);
    showItem(car, 0);
    // Cash of 2000 equals the price, so the purchase is refused and the recharge context is set
    // instead. One more unit of cash lets it through and leaves 1.
    car->OnClickCashPurchaseBtn(nullptr);
    EXPECT_EQ(carAt(0).carNum, 0);
    EXPECT_EQ(GlobalInf::chargeShowType, CHARGESHOWTYPE::EQUIPMENT);
    EXPECT_EQ(host.count("flurryEvent_onChargeEquipment"), 1);
    GlobalInf::cash = 2001;
    car->OnClickCashPurchaseBtn(nullptr);
    EXPECT_EQ(carAt(0).carNum, 1);
    EXPECT_EQ(GlobalInf::cash, 1);
    EXPECT_EQ(GlobalInf::totalCashSpent, 2000);
    EXPECT_EQ(GlobalInf::playerCarIndex, 0);
    EXPECT_EQ(store->getInt("playerCarIndex"), 0);
    EXPECT_EQ(host.count("flurryEvent_onEquipmentCarGetPurchase"), 1);

    // The car is owned by now, so buying it with gold adds a second copy: 21 - 20 leaves 1 gold.
    GlobalInf::gold = 20;
    car->OnClickGoldPurchaseBtn(nullptr);
    EXPECT_EQ(carAt(0).carNum, 1) << "gold equal to the price is refused too";
    GlobalInf::gold = 21;
    car->OnClickGoldPurchaseBtn(nullptr);
    EXPECT_EQ(carAt(0).carNum, 2);
    EXPECT_EQ(GlobalInf::gold, 1);
}

TEST_F(CarPageTest, RepairNeedsMoreCashThanItsPrice) {
    build(500, [&] {
        // One owned copy at 750 of 1000 health is missing a quarter, which is the share of the
        // full repair price charged below.
        store->setInt("carNum_1", 1);
        store->setInt("carHealthNum_1", 750);
    });
    showItem(car, 1);
    ASSERT_EQ(carAt(1).repairePrise, 500) << "a quarter of 10000 x 0.2";
    EXPECT_EQ(text(car->repairePriseLabel), "500");
    // A copy of the record, not a pointer to it, so a change made by the repair would show in the
    // last check.
    const CarInfo before = *GlobalInf::carInfo;
    car->OnClickAmmoBtn(nullptr);
    EXPECT_EQ(GlobalInf::chargeShowType, CHARGESHOWTYPE::BULLET);
    EXPECT_EQ(carAt(1).carInfo.restHealthVal, 750);
    GlobalInf::cash = 501;
    car->OnClickAmmoBtn(nullptr);
    EXPECT_EQ(carAt(1).carInfo.restHealthVal, 1000);
    EXPECT_EQ(store->getInt("carHealthNum_1"), 1000);
    EXPECT_EQ(GlobalInf::cash, 1);
    EXPECT_EQ(carAt(1).repairePrise, 0);
    EXPECT_EQ(text(car->healthLabel), "1000/1000");
    EXPECT_FALSE(car->ammoUIBtn->isEnabled());
    EXPECT_EQ(GlobalInf::carInfo->restHealthVal, before.restHealthVal)
        << "a car not equipped leaves the record";
}

TEST_F(CarPageTest, DisplayOrderMapsToCarIndexes) {
    mapping = {2, 0, 1, 3, 4};
    inverse = {1, 2, 0, 3, 4};
    build(100000, [&] {
        store->setInt("carNum_0", 1);
        store->setInt("playerCarIndex", 0);
    });
    open();
    EXPECT_EQ(car->myUIScrollView->curIndex, 1) << "car 0 sits at position 1";
    EXPECT_EQ(text(car->carName), "Sedan");
    // showItem takes a display position. Position 0 holds car 2, so the purchase must report, save
    // and equip 2, not 0.
    showItem(car, 0);
    car->OnClickCashPurchaseBtn(nullptr);
    ASSERT_EQ(host.count("flurryEvent_onEquipmentCarPurchase"), 1);
    // The assertion above guarantees that the loop meets the call; without it the check inside
    // could pass by never running.
    for (auto& call : host.calls) {
        if (call.first == "flurryEvent_onEquipmentCarPurchase") {
            EXPECT_EQ(call.second, (std::vector<int32_t>{2}));
        }
    }
    EXPECT_EQ(store->getInt("carNum_2"), 1);
    EXPECT_EQ(GlobalInf::playerCarIndex, 2);
}

// Index 3 is the motorbike. The remembered index goes to 2 when the bike replaces car 2, stays 2
// when car 1 is equipped, becomes 1 when the bike replaces car 1, and stays 1 when the bike is
// equipped twice.
TEST_F(CarPageTest, MotorbikeRemembersOnlyACar) {
    build(100000, [&] {
        store->setInt("carNum_2", 1);
        store->setInt("carNum_1", 1);
        store->setInt("playerCarIndex", 2);
    });
    showItem(car, 3);
    car->OnClickCashPurchaseBtn(nullptr);
    EXPECT_EQ(GlobalInf::playerCarIndex, 3);
    EXPECT_EQ(GlobalInf::preCarIndex, 2);
    EXPECT_EQ(store->getInt("preCarIndex"), 2);
    EXPECT_FLOAT_EQ(GlobalInf::preCarInfo->maxSpeed, carAt(2).carInfo.maxSpeed);
    showItem(car, 1);
    car->OnClickEquipBtn(nullptr);
    EXPECT_EQ(GlobalInf::playerCarIndex, 1);
    EXPECT_EQ(GlobalInf::preCarIndex, 2) << "equipping a car later keeps the remembered one";
    showItem(car, 3);
    car->OnClickEquipBtn(nullptr);
    EXPECT_EQ(GlobalInf::preCarIndex, 1);
    car->OnClickEquipBtn(nullptr);
    EXPECT_EQ(GlobalInf::preCarIndex, 1) << "the motorbike itself is never remembered";
}

TEST_F(CarPageTest, MotorbikeWithNothingEquippedKeepsTheFirstCar) {
    build(100000);
    ASSERT_EQ(GlobalInf::playerCarIndex, -1);
    showItem(car, 3);
    car->OnClickCashPurchaseBtn(nullptr);
    // With -1 equipped there is no car to remember: the index stays 0 and nothing is saved, so a
    // resource path built from it names Car0 and not Car-1.
    EXPECT_EQ(GlobalInf::preCarIndex, 0);
    EXPECT_FALSE(store->has("preCarIndex"));
    EXPECT_EQ("PlayerCar/Car" + std::to_string(GlobalInf::preCarIndex), "PlayerCar/Car0");
}

TEST_F(CarPageTest, CollectionCarNeverRaisesADot) {
    build(0, [&] {
        // Cars 0 to 3 start at the top level with no upgrade left, so a dot could come only from
        // the collection car at index 4.
        for (int k = 0; k < 4; ++k) store->setInt("carLevel_" + std::to_string(k), 2);
        for (int k = 0; k < 4; ++k) store->setInt("carNum_" + std::to_string(k), 1);
        GlobalInf::collectCarDoneFlag = true;
    });
    // Five copies against a need of one would be enough for an upgrade of an ordinary car.
    carAt(4).upgradeCarNum = {1, 1};
    carAt(4).carNum = 5;
    car->CheckCarSignal();
    EXPECT_FALSE(root->carBtnSignal);
    EXPECT_FALSE(root->carBtnNewSignal);
    // The counter-check: car 1 at level 0 needs two copies, so its dot stays off with one and
    // comes on with two.
    carAt(1).carLevel = 0;
    car->CheckCarSignal();
    EXPECT_FALSE(root->carBtnSignal) << "1 copy of 2";
    carAt(1).carNum = 2;
    car->CheckCarSignal();
    EXPECT_TRUE(root->carBtnSignal);
}

TEST_F(CarPageTest, DamagedSavedIndexesReadAsNone) {
    build(0, [&] {
        // Both indexes lie beyond the five cars. The equipped one falls back to -1 and the
        // remembered one to 0, and the page still opens at its first position.
        store->setInt("playerCarIndex", 9);
        store->setInt("preCarIndex", 7);
    });
    EXPECT_EQ(GlobalInf::playerCarIndex, -1);
    EXPECT_EQ(GlobalInf::preCarIndex, 0);
    open();
    EXPECT_EQ(car->myUIScrollView->curIndex, 0);
}

}  // namespace
}  // namespace city::test
