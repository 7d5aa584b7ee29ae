// The character menu: tabs keeping one stack entry, back, the model turned by drags; the clothes page;
// the achievements (levels, claims, the lock, the box, the order) and the collection with its claim dialog.
#include <gtest/gtest.h>

#include "engine/core/Rnd.h"
#include "engine/render/Shading.h"
#include "engine/render/Texture.h"
#include "engine/ui/CentreOnChild.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/SpriteWidget.h"
#include "engine/ui/TweenScale.h"
#include "game/foundation/GlobalInf.h"
#include "game/menu/AchievementItem.h"
#include "game/menu/AchievementPageController.h"
#include "game/menu/ClothItem.h"
#include "game/menu/CollectingPageController.h"
#include "game/menu/ItemPageController.h"
#include "game/menu/VexuAnimaTool.h"
#include "game/menu/tests/StoreFixture.h"

namespace city::test {
namespace {

using S = MENUUISTATE;

// Wires the clothes, achievement and collection pages by hand around the character menu, with the
// claim dialog and six hand guns, and keeps pointers to them so that tests can press buttons
// directly and read labels back.
class CharacterTest : public StorePageTest {
  protected:
    // The seed runs first because the pages load their saved values while the menu is built. Host
    // calls made during the build are cleared.
    void build(const std::function<void()>& seed = {}) {
        if (seed) seed();
        buildMenu([&] {
            CharacterMenuController* cm = characterMenu;
            eng::Node* cn = cm->node();
            cm->player = make("player", cn);
            cm->characterBtn = button("characterBtn", cn);
            cm->achievementBtn = button("achievementBtn", cn);
            cm->collectingBtn = button("collectingBtn", cn);
            cm->achievementBtnSignal = make("achDot", cn);
            cm->collectingBtnSignal = make("colDot", cn);
            clothes = cm->characterPageController.get();
            clothes->uiType = S::CHARACTERPAGE;
            clothes->node()->setOwnActive(false);
            // The page is handed bare pointers to the material and the textures, so the fixture's
            // own shared pointers must outlive its use of them.
            mat = eng::Shading::make();
            clothes->playerMat = mat.get();
            eng::Node* list = make("list", clothes->node());
            list->add<eng::ScrollList>();
            clothes->centerOnChild = list->add<eng::CentreOnChild>();
            for (int i = 0; i < 5; ++i) {
                // One texture per outfit, so the texture on the material tells which outfit is
                // shown.
                textures.push_back(eng::Texture::solid(static_cast<uint8_t>(i * 40), 0, 0));
                clothes->clothPic.push_back(textures.back().get());
                clothes->clothItems.push_back(make("cloth" + std::to_string(i), list)->add<ClothItem>());
            }
            clothes->buyBtn = button("buyBtn", clothes->node());
            clothes->buySprite = make("buySprite", clothes->node())->add<eng::SpriteWidget>();
            clothes->buyBtnLabel = label("buyLabel", clothes->node());
            clothes->buyPic = make("buyPic", clothes->node())->add<eng::SpriteWidget>();

            eng::Node* an = make("AchievementPage", cn);
            achievements = an->add<AchievementPageController>();
            achievements->uiType = S::ACHIEVEMENTPAGE;
            for (int i = 0; i < 15; ++i) {
                eng::Node* rn = make("row" + std::to_string(i), an);
                auto* row = rn->add<AchievementItem>();
                // Three goals per row. A saved level counts the goals already claimed, so 0 aims
                // at 50, 2 aims at 1000 and 3 means the row is finished.
                row->level = {50, 200, 1000};
                row->cashMoney = 500;
                row->goldMoney = 5;
                row->btn = button("btn", rn);
                row->valLine = make("bar", rn)->add<eng::SpriteWidget>();
                row->golPic = make("medal", rn)->add<eng::SpriteWidget>();
                row->percentLabel = label("percent", rn);
                row->detialLabel = label("detail", rn);
                row->cashNum = label("cashNum", rn);
                row->cashPic = make("cashPic", rn);
                row->goldPic = make("goldPic", rn);
                row->boxPic = make("boxPic", rn);
                achievements->items.push_back(row);
            }
            an->setOwnActive(false);
            cm->achievementPageController = achievements;

            eng::Node* coln = make("CollectingPage", cn);
            collecting = coln->add<CollectingPageController>();
            collecting->uiType = S::COLLECTINGPAGE;
            collecting->handGunValLine = make("hgBar", coln)->add<eng::SpriteWidget>();
            collecting->handGunPercentLabel = label("hgPercent", coln);
            collecting->handGunNumLabel = label("hgNum", coln);
            collecting->handGunBtn = button("hgBtn", coln);
            coln->setOwnActive(false);
            cm->collectingPageController = collecting;

            dialog = root->getItemPage.get();
            dialog->itemPic = make("itemPic", dialog->node())->add<eng::SpriteWidget>();
            dialog->title = label("title", dialog->node());
            dialog->numLabel = label("num", dialog->node());
            dialog->tweenScale = dialog->node()->add<eng::TweenScale>();
            dialog->node()->setOwnActive(false);

            wireGunPage(hand);
            // Guns 0 to 4 are open from level 0. Gun 5 is the collection prize, and its damage of
            // 77, set below, makes it recognisable once equipped.
            for (int i = 0; i < 6; ++i)
                hand->itemHandGunList.push_back(
                    makeGun("hg" + std::to_string(i), 600, 6, {2, 3}, i < 5 ? 0 : 99));
            hand->itemHandGunList[5].damageLevelList = {77.f, 77.f, 77.f};
        });
        frame();
        host.calls.clear();
    }
    void openMenu(S tab = S::CHARACTERPAGE) {
        // Set before the click because the menu opens on the tab stored here.
        characterMenu->prePage = tab;
        start->OnClickCharacterBtn(nullptr);
        frame();
        frame();
    }
    AchievementItem* row(int i) { return achievements->items[static_cast<size_t>(i)].get(); }

