// The store and progression pages of the shipped menu drawn offscreen at 800 x 480 and 1280 x 720: the
// hand-gun page on an owned and a locked gun, the machine-gun, vehicle, pack and supply pages, the clothes,
// achievement and collection tabs, the claim dialog, the daily bonus and the daily tasks, each written to
// screens/store/<page>_<w>x<h>.png. The gold button sits where its page puts it, a bar is lit over exactly
// its fill, achievement rows keep their pitch and the bonus calendar marks the days already claimed.
#include <gtest/gtest.h>

#include "engine/ui/SpriteWidget.h"
#include "game/foundation/GlobalInf.h"
#include "game/menu/AchievementItem.h"
#include "game/menu/AchievementPageController.h"
#include "game/menu/CharacterMenuController.h"
#include "game/menu/CharacterPageController.h"
#include "game/menu/CollectingPageController.h"
#include "game/menu/DailyBonusController.h"
#include "game/menu/DailyTaskController.h"
#include "game/menu/GetItemPageController.h"
#include "game/menu/GunPageController.h"
#include "game/menu/MenuPages.h"
#include "game/menu/MyUIScrollView.h"
#include "game/menu/StartMenuController.h"
#include "game/menu/StoreMenuController.h"
#include "tests/MenuScreenFixture.h"

namespace city::test {
namespace {

class StoreScreens : public MenuScreens {
  protected:
    void SetUp() override {
        MenuScreens::SetUp();
        shotDir = std::string(CITY_SCREENS_DIR) + "/store";
        // A returning player who owns hand gun 0 once and wears it; three bonus days already claimed.
        store->setInt("firstOpenGameFlag", 1);
        store->setInt("handGunNum_0", 1);
        store->setInt("handgunIndex", 0);
        store->setInt("dailyBounseDay", 3);
    }

    /// The last lit column of a horizontal bar's row, counting from its left end: lit is near the colour
    /// just inside its left edge.
    int litEdge(const eng::Image& img, eng::SpriteWidget* bar) {
        const eng::UiRect r = bar->localRect();
        const float midY = r.centre().y;
        const glm::ivec2 left = pixel(bar->node(), {r.min.x, midY});
        const glm::ivec2 right = pixel(bar->node(), {r.max.x, midY});
        const glm::u8vec4 lit = at(img, left + glm::ivec2(3, 0));
        int edge = left.x;
        for (int x = left.x; x <= right.x; ++x)
            if (diff(at(img, {x, left.y}), lit) < 60) edge = x;
        return edge;
    }

