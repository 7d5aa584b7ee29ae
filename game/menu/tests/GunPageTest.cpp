// The store's gun pages: purchases for cash and gold, the refill, the first and later copies, upgrades, the
// button rules by lock, level and horizon, the eased bars, the tab dots and the stamp.
#include <gtest/gtest.h>

#include "game/foundation/GlobalInf.h"
#include "game/menu/ItemPageController.h"
#include "game/menu/VexuAnimaTool.h"
#include "game/menu/tests/StoreFixture.h"

namespace city::test {
namespace {

// Drives the two gun pages of a built store through their button handlers, then compares the shown
// widgets, the shared GlobalInf values, the saved keys and the recorded host calls. build() seeds
// the save, wires both pages, opens the store and clears the call record, so a test counts just
// the events of its own clicks. Tests that change list entries directly show the gun again, so the
// buttons and tips are worked out from the new values.
class GunPageTest : public StorePageTest {
  protected:
    /// Six hand guns (the last a collection gun) and five machine guns, gun 0 owned once and equipped.
    void build(int cash, const std::function<void()>& seed = {}) {
        // The defaults go in before seed runs, so a seed can overwrite them: handGunNum_0 set to 0
        // leaves nothing owned, and handgunIndex set to 17 names no gun.
        store->setInt("handGunNum_0", 1);
        store->setInt("handgunIndex", 0);
        if (seed) seed();
        buildMenu([&] {
            wireGunPage(hand);
            hand->attributeMaxVal = {100, 30, 100};
            // After the name come the cash price, the gold price, the copies each upgrade asks for
            // and the unlock level. The Pistol costs 600 cash or 6 gold and asks for 2 copies,
            // then 3.
            hand->itemHandGunList = {
                makeGun("Pistol", 600, 6, {2, 3}, 0),         makeGun("Revolver", 1000, 25, {3, 3}, 0),
                makeGun("HeavyPistol", 6000, 60, {2, 4}, 1),  makeGun("TwinPistols", 12000, 120, {3, 4}, 4),
                makeGun("HandCannon", 25000, 250, {3, 5}, 3), makeGun("GoldenPistol", 0, 0, {0, 0}, 99)};
            machine = shop->machineGunPageController.as<MachineGunPageController>().get();
            wireGunPage(machine);
            machine->itemMachineGunList = {
                makeGun("SMG", 3000, 30, {2, 3}, 0), makeGun("Carbine", 8000, 80, {2, 4}, 1),
                makeGun("Rifle", 16000, 160, {3, 4}, 2), makeGun("Battle", 30000, 300, {3, 5}, 3),
                makeGun("Golden", 0, 0, {0, 0}, 99)};
        });
        // Set after the release, so whatever start-up loads cannot replace the balances a test
        // asked for.
        GlobalInf::cash = cash;
        GlobalInf::gold = 100;
        frame();
        start->OnClickStoreBtn(nullptr);
        frame();
        host.calls.clear();
    }
    // Returns the live list entry, so a write changes what the page works from; i must be 0 to 5,
    // as nothing checks it.
    ItemGunInfo& gun(int i) { return hand->itemHandGunList[static_cast<size_t>(i)]; }
    int events(const std::string& m) { return host.count("flurryEvent_onEquipmentHandGun" + m); }