    std::shared_ptr<eng::Shading> mat;
    std::vector<std::shared_ptr<eng::Texture>> textures;
    CharacterPageController* clothes = nullptr;
    AchievementPageController* achievements = nullptr;
    CollectingPageController* collecting = nullptr;
    GetItemPageController* dialog = nullptr;
};

TEST_F(CharacterTest, TabsKeepOneEntryAndTheModelTurns) {
    build();
    openMenu();
    EXPECT_EQ(stack->curState, S::CHARACTERPAGE);
    EXPECT_EQ(stack->preState.Count, 1);
    EXPECT_FLOAT_EQ(characterMenu->player->localEuler().y, 170.f);
    // Half a degree per unit against the drag: 170 - 40 x 0.5 = 150. The vertical 7 must leave the
    // pitch at 0.
    characterMenu->OnDragDragPlayerBtn(nullptr, {40.f, 7.f});
    EXPECT_NEAR(characterMenu->player->localEuler().y, 150.f, 1e-3f);
    EXPECT_FLOAT_EQ(characterMenu->player->localEuler().x, 0.f);

    // Pressed twice, because a press on the tab already open must not add a stack entry either.
    characterMenu->OnClickAchievementBtn(nullptr);
    characterMenu->OnClickAchievementBtn(nullptr);
    EXPECT_EQ(stack->curState, S::ACHIEVEMENTPAGE);
    EXPECT_EQ(stack->preState.Count, 1) << "the tab replaces the entry";
    EXPECT_TRUE(achievements->node()->ownActive());
    EXPECT_FALSE(clothes->node()->ownActive());

    characterMenu->OnClickBackBtn(nullptr);
    EXPECT_EQ(stack->curState, S::ACHIEVEMENTPAGE) << "back waits for the opening";
    // Long enough for the opening to end, after which back is accepted.
    runFor(1.2);
    characterMenu->OnClickBackBtn(nullptr);
    EXPECT_EQ(stack->curState, S::MAINPAGE);
    // Back within 1.1 s of leaving: the full opening runs again, on the last tab, and back works.
    runFor(0.5);
    start->OnClickCharacterBtn(nullptr);
    frame();
    EXPECT_EQ(stack->curState, S::ACHIEVEMENTPAGE);
    // Unlike back, a change of tab is accepted while the opening still runs.
    characterMenu->OnClickCollectingBtn(nullptr);
    EXPECT_EQ(stack->curState, S::COLLECTINGPAGE);
    runFor(1.2);
    characterMenu->OnClickBackBtn(nullptr);
    EXPECT_EQ(stack->curState, S::MAINPAGE);
    // The state is back at the main page at once, but the nodes are swapped only after the closing
    // has played.
    runFor(1.2);
    EXPECT_TRUE(start->node()->isActive());
    EXPECT_FALSE(characterMenu->node()->isActive());
}

TEST_F(CharacterTest, ClothesButtonsPurchasesAndPreview) {
    // A saved record shorter than the outfit list. Outfits without an entry count as not bought,
    // and the first purchase writes the record back at full length.
    build([&] { store->setString("ClothBuyFlag", "1|0|"); });
    GlobalInf::cash = 5000;
    // One gold short of outfit 3, which costs 20, while the cash is exactly the price of outfit 2.
    GlobalInf::gold = 19;
    openMenu();
    EXPECT_EQ(mat->texture(), textures[0]);
    EXPECT_EQ(clothes->buySprite->spriteName(), "huidu");
    EXPECT_EQ(clothes->buyBtnLabel->text(), "EQUIPED");
    EXPECT_FALSE(clothes->buyPic->node()->ownActive());

    clothes->SetCloth(3);
    EXPECT_EQ(clothes->buySprite->spriteName(), "upgrate");
    EXPECT_EQ(clothes->buyPic->spriteName(), "G");
    EXPECT_EQ(clothes->buyBtnLabel->text(), "20");
    EXPECT_NEAR(clothes->buyBtnLabel->node()->localPos().x, 15.f * GlobalDefine::screenWidthFit, 1e-3f);
    // Refused: the recharge context is set and reported, and the worn outfit stays 0 although 3 is
    // on the model as a preview.
    clothes->OnClickBuyBtn(nullptr);
    EXPECT_EQ(GlobalInf::chargeShowType, CHARGESHOWTYPE::CLOTH);
    EXPECT_EQ(host.count("flurryEvent_onChargeCloth"), 1);
    EXPECT_EQ(GlobalInf::clothIndex, 0);

    clothes->SetCloth(2);
    EXPECT_EQ(clothes->buySprite->spriteName(), "play");
    EXPECT_EQ(clothes->buyPic->spriteName(), "$");
    // Equality is enough here, unlike on the vehicle page. The purchase also puts the outfit on,
    // so the button reads as equipped right away.
    clothes->OnClickBuyBtn(nullptr);
    EXPECT_EQ(GlobalInf::cash, 0) << "exactly the price";
    EXPECT_EQ(GlobalInf::totalCashSpent, 5000);
    EXPECT_EQ(store->getString("ClothBuyFlag"), "1|0|1|0|0|0|");
    EXPECT_EQ(store->getInt("ClothIndex"), 2);
    EXPECT_EQ(clothes->buyBtnLabel->text(), "EQUIPED");
    // Outfit 0 is owned but no longer worn, so the button offers to equip it and shows no price.
    clothes->SetCloth(0);
    EXPECT_EQ(clothes->buySprite->spriteName(), "equip");
    EXPECT_EQ(clothes->buyBtnLabel->text(), "EQUIP");

    clothes->SetCloth(3);  // a preview, then another tab: the worn outfit goes back on
    EXPECT_EQ(mat->texture(), textures[3]);
    characterMenu->OnClickAchievementBtn(nullptr);
    EXPECT_EQ(mat->texture(), textures[2]);
}

TEST_F(CharacterTest, CentringOnAnEntryShowsItsOutfitOnce) {
    build();
    openMenu();
    // Counts how often the event is raised: the page's own handler must show the outfit without
    // raising it again, or the count would pass 1.
    int calls = 0;
    clothes->centerOnChild->onCentre.add([&](eng::Node*) { ++calls; });
    clothes->centerOnChild->onCentre.raise(clothes->clothItems[4]->node());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(clothes->curClothIndex, 4);
    EXPECT_EQ(mat->texture(), textures[4]);
}

TEST_F(CharacterTest, AchievementLevelsClaimsAndTheLock) {
    build();
    GlobalInf::totalKillNum = 120;
    GlobalInf::totalKillCitizens = 1;
    GlobalInf::cash = 0;
    openMenu(S::ACHIEVEMENTPAGE);
    AchievementItem* r = row(0);
    EXPECT_EQ(r->detialLabel->text(), "50");
    // 120 kills against a goal of 50 would be 2.4, so the bar is capped at full.
    EXPECT_FLOAT_EQ(r->valLine->fill(), 1.f);
    EXPECT_TRUE(r->btn->node()->ownActive());
    EXPECT_EQ(r->cashNum->text(), "X500");
    // The goals are changed after the page was opened, so InitPage has to run again before the
    // label can follow them.
    row(1)->level = {3, 5, 7};
    achievements->InitPage();
    EXPECT_EQ(row(1)->percentLabel->text(), "33%") << "1 of 3";

    // The claim pays 500 cash and moves the row to its next goal. The same 120 kills now count
    // against 200, which gives 0.6, and the next reward shown is the 5 gold.
    achievements->OnClickTotalKillAchievement(nullptr);
    EXPECT_EQ(GlobalInf::cash, 500);
    EXPECT_EQ(GlobalInf::totalCashEarned, 500);
    EXPECT_EQ(store->getString("achievementLevel"), "1|0|0|0|0|0|0|0|0|0|0|0|0|0|0");
    EXPECT_EQ(r->detialLabel->text(), "200");
    EXPECT_NEAR(r->valLine->fill(), 0.6f, 1e-5f);
    EXPECT_EQ(r->percentLabel->text(), "60%");
    EXPECT_EQ(r->golPic->colour(), achievements->copperColor);
    EXPECT_EQ(r->cashNum->text(), "X5");

    // 60 is past the goal of 50, so nothing but the lock left by the previous claim can refuse
    // this one.
    GlobalInf::totalKillGangsters = 60;
    achievements->OnClickKillGangsters(nullptr);
    EXPECT_EQ(GlobalInf::cash, 500) << "a second claim within 0.5 s, on any row, is ignored";
    runFor(0.5);
    achievements->OnClickKillGangsters(nullptr);
    EXPECT_EQ(GlobalInf::cash, 1000);
}

TEST_F(CharacterTest, TopLevelBoxLandsWithTheLevelAndTheDialogOnlyCloses) {
    // Five pieces with three of them damaged: a letter, an empty one and a 9 beyond the top level.
    // The 2 and the 1 must survive at their own positions, and the ten missing rows read 0.
    build([&] { store->setString("achievementLevel", "2|x||9|1"); });
    GlobalInf::totalKillNum = 5000;
    openMenu(S::ACHIEVEMENTPAGE);
    EXPECT_EQ(achievements->achievementLevel, (std::vector<int>{2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}))
        << "damaged pieces read 0";
    // Fixes the random draw of the box. The checks add up both kinds of kit, so they hold
    // whichever kind it gives.
    eng::rnd().script({0.9f});
    achievements->OnClickTotalKillAchievement(nullptr);
    const int kits = GlobalInf::healthKitNum + GlobalInf::toolKitNum;
    EXPECT_EQ(kits, 3);
    // Checked before the dialog is touched: the reward is already saved at the claim, so leaving
    // the dialog in any way cannot lose it.
    EXPECT_EQ(store->getInt("HealthKit") + store->getInt("ToolKit"), 3) << "saved with the level";
    EXPECT_EQ(store->getString("achievementLevel").substr(0, 2), "3|");
    EXPECT_EQ(row(0)->percentLabel->text(), "100%");
    EXPECT_EQ(stack->curState, S::CLAIMPAGE);
    dialog->OnClickClaimBtn(nullptr);
    EXPECT_EQ(stack->curState, S::ACHIEVEMENTPAGE);
    // The dialog is still closing. Neither the back key nor a second press may close the page
    // beneath it or pay again.
    pressBack();  // the back key during the close
    dialog->OnClickClaimBtn(nullptr);
    EXPECT_EQ(GlobalInf::healthKitNum + GlobalInf::toolKitNum, 3) << "the dialog grants nothing more";
    EXPECT_EQ(stack->curState, S::ACHIEVEMENTPAGE);
    runFor(0.7);
    EXPECT_FALSE(dialog->node()->ownActive());
}

TEST_F(CharacterTest, RowsOrderedByProgress) {
    build();
    openMenu(S::ACHIEVEMENTPAGE);
    achievements->achievementLevel.assign(15, 0);
    // Row 2 is finished, so it goes to the very end even though its bar is full.
    achievements->achievementLevel[2] = 3;
    // The remaining ten bars are 0. Full rows 1 and 4 come first, then 0.6 and 0.2, and the rows
    // at 0 keep their index order, so position 4 holds row 5 and position 13 holds row 14.
    const float fills[15] = {0.6f, 1.f, 1.f, 0.2f, 1.f};
    for (int i = 0; i < 15; ++i) row(i)->valLine->setFill(fills[i]);
    achievements->ResetPageIndex();
    EXPECT_EQ(std::vector<int>(achievements->pageIndex.begin(), achievements->pageIndex.begin() + 4),
              (std::vector<int>{1, 4, 0, 3}));
    for (int p = 4; p < 14; ++p) EXPECT_EQ(achievements->pageIndex[static_cast<size_t>(p)], p + 1);
    EXPECT_EQ(achievements->pageIndex[14], 2);
    // Rows are 100 apart going down: position 14 gives -1400, and row 4 at position 1 gives -100.
    EXPECT_FLOAT_EQ(row(2)->node()->localPos().y, -1400.f);
    EXPECT_FLOAT_EQ(row(4)->node()->localPos().y, -100.f);
}

TEST_F(CharacterTest, CollectionClaimGivesTheGunAndOpensItsTab) {
    // Two copies of the prize are owned beforehand, to show that the claim does not overwrite the
    // count.
    build([&] { store->setInt("handGunNum_5", 2); });
    GlobalInf::collectHandGunNum = 7;
    openMenu(S::COLLECTINGPAGE);
    // 7 of 20 is 35 percent. The button is hidden, and calling its handler directly must still
    // refuse the claim.
    EXPECT_EQ(collecting->handGunNumLabel->text(), "7/20");
    EXPECT_EQ(collecting->handGunPercentLabel->text(), "35%");
    EXPECT_FALSE(collecting->handGunBtn->node()->ownActive());
    collecting->OnClickHandGunBtn(nullptr);
    EXPECT_FALSE(GlobalInf::collectHandGunDoneFlag) << "not complete";

    GlobalInf::collectHandGunNum = 20;
    // Reads the new count, which brings up the claim button.
    collecting->Init();
    EXPECT_TRUE(collecting->handGunBtn->node()->ownActive());
    runFor(1.2);
    collecting->OnClickHandGunBtn(nullptr);
    EXPECT_EQ(store->getInt("collectHandGunDoneFlag"), 1);
    EXPECT_EQ(store->getInt("handGunNum_5"), 2) << "owned copies stay";
    EXPECT_EQ(store->getInt("handgunIndex"), 5);
    EXPECT_FLOAT_EQ(GlobalInf::handGunInfo->damage, 77.f);
    EXPECT_EQ(dialog->title->text(), "HandGun");
    EXPECT_EQ(stack->curState, S::CLAIMPAGE);
    // The dialog is already open, so a repeated press must not push another entry onto the stack.
    collecting->OnClickHandGunBtn(nullptr);
    EXPECT_EQ(stack->preState.Count, 2) << "a second press does nothing";

    // Claiming here does not return to the collection: it closes the dialog, leaves the character
    // menu and opens the store on the hand guns, so the stack shrinks from two entries to one.
    dialog->OnClickClaimBtn(nullptr);
    frame();
    EXPECT_EQ(stack->curState, S::HANDGUNPAGE);
    EXPECT_EQ(stack->preState.Count, 1) << "MAINPAGE below the hand-gun tab";
    EXPECT_EQ(shop->curPageController.get(), static_cast<WeaponPageController*>(hand));
    // Gives the store time to bring the carousel to the newly equipped gun, the last of the six.
    runFor(0.3);
    EXPECT_EQ(hand->myUIScrollView->curIndex, 5);
    ItemPageController* page = hand->myUIScrollView->curItemPage.get();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->animaObj->node()->ownActive()) << "gun 5 stamped";
}

}  // namespace
}  // namespace city::test
