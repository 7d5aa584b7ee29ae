// The store's pack and supplies pages: paying, the grants by kind, the reserve kept when larger, the equipped
// gun's record following its pack, the sale prices and countdown, and the kits for gold.
#include <gtest/gtest.h>

#include "engine/ui/SpriteWidget.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/Platform.h"
#include "game/menu/MyPackPageScrollView.h"
#include "game/menu/PackPage.h"
#include "game/menu/tests/StoreFixture.h"

namespace city::test {
namespace {

// Buys straight through the page controllers' methods and compares three records of the result:
// GlobalInf, the saved store and the log of host calls. The packs and supplies pointers stay null
// until build() has run, so each test calls it first.
class PackPageTest : public StorePageTest {
  protected:
    // The seed runs after the two default records and before buildMenu, so a test can add saved
    // values that the menu then starts from. One frame lets the pages start, and clearing
    // host.calls afterwards keeps start-up calls out of the counts a test makes.
    void build(const std::function<void()>& seed = {}) {
        store->setInt("handGunNum_0", 1);
        store->setInt("handgunIndex", 0);
        // Calling an empty std::function throws, and the default argument is empty.
        if (seed) seed();
        buildMenu([&] {
            wireGunPage(hand);
            // Gun i has unlockByLevel i for 0 to 4, while the sixth gets 99, far above any level
            // set in these tests.
            for (int i = 0; i < 6; ++i)
                hand->itemHandGunList.push_back(
                    makeGun("hg" + std::to_string(i), 600, 6, {2, 3}, i < 5 ? i : 99));
            packs = shop->packPageController.as<PackPageController>().get();
            eng::Node* pn = packs->node();
            packs->myPackPageScrollView = make("pager", pn)->add<MyPackPageScrollView>();
            for (int i = 0; i < 3; ++i) {
                eng::Node* n = make("pack" + std::to_string(i), packs->myPackPageScrollView->node());
                auto* p = n->add<PackPage>();
                p->buyBtn = n->add<eng::TapListener>();
                p->salePic = make("sale", n)->add<eng::SpriteWidget>();
                p->normalPic = make("normal", n)->add<eng::SpriteWidget>();
                p->priseLabel = label("prise", n);
                p->saleLimiteTime = label("time", n);
                p->isGoldFlag = true;
                // The sale price is half the normal one: pack 1 costs 100 on sale and 200
                // otherwise. The field prise is left alone here, because opening the page fills it
                // from one of these two.
                p->salePrise = 50 * (i + 1);
                p->normalPrise = 100 * (i + 1);
                packs->page.push_back(p);
            }
            supplies = shop->supplyPageController.as<SupplyPageController>().get();
            supplies->healthKitNumLabel = label("health", supplies->node());
            supplies->toolKitNumLabel = label("tool", supplies->node());
        });
        frame();
        host.calls.clear();
    }
    PackPage* pack(int i) { return packs->page[static_cast<size_t>(i)].get(); }
    // prePage selects the tab, so it must be set before OnChangeStore. The ASSERT at the end
    // leaves this helper but not the calling test.
    void openPacks() {
        shop->prePage = MENUUISTATE::PACKSPAGE;
        root->OnChangeStore();
        frame();
        ASSERT_EQ(shop->curPageController.get(), static_cast<WeaponPageController*>(packs));
    }
    // Returns a reference, so a test sees what a purchase wrote to the page's own list and not a
    // copy made earlier.
    ItemGunInfo& gun(int i) { return hand->itemHandGunList[static_cast<size_t>(i)]; }