    void everyPage(Screen s);
};

void StoreScreens::everyPage(Screen s) {
    open(s);
    if (HasFatalFailure()) return;
    const bool wide = s.w == 1280;
    StartMenuController* start = root->startMenu.get();
    StoreMenuController* shop = root->storeMenu.get();
    ASSERT_TRUE(start && shop);

    start->OnClickStoreBtn(nullptr);
    auto* hand = dynamic_cast<GunPageController*>(shop->handGunPageController.get());
    ASSERT_TRUE(hand && hand->goldBuyBtn && hand->myUIScrollView);
    eng::Image img = shoot("handgun_owned");
    buttonsStandOut(img, hand->node(), "hand guns, owned");
    if (wide) {
        const glm::ivec2 gold = pixel(hand->goldBuyBtn->node());
        EXPECT_NEAR(gold.x, 1114, 3);
        EXPECT_NEAR(gold.y, 525, 3);
    }
    // Gun 2 is locked by area: its gold offer moves in toward the centre.
    hand->OnClickRightBtn(nullptr);
    run(0.6);
    hand->OnClickRightBtn(nullptr);
    img = shoot("handgun_locked");
    ASSERT_EQ(hand->myUIScrollView->curIndex, 2);
    if (wide) {
        const glm::ivec2 gold = pixel(hand->goldBuyBtn->node());
        EXPECT_NEAR(gold.x, 986, 3);
        EXPECT_NEAR(gold.y, 525, 3);
    }

    const struct {
        void (StoreMenuController::*open)(eng::Node*);
        const char* page;
        eng::Ref<WeaponPageController> StoreMenuController::*controller;
    } tabs[] = {
        {&StoreMenuController::OnClickMachineGunBtn, "machinegun",
         &StoreMenuController::machineGunPageController},
        {&StoreMenuController::OnClickCarBtn, "vehicle", &StoreMenuController::carPageController},
        {&StoreMenuController::OnClickSaleBtn, "packs", &StoreMenuController::packPageController},
        {&StoreMenuController::OnClickSuppliesBtn, "supplies", &StoreMenuController::supplyPageController}};
    for (const auto& t : tabs) {
        run(1.2);  // past the tab lock
        (shop->*t.open)(nullptr);
        img = shoot(t.page);
        WeaponPageController* page = (shop->*t.controller).get();
        ASSERT_TRUE(page) << t.page;
        EXPECT_TRUE(page->node()->isActive()) << t.page;
        buttonsStandOut(img, page->node(), t.page);
    }
    run(0.5);  // past the last tab's lock, which also holds the back button
    shop->OnClickBackBtn(nullptr);
    run(1.5);
    ASSERT_FALSE(shop->storeMenuObj->isActive());

    // The character menu's three tabs; seven of twenty hand-gun pieces collected.
    GlobalInf::collectHandGunNum = 7;
    GlobalInf::totalKillNum = 120;
    start->OnClickCharacterBtn(nullptr);
    CharacterMenuController* chr = root->characterMenu.get();
    ASSERT_TRUE(chr && chr->characterPageController && chr->achievementPageController &&
                chr->collectingPageController);
    img = shoot("clothes");
    buttonsStandOut(img, chr->characterPageController->node(), "clothes");

    run(1.2);
    chr->OnClickAchievementBtn(nullptr);
    img = shoot("achievements");
    AchievementPageController* ach = chr->achievementPageController.get();
    ASSERT_EQ(ach->items.size(), 15u);
    {
        // Rows sit 100 units apart, whatever order the claims put them in: 150 pixels on a 720-high screen.
        std::vector<int> ys;
        for (auto& it : ach->items) ys.push_back(pixel(it->node()).y);
        std::sort(ys.begin(), ys.end());
        const float pitch = 100.f * static_cast<float>(s.h) / 480.f;
        for (size_t i = 1; i < ys.size(); ++i) EXPECT_NEAR(ys[i] - ys[i - 1], pitch, 1.0) << "row " << i;
    }

    run(1.2);
    chr->OnClickCollectingBtn(nullptr);
    img = shoot("collection");
    CollectingPageController* col = chr->collectingPageController.get();
    ASSERT_TRUE(col->handGunValLine);
    {
        eng::SpriteWidget* bar = col->handGunValLine.get();
        const eng::UiRect r = bar->localRect();
        const float want = static_cast<float>(pixel(bar->node(), {r.min.x, 0.f}).x) +
                           0.35f * static_cast<float>(pixel(bar->node(), {r.max.x, 0.f}).x -
                                                      pixel(bar->node(), {r.min.x, 0.f}).x);
        EXPECT_NEAR(litEdge(img, bar), want, 2.0) << "7 of 20 lights 35 % of the bar";
    }

    // Twenty pieces: the claim opens the dialog with the gun it gives.
    GlobalInf::collectHandGunNum = 20;
    col->Init();
    col->OnClickHandGunBtn(nullptr);
    GetItemPageController* dialog = root->getItemPage.get();
    ASSERT_TRUE(dialog && dialog->node()->isActive());
    img = shoot("claim_dialog");
    buttonsStandOut(img, dialog->node(), "claim dialog");
    dialog->OnClickClaimBtn(nullptr);
    run(1.5);
}

TEST_F(StoreScreens, StorePagesOnTheReferenceScreen) {
    everyPage({800, 480});
}

TEST_F(StoreScreens, StorePagesOnA16By9Screen) {
    everyPage({1280, 720});
}

// The daily pages from a fresh menu: the bonus calendar (no host: nothing due, so it shows the saved day)
// and the task list.
TEST_F(StoreScreens, DailyBonusAndTasks) {
    for (const Screen s : {Screen{800, 480}, Screen{1280, 720}}) {
        SCOPED_TRACE(s.w);
        open(s);
        if (HasFatalFailure()) return;
        StartMenuController* start = root->startMenu.get();
        const eng::Image menu = shoot("start_menu");
        ASSERT_TRUE(MenuPages::Open(engine->world(), "UI/DailyBounseUI", start->startMenuObj->parent()));
        run(0.1);
        DailyBonusController* bonus = DailyBonusController::instance.get();
        ASSERT_TRUE(bonus);
        const eng::Image img = shoot("daily_bonus");
        buttonsStandOut(img, bonus->node(), "daily bonus");
        cornersDarker(img, menu, "daily bonus");
        ASSERT_EQ(bonus->claimedLabel.size(), 7u);
        // The claimed shade darkens the cards before today's; today's and later cards stay bright.
        for (int d = 0; d < 7; ++d) {
            EXPECT_EQ(bonus->claimedLabel[d]->isActive(), d < 3) << "day " << d;
            EXPECT_EQ(bonus->todayLabel[d]->isActive(), d == 3) << "day " << d;
        }
        const auto cardLum = [&](int d) {
            eng::Node* card = bonus->claimedLabel[d]->parent();
            return lum(at(img, pixel(card, {0.f, 45.f})));  // between the caption and the icon
        };
        for (int d = 0; d < 3; ++d) EXPECT_LT(cardLum(d) + 20, cardLum(4)) << "claimed day " << d;
        EXPECT_NEAR(cardLum(5), cardLum(4), 10);
        bonus->OnClickBackBtn(nullptr);
        run(0.2);

        start->OnClickDailyTaskBtn(nullptr);
        DailyTaskController* tasks = start->dailyTaskPage.get();
        ASSERT_TRUE(tasks);
        const eng::Image list = shoot("daily_tasks");
        buttonsStandOut(list, tasks->node(), "daily tasks");
    }
}

}  // namespace
}  // namespace city::test