    MachineGunPageController* machine = nullptr;
};

// The Revolver costs 1000, so 1000 cash buys it and leaves 0, while 999 is refused.
TEST_F(GunPageTest, CashPurchaseAcceptsTheExactAmountAndAShortageOpensTheCashPage) {
    build(1000);
    showItem(hand, 1);
    hand->OnClickCashPurchaseBtn(nullptr);
    EXPECT_EQ(GlobalInf::cash, 0);
    EXPECT_EQ(GlobalInf::totalCashSpent, 1000);
    EXPECT_EQ(store->getInt("TotalCashSpent"), 1000);
    EXPECT_EQ(events("Purchase"), 1);
    EXPECT_EQ(gun(1).gunNum, 1);

    GlobalInf::cash = 999;
    hand->OnClickCashPurchaseBtn(nullptr);
    EXPECT_EQ(GlobalInf::chargeShowType, CHARGESHOWTYPE::EQUIPMENT);
    EXPECT_EQ(host.count("flurryEvent_onChargeEquipment"), 1);
    EXPECT_EQ(GlobalInf::cash, 999) << "nothing else changed";
    EXPECT_EQ(gun(1).gunNum, 1);
    EXPECT_EQ(GlobalInf::totalCashSpent, 1000);
    EXPECT_EQ(events("Purchase"), 1);
}

// Unlike a purchase, the refill is refused at its exact price: the 200 rounds missing from 300
// cost 400, so 400 cash leads to the bullet charge and 401 buys and leaves 1.
TEST_F(GunPageTest, RefillNeedsMoreCashThanItsPrice) {
    build(400, [&] { store->setInt("handGunBulletNum_0", 100); });
    ASSERT_EQ(gun(0).gunInfo.restBulletNum, 100);
    EXPECT_EQ(text(hand->bulletPrise), "400");
    EXPECT_TRUE(hand->ammoUIBtn->isEnabled());
    hand->OnClickAmmoBtn(nullptr);
    EXPECT_EQ(GlobalInf::chargeShowType, CHARGESHOWTYPE::BULLET);
    EXPECT_EQ(host.count("flurryEvent_onChargeBullet"), 1);
    EXPECT_EQ(gun(0).gunInfo.restBulletNum, 100);

    GlobalInf::cash = 401;
    hand->OnClickAmmoBtn(nullptr);
    EXPECT_EQ(gun(0).gunInfo.restBulletNum, 300);
    EXPECT_EQ(store->getInt("handGunBulletNum_0"), 300);
    EXPECT_EQ(GlobalInf::handGunInfo->restBulletNum, 300) << "the equipped gun's record follows";
    EXPECT_EQ(GlobalInf::cash, 1);
    EXPECT_EQ(GlobalInf::totalCashSpent, 400);
    EXPECT_EQ(text(hand->bulletLabel), "300/300");
    EXPECT_FALSE(hand->ammoUIBtn->isEnabled()) << "a full reserve";
}

TEST_F(GunPageTest, FirstCopyEquipsAndSecondOnlyAddsACopy) {
    build(5000);
    showItem(hand, 1);
    hand->OnClickCashPurchaseBtn(nullptr);
    EXPECT_TRUE(gun(1).buyFlag);
    EXPECT_TRUE(gun(1).equipedFlag);
    EXPECT_FALSE(gun(0).equipedFlag);
    EXPECT_EQ(GlobalInf::handgunIndex, 1);
    EXPECT_EQ(store->getInt("handgunIndex"), 1);
    EXPECT_EQ(store->getInt("handGunNum_1"), 1);
    EXPECT_FLOAT_EQ(GlobalInf::handGunInfo->damage, gun(1).gunInfo.damage);
    EXPECT_EQ(events("Purchase"), 1);
    EXPECT_EQ(events("GetPurchase"), 1);
    EXPECT_EQ(text(hand->equipLabel), "EQUIPPED");

    // Gun 0 is owned but no longer equipped here, so a purchase that equipped on each sale would
    // move the index back to 0.
    showItem(hand, 0);
    hand->OnClickCashPurchaseBtn(nullptr);
    EXPECT_EQ(gun(0).gunNum, 2);
    EXPECT_EQ(store->getInt("handGunNum_0"), 2);
    EXPECT_EQ(GlobalInf::handgunIndex, 1) << "the equipped gun stays";
    EXPECT_EQ(events("Purchase"), 2);
    EXPECT_EQ(events("GetPurchase"), 1);

    hand->OnClickEquipBtn(nullptr);
    EXPECT_EQ(GlobalInf::handgunIndex, 0);
    EXPECT_EQ(store->getInt("handgunIndex"), 0);
    EXPECT_TRUE(gun(0).equipedFlag);
    EXPECT_FALSE(gun(1).equipedFlag);
}

// An upgrade takes need - 1 copies, as one stays behind as the gun itself: 5 held with a need of 3
// leaves 3, and 3 held leaves 1. button says whether the upgrade is offered at all.
struct UpgradeCase {
    int copies;
    int need;
    bool button;
    int copiesAfter;
};

class GunUpgradeTest : public GunPageTest, public ::testing::WithParamInterface<UpgradeCase> {};

TEST_P(GunUpgradeTest, SpendsCopies) {
    const UpgradeCase c = GetParam();
    build(0);
    gun(0).gunNum = c.copies;
    gun(0).upgradeGunNum = {c.need, 4};
    showItem(hand, 0);
    ASSERT_EQ(shown(hand->upgradeBtn), c.button);
    EXPECT_EQ(hand->upGradeBtnSignal->ownActive(), c.button) << "the dot follows the button";
    EXPECT_EQ(shown(hand->cashBuyUIBtn), !c.button) << "buying hides while an upgrade is offered";
    if (!c.button) return;
    const float damage = GlobalInf::handGunInfo->damage;
    hand->OnClickUpgradeBtn(nullptr);
    EXPECT_EQ(gun(0).gunNum, c.copiesAfter);
    EXPECT_EQ(gun(0).gunInfo.level, 1);
    EXPECT_EQ(store->getInt("handGunLevel_0"), 1);
    EXPECT_EQ(store->getInt("handGunNum_0"), c.copiesAfter);
    EXPECT_EQ(store->getInt("UpgradeTutorialFlag"), 1);
    EXPECT_EQ(GlobalInf::dailyUpgradeItemNum, 1);
    EXPECT_EQ(store->getInt("DailyUpgradeNum"), 1);
    ASSERT_EQ(host.count("flurryEvent_onEquipmentHandGunUpgrade"), 1);
    for (auto& call : host.calls) {
        if (call.first == "flurryEvent_onEquipmentHandGunUpgrade") {
            EXPECT_EQ(call.second, (std::vector<int32_t>{0, 1}));
        }
    }
    EXPECT_FLOAT_EQ(GlobalInf::handGunInfo->damage, damage) << "new stats from the next menu start";
    // The label counts from 1 and the stored level from 0, so level 1 reads Lv2.
    EXPECT_EQ(text(hand->gunLevel), "Lv2");
}

INSTANTIATE_TEST_SUITE_P(Copies, GunUpgradeTest,
                         ::testing::Values(UpgradeCase{5, 3, true, 3}, UpgradeCase{3, 3, true, 1},
                                           UpgradeCase{3, 5, false, 3}));

// The 2 seeded copies meet the SMG's first need. The hand-gun upgrade writes UpgradeTutorialFlag;
// here the key must stay absent, not merely 0, so has() is asked.
TEST_F(GunPageTest, MachineGunUpgradeLeavesTheTutorialKey) {
    build(0, [&] { store->setInt("machineGunNum_0", 2); });
    // ShowAt picks the gun and OnResetBtn then works out the buttons for it, so the order matters.
    machine->myUIScrollView->ShowAt(0);
    machine->OnResetBtn();
    ASSERT_TRUE(shown(machine->upgradeBtn));
    machine->OnClickUpgradeBtn(nullptr);
    EXPECT_EQ(machine->itemMachineGunList[0].gunInfo.level, 1);
    EXPECT_FALSE(store->has("UpgradeTutorialFlag"));
    EXPECT_EQ(host.count("flurryEvent_onEquipmentMachineGunUpgrade"), 1);
}

// Two needs per gun allow levels 0 to 2, so a saved 2 is the top. The large cash amount rules out
// a shortage as the reason for the hidden buy buttons.
TEST_F(GunPageTest, TopLevelShowsMaxAndNoBuying) {
    build(100000, [&] { store->setInt("handGunLevel_0", 2); });
    showItem(hand, 0);
    EXPECT_EQ(text(hand->gunLevel), "Lv3");
    EXPECT_EQ(text(hand->ownedNum), "MAX");
    EXPECT_FLOAT_EQ(hand->bulletPercent, 1.f);
    EXPECT_FALSE(shown(hand->cashBuyUIBtn));
    EXPECT_FALSE(shown(hand->goldBuyUIBtn));
    EXPECT_FALSE(shown(hand->upgradeBtn));
    EXPECT_FALSE(hand->upgradePic->ownActive());
}

// The gold offer reaches one index past the horizon: gun 3 is out of reach at horizon 1 and within
// it at horizon 2. The tip adds 1 to unlockByLevel, so 4 reads as area 5.
TEST_F(GunPageTest, LockedGunsTipsAndGoldOffers) {
    build(0);
    const float srw = GlobalDefine::screenRatioWidth;
    showItem(hand, 3);  // unlockByLevel 4, index 3 > horizon 1 + 1
    EXPECT_EQ(text(hand->UnlockTipLabel()), "Unlock at area 5");
    EXPECT_FALSE(shown(hand->cashBuyUIBtn));
    EXPECT_FALSE(shown(hand->goldBuyUIBtn)) << "beyond the horizon";
    gun(2).gunNum = 1;  // owning gun 2 moves the horizon to 2
    showItem(hand, 3);
    ASSERT_TRUE(shown(hand->goldBuyUIBtn));
    EXPECT_NEAR(hand->goldBuyUIBtn->node()->localPos().x, 0.27f * srw, 1e-3f);
    EXPECT_FLOAT_EQ(hand->goldBuyUIBtn->node()->localPos().y, -110.f);
    EXPECT_TRUE(hand->buyBtnSignal->ownActive() == false) << "a locked gun raises no buy dot";

    gun(5).gunPrise = 50;  // even priced, a collection gun is never sold for gold
    // Owning gun 4 puts gun 5 within one index of the horizon, so distance cannot be what hides
    // its offer.
    gun(4).gunNum = 1;
    showItem(hand, 5);
    EXPECT_EQ(text(hand->UnlockTipLabel()), "Collecting Box to Unlock");
    EXPECT_FALSE(shown(hand->goldBuyUIBtn));

    showItem(hand, 1);  // unlocked, not owned
    ASSERT_TRUE(shown(hand->goldBuyUIBtn));
    EXPECT_NEAR(hand->goldBuyUIBtn->node()->localPos().x, 0.37f * srw, 1e-3f);
    EXPECT_TRUE(hand->buyBtnSignal->ownActive());
}

// The HeavyPistol costs 60 gold, so the exact amount buys it and opens its lock. Gold does not
// count towards totalCashSpent.
TEST_F(GunPageTest, GoldPurchaseUnlocks) {
    build(0);
    GlobalInf::gold = 60;
    showItem(hand, 2);
    ASSERT_FALSE(gun(2).unlockFlag);
    hand->OnClickGoldBuyBtn(nullptr);
    EXPECT_TRUE(gun(2).unlockFlag);
    EXPECT_EQ(GlobalInf::gold, 0);
    EXPECT_EQ(GlobalInf::totalCashSpent, 0);
    EXPECT_EQ(gun(2).gunNum, 1);
    hand->OnClickGoldBuyBtn(nullptr);
    EXPECT_EQ(gun(2).gunNum, 1) << "short of gold";
    EXPECT_EQ(GlobalInf::chargeShowType, CHARGESHOWTYPE::EQUIPMENT);
}

// With nothing owned the pages differ: hand guns use horizon 1, so index 2 passes 2 <= 1 + 1,
// while machine guns use 0, so index 2 fails 2 <= 0 + 1.
TEST_F(GunPageTest, HorizonWithNothingOwned) {
    build(0, [&] { store->setInt("handGunNum_0", 0); });
    showItem(hand, 2);
    EXPECT_EQ(hand->maxGunIndex, 1);
    EXPECT_TRUE(shown(hand->goldBuyUIBtn)) << "hand guns: horizon forced to 1";
    machine->myUIScrollView->ShowAt(2);
    machine->OnResetBtn();
    EXPECT_EQ(machine->maxGunIndex, 0);
    EXPECT_FALSE(shown(machine->goldBuyUIBtn)) << "machine guns: only indexes 0 and 1";
}

// The collection gun's needs are 0, so there is nothing to divide its 4 copies by; the bar must
// read 0 and no upgrade may be offered.
TEST_F(GunPageTest, NoUpgradesMeansNoCopiesBarAndNoDot) {
    build(0, [&] {
        store->setInt("handGunNum_5", 4);
        GlobalInf::collectHandGunDoneFlag = true;
    });
    gun(5).unlockFlag = true;
    showItem(hand, 5);
    EXPECT_FLOAT_EQ(hand->bulletPercent, 0.f);
    EXPECT_FALSE(shown(hand->upgradeBtn));
    EXPECT_FALSE(hand->upGradeBtnSignal->ownActive());
    EXPECT_FALSE(hand->upgradeLineRoot->ownActive());
    EXPECT_FALSE(hand->gunLevel->node()->ownActive()) << "the hand-gun page hides the level too";
    // The last gun is never examined; a gun with need 0 elsewhere never raises the dot either.
    for (auto& g : hand->itemHandGunList) g.gunNum = 0;
    gun(5).gunNum = 9;
    gun(0).upgradeGunNum = {0, 0};
    gun(0).gunNum = 9;
    // With guns 1 to 4 locked and gun 0 owned, a raised flag could only come from gun 5 or from
    // the need of 0.
    for (size_t i = 1; i < 5; ++i) hand->itemHandGunList[i].unlockFlag = false;
    hand->CheckHandGunSignal();
    EXPECT_FALSE(root->handGunBtnSignal);
    EXPECT_FALSE(root->handGunBtnNewSignal);
    // Being unlocked with no copies is enough for the new dot, although this gun costs 25000 cash
    // or 250 gold and the player holds 0 and 100.
    gun(4).unlockFlag = true;
    hand->CheckHandGunSignal();
    EXPECT_TRUE(root->handGunBtnNewSignal);
}

TEST_F(GunPageTest, BarsEaseOverHalfASecond) {
    build(0);
    frame();
    frame();
    // Clearing the values and setting preIndex to -1 makes gun 0 count as newly shown, so its bars
    // start from 0 again.
    hand->attributeVal = {};
    hand->attributePercent = {};
    hand->preIndex = -1;
    showItem(hand, 0);
    EXPECT_EQ(hand->attributeVal, (std::array<int, 3>{35, 12, 57}));
    EXPECT_NEAR(hand->attributePercent[0], 0.35f, 1e-5f);
    EXPECT_NEAR(hand->attributePercent[1], 0.4f, 1e-5f);
    EXPECT_NEAR(hand->attributePercent[2], 0.57f, 1e-5f);
    // Five frames of 0.05 make 0.25 seconds, half the easing time: 0.35 has reached 0.175, and the
    // label drops the fraction of 17.5.
    for (int i = 0; i < 5; ++i) frame(0.05);
    EXPECT_NEAR(hand->attributeLine[0]->fill(), 0.175f, 1e-4f);
    EXPECT_NEAR(hand->attributeRedLine[0]->fill(), 0.115f, 1e-4f);
    EXPECT_EQ(text(hand->attributeLabel[0]), "17");
    // Six more frames bring the total to 0.55 seconds, past the end, so the bars must rest on
    // their targets.
    for (int i = 0; i < 6; ++i) frame(0.05);
    EXPECT_NEAR(hand->attributeLine[2]->fill(), 0.57f, 1e-4f);
    EXPECT_EQ(text(hand->attributeLabel[2]), "57");
    EXPECT_NEAR(hand->bulletLine->fill(), 0.5f, 1e-4f) << "1 copy of 2";
}

// Turning the page off and on plays the stamp again. A replay that took a displaced position as
// its start would drift, and ten rounds would add the drift up.
TEST_F(GunPageTest, StampEndsWhereItStarted) {
    build(0);
    frame();
    frame();
    ItemPageController* page = hand->myUIScrollView->curItemPage.get();
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->animaObj->node()->ownActive()) << "the equipped gun's stamp";
    const eng::vec3 stamp = page->animaObj->node()->localPos();
    const eng::vec3 pic = page->itemPic->node()->localPos();
    for (int i = 0; i < 10; ++i) {
        hand->node()->setOwnActive(false);
        hand->node()->setOwnActive(true);
        frame();
        frame();
    }
    EXPECT_FLOAT_EQ(page->animaObj->node()->localPos().x, stamp.x);
    EXPECT_FLOAT_EQ(page->itemPic->node()->localPos().x, pic.x);
}

// 17 names none of the six guns, so memory holds -1, no entry is marked as equipped and the scroll
// view falls back to gun 0.
TEST_F(GunPageTest, DamagedEquippedIndexReadsAsNone) {
    build(0, [&] { store->setInt("handgunIndex", 17); });
    EXPECT_EQ(GlobalInf::handgunIndex, -1);
    EXPECT_EQ(store->getInt("handgunIndex"), 17) << "the save is left as it was";
    EXPECT_EQ(hand->myUIScrollView->curIndex, 0);
    for (auto& g : hand->itemHandGunList) EXPECT_FALSE(g.equipedFlag);
}

}  // namespace
}  // namespace city::test