    PackPageController* packs = nullptr;
    SupplyPageController* supplies = nullptr;
};

TEST_F(PackPageTest, GoldPackGrantsCopiesAndKeepsTheEquippedGun) {
    // Gun 3 starts with 100 rounds saved but no copies, so the purchase has to raise both numbers.
    build([&] { store->setInt("handGunBulletNum_3", 100); });
    openPacks();
    PackPage* p = pack(0);
    // type, itemIndex and itemNum are read in parallel: entry 0 is two copies of gun 3, entry 1 is
    // five kits. All three lists must keep the same length.
    p->type = {ITEMTYPE::HANDGUN, ITEMTYPE::HEALTHKIT};
    p->itemIndex = {3, 0};
    p->itemNum = {2, 5};
    // Written after openPacks, since opening the page sets prise itself and would replace the 100.
    p->prise = 100;
    GlobalInf::gold = 100;
    GlobalInf::gameLevel = 2;
    packs->BuyPack(p, 0);
    EXPECT_EQ(GlobalInf::gold, 0);
    EXPECT_EQ(store->getInt("handGunNum_3"), 2);
    EXPECT_EQ(gun(3).gunNum, 2);
    // Gun 3 has unlockByLevel 3 while gameLevel is 2, so the pack unlocks it ahead of its level.
    EXPECT_TRUE(gun(3).unlockFlag);
    EXPECT_EQ(gun(3).gunInfo.restBulletNum, 200) << "100 held rises to the pack's 200";
    EXPECT_EQ(GlobalInf::handgunIndex, 0) << "a pack never equips";
    EXPECT_EQ(GlobalInf::healthKitNum, 5);
    // A single HEALTHKIT entry of 5 raises both kit counters by 5.
    EXPECT_EQ(GlobalInf::toolKitNum, 5);
    EXPECT_EQ(store->getInt("HealthKit"), 5);
    std::vector<std::string> events;
    // rfind with position 0 matches a prefix, so a regular and a sale purchase would both be
    // caught. The first argument is joined to the name and the call order is kept: pack index 0
    // first, then game level 2.
    for (auto& c : host.calls)
        if (c.first.rfind("flurryEvent_onPackBuy", 0) == 0 || c.first == "flurryEvent_onLTOLevel")
            events.push_back(c.first + "(" + std::to_string(c.second.at(0)) + ")");
    EXPECT_EQ(events,
              (std::vector<std::string>{"flurryEvent_onPackBuyRegular(0)", "flurryEvent_onLTOLevel(2)"}));
}

TEST_F(PackPageTest, ReserveIsNeverLoweredAndTheEquippedRecordFollows) {
    // The two guns lie on either side of the pack's 200 rounds: 250 must stay, 50 must rise.
    build([&] {
        store->setInt("handGunBulletNum_0", 250);
        store->setInt("handGunBulletNum_1", 50);
        store->setInt("handGunNum_1", 1);
    });
    ASSERT_EQ(GlobalInf::handGunInfo->restBulletNum, 250);
    PackPage* p = pack(1);
    p->type = {ITEMTYPE::HANDGUN, ITEMTYPE::HANDGUN};
    p->itemIndex = {0, 1};
    p->itemNum = {1, 1};
    // A price of 0 lets the purchase through without any gold being set up.
    p->prise = 0;
    packs->BuyPack(p, 1);
    EXPECT_EQ(store->getInt("handGunBulletNum_0"), 250) << "a larger reserve stays";
    EXPECT_EQ(gun(1).gunInfo.restBulletNum, 200);
    EXPECT_EQ(gun(0).gunNum, 2);

    // The shared record must hold 20 before the second purchase, or the 200 read afterwards would
    // prove nothing. The saved value is therefore lowered, read back into the list and copied to
    // the shared record, in that order.
    store->setInt("handGunBulletNum_0", 20);
    StoreDateController::GetHandGunInfoList(hand->itemHandGunList);
    HandGunPageController::CopyHandGunInfo(gun(0).gunInfo);
    packs->BuyPack(p, 1);
    EXPECT_EQ(GlobalInf::handGunInfo->restBulletNum, 200)
        << "the equipped gun's shared record is copied again";
}

TEST_F(PackPageTest, ShortOfGoldOpensTheRechargeWithTheSaleContext) {
    // The offer has to be running before build(), so that the pages start with the sale on.
    Platform::limitedTimeOfferFlag = true;
    Platform::remainLimitedTime = 2;
    Platform::remainLimitedStartTime = 2.f;
    Platform::limitedStartTime = static_cast<float>(GameContext::realNow());
    build();
    openPacks();
    EXPECT_TRUE(packs->saleFalg);
    EXPECT_EQ(pack(1)->prise, 100);
    EXPECT_EQ(text(pack(1)->priseLabel), "100");
    EXPECT_TRUE(pack(1)->salePic->node()->ownActive());
    // One short of the sale price of 100: the purchase is refused, the gold stays at 99 and the
    // recharge is told it came from a sale pack.
    GlobalInf::gold = 99;
    packs->BuyPack(pack(1), 1);
    EXPECT_EQ(GlobalInf::chargeShowType, CHARGESHOWTYPE::PACKLTO);
    EXPECT_EQ(host.count("flurryEvent_onChargePackLTO"), 1);
    EXPECT_EQ(GlobalInf::gold, 99);

    // Runs at most 200 frames of 0.05 s, 10 s in all, and stops at the frame that ends the offer.
    for (int i = 0; i < 200 && Platform::limitedTimeOfferFlag; ++i) frame(0.05);
    ASSERT_FALSE(Platform::limitedTimeOfferFlag) << "the countdown ended the offer";
    EXPECT_EQ(pack(1)->prise, 200) << "the normal price shows";
    EXPECT_FALSE(pack(1)->saleLimiteTime->node()->ownActive());
    GlobalInf::gold = 200;
    packs->BuyPack(pack(1), 1);
    EXPECT_EQ(GlobalInf::gold, 0);
    EXPECT_EQ(host.count("flurryEvent_onPackBuyLTO"), 1) << "still a sale purchase";
}

TEST_F(PackPageTest, SuppliesForGold) {
    build();
    // The two prices differ so that each button is seen to charge its own: 5 for health kits, 8
    // for the mixed pack.
    supplies->healthKitMoney = 5;
    supplies->packKitMoney = 8;
    shop->prePage = MENUUISTATE::ITEMSPAGE;
    root->OnChangeStore();
    frame();
    GlobalInf::gold = 5;
    supplies->OnClickHealthKitBtn(nullptr);
    EXPECT_EQ(GlobalInf::gold, 0);
    EXPECT_EQ(GlobalInf::healthKitNum, 3);
    EXPECT_EQ(store->getInt("HealthKit"), 3);
    EXPECT_EQ(text(supplies->healthKitNumLabel), "Owned : 3");
    // Again one short, so the refused click must leave the tool kits at 0 and open the recharge.
    GlobalInf::gold = 7;
    supplies->OnClickPackKitBtn(nullptr);
    EXPECT_EQ(GlobalInf::chargeShowType, CHARGESHOWTYPE::MENUKIT);
    EXPECT_EQ(host.count("flurryEvent_onChargeMenuKit"), 1);
    EXPECT_EQ(GlobalInf::toolKitNum, 0);
    GlobalInf::gold = 8;
    supplies->OnClickPackKitBtn(nullptr);
    EXPECT_EQ(text(supplies->toolKitNumLabel), "Owned : 3");
    // The mixed pack adds three of both kinds: health kits go from 3 to 6, tool kits from 0 to 3.
    EXPECT_EQ(GlobalInf::healthKitNum, 6);
    // Two purchases went through; the refused click in between is not counted.
    EXPECT_EQ(host.count("flurryEvent_onEquipmentKitPurchase"), 2);
}

}  // namespace
}  // namespace city::test
