// The currency bar with its recharge pages and free-video button, and the two reward dialogs.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/store/KvStore.h"
#include "engine/ui/SpriteWidget.h"
#include "game/foundation/DesktopHost.h"
#include "game/menu/GameSenceVideoCheckUI.h"
#include "game/menu/MenuNodes.h"
#include "game/menu/MenuSenceVideoCheckUI.h"
#include "game/menu/MyPackPageScrollView.h"
#include "game/menu/MyUIScrollView.h"
#include "game/menu/MyUIScrollViewPageRoot.h"
#include "game/menu/RechargeController.h"
#include "game/menu/tests/MenuFixture.h"

namespace city::test {
namespace {

// Builds the template for either recharge page with six tap buttons and a back button. Every
// reference names a component id, which is one above the id of its node: button 0 is node 20 with
// listener 21, and button 5 is node 30 with listener 31. Node 40 for the back button follows
// directly, so a seventh button needs new numbers only from 42 up.
std::string rechargePage(bool cash) {
    std::string btns, kids;
    for (int i = 0; i < 6; ++i) {
        btns += std::string(i ? "," : "") + "{\"ref\":" + std::to_string(20 + 2 * i + 1) + "}";
        kids += std::string(i ? "," : "") + "{\"id\":" + std::to_string(20 + 2 * i) + ",\"name\":\"btn" +
                std::to_string(i) + "\",\"comps\":[{\"id\":" + std::to_string(20 + 2 * i + 1) +
                ",\"type\":\"TapListener\"}]}";
    }
    return std::string(R"({"format":1,"kind":"template","name":"Page","nodes":[{"id":1,"name":")") +
           (cash ? "CashPage" : "GoldPage") +
           R"(","comps":[{"id":2,"type":"RechargeController","f":{"cashFlag":)" + (cash ? "true" : "false") +
           R"(,"btn":[)" + btns + R"(],"backBtn":{"ref":41}}}],"children":[)" + kids +
           R"(,{"id":40,"name":"backBtn","comps":[{"id":41,"type":"TapListener"}]}]}]})";
}

// The references point at component ids, not node ids: okBtn refers to 4, the listener on node 3,
// and number refers to 8, the text on node 7. When a node is added, both ids must stay unique in
// the template.
const char* kMenuVideo =
    R"({"format":1,"kind":"template","name":"MenuVideo","nodes":[{"id":1,"name":"MenuVideo",
  "comps":[{"id":2,"type":"MenuSenceVideoCheckUI","f":{"okBtn":{"ref":4},"pic":{"ref":6},"number":{"ref":8},
            "okBtnSprite":{"ref":10}}}],
  "children":[{"id":3,"name":"ok","comps":[{"id":4,"type":"TapListener"}]},
              {"id":5,"name":"pic","comps":[{"id":6,"type":"SpriteWidget"}]},
              {"id":7,"name":"number","comps":[{"id":8,"type":"TextWidget"}]},
              {"id":9,"name":"okFace","comps":[{"id":10,"type":"SpriteWidget"}]}]}]})";

class CurrencyTest : public MenuTest {
  protected:
    // The base fixture goes first because writing templates and making nodes depend on what it
    // sets up. The pages must exist as templates before a test opens one, as the bar and the menu
    // load them on demand.
    void SetUp() override {
        MenuTest::SetUp();
        writeTemplate("UI/RechargeUI/CashPage", rechargePage(true));
        writeTemplate("UI/RechargeUI/GoldPage", rechargePage(false));
        writeTemplate("UI/MenuVideo", kMenuVideo);
        make("Platform", nullptr)->add<Platform>();
    }
    void TearDown() override {
        // The bridge lets go of the desktop host before the host is destroyed, so it never holds a
        // dangling pointer. The host was built on the engine, so it must also go before the base
        // fixture is torn down.
        eng::HostBridge::install(nullptr);
        desktop.reset();
        MenuTest::TearDown();
    }
    // Gives the test a desktop host with its own empty in-memory store. Tests call this before
    // buildMenu, so the menu starts with the host already installed. The sandbox flag decides
    // whether purchases succeed, and postTwice makes the host deliver each success again.
    void useDesktop(bool sandbox, bool postTwice = false) {
        DesktopHost::Options o;
        o.store = eng::makeMemoryKv();
        o.sandboxPurchases = sandbox;
        o.redeliverPurchases = postTwice;
        // The clock captures the fixture and reads the field on each call, so a test can move time
        // after the host is built by changing wallClock.
        o.wallClock = [this] { return wallClock; };
        desktop = std::make_unique<DesktopHost>(*engine, std::move(o));
        eng::HostBridge::install(desktop.get());
        Platform::init();
    }
    // The page is read from the bar on each call, and the result is null while that page is closed
    // or after its node is destroyed. Tests should fetch it again after a swap.
    RechargeController* cashPage() { return topLine->rechargeCashObj.get(); }
    RechargeController* goldPage() { return topLine->rechargeGoldObj.get(); }
    // Raises the click on the listener directly, with no touch position or hit test involved. The
    // page must be open and the index must lie in 0 to 5, since the template wires six buttons.
    void tap(RechargeController* page, int i) {
        eng::TapListener* b = page->btn[static_cast<size_t>(i)].get();
        b->onClick.raise(b->node());
    }
    std::unique_ptr<DesktopHost> desktop;
    int64_t wallClock = 1'700'000'000;
};

TEST_F(CurrencyTest, NoHostCreditsNothing) {
    buildMenu();
    frame();
    GlobalInf::cash = 100;
    topLine->OnClickCashBtn(nullptr);
    frame();
    ASSERT_TRUE(cashPage());
    tap(cashPage(), 0);
    // Several frames pass so that a credit arriving late would also be caught, not just one made
    // during the tap.
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(GlobalInf::cash, 100);
    EXPECT_EQ(GlobalInf::totalCashEarned, 0);
}

TEST_F(CurrencyTest, StandInDeclinesByDefault) {
    useDesktop(false);
    buildMenu();
    frame();
    // The balance is taken after the menu has started, so the check does not depend on what the
    // start leaves in it.
    const int cash = GlobalInf::cash;
    topLine->OnClickCashBtn(nullptr);
    frame();
    tap(cashPage(), 0);
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(GlobalInf::cash, cash);
}

TEST_F(CurrencyTest, SandboxPurchasesAreCreditedByTheCallback) {
    useDesktop(true);
    buildMenu();
    frame();
    const int cash = GlobalInf::cash;
    const int gold = GlobalInf::gold;
    topLine->OnClickCashBtn(nullptr);
    frame();
    tap(cashPage(), 0);
    // The tap only asks the host for the purchase. The credit arrives with the callback in the
    // next frame, so a balance that changed here would mean the page paid by itself.
    EXPECT_EQ(GlobalInf::cash, cash) << "nothing before the host's callback";
    frame();
    EXPECT_EQ(GlobalInf::cash, cash + 5000);
    EXPECT_EQ(GlobalInf::totalCashEarned, 5000);
    EXPECT_FALSE(Platform::getAdFree()) << "the smallest pack keeps the ads";
    EXPECT_EQ(topLine->cashLabel->text(), std::to_string(cash + 5000));

    // The second pack adds 13000 to the 5000 already credited, 18000 over the starting balance.
    // This is also the purchase that turns the ads off.
    tap(cashPage(), 1);
    frame();
    EXPECT_EQ(GlobalInf::cash, cash + 5000 + 13000);
    EXPECT_TRUE(Platform::getAdFree());

    topLine->OnClickGoldBtn(nullptr);
    frame();
    ASSERT_TRUE(goldPage());
    // Index 5 is the last of the six gold buttons and pays 1400 gold. The cash page was still open
    // when the gold button was clicked, so this also buys from a page reached by a swap.
    tap(goldPage(), 5);
    frame();
    EXPECT_EQ(GlobalInf::gold, gold + 1400);
}

TEST_F(CurrencyTest, ASuccessCallbackPostedTwiceCreditsOnce) {
    useDesktop(true, true);
    buildMenu();
    frame();
    const int cash = GlobalInf::cash;
    topLine->OnClickCashBtn(nullptr);
    frame();
    tap(cashPage(), 0);
    // The extra frames leave room for the repeated callback. If it were credited too, the balance
    // would rise by 10000 and the earned total would read 10000.
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(GlobalInf::cash, cash + 5000);
    EXPECT_EQ(GlobalInf::totalCashEarned, 5000);
    EXPECT_EQ(topLine->cashLabel->text(), std::to_string(cash + 5000));
}

TEST_F(CurrencyTest, PageSwapsAndClose) {
    installHost();
    buildMenu();
    frame();
    topLine->OnClickGoldBtn(nullptr);
    frame();
    RechargeController* gold = goldPage();
    ASSERT_TRUE(gold);
    EXPECT_EQ(stack->curState, MENUUISTATE::BUYGOLDPAGE);
    // A second click on the button of the open page must keep the same object and must not push
    // another state. Otherwise one back key would no longer lead to the main page.
    topLine->OnClickGoldBtn(nullptr);
    frame();
    EXPECT_EQ(goldPage(), gold) << "the gold page is open already";
    EXPECT_EQ(stack->preState.Count, 1);

    // The swap destroys the gold page and puts the cash page in its place on the stack. The one
    // saved state is still the main page, so the depth stays at 1.
    topLine->OnClickCashBtn(nullptr);
    frame();
    EXPECT_FALSE(goldPage());
    ASSERT_TRUE(cashPage());
    EXPECT_EQ(stack->curState, MENUUISTATE::BUYCASHPAGE);
    EXPECT_EQ(stack->preState.Count, 1) << "the swap replaces the top";
    EXPECT_EQ(w().findNode("GoldPage"), nullptr);

    // Calls recorded so far are dropped, so the count below covers only what closing the page
    // does.
    host.calls.clear();
    topLine->checkPageFlag = true;
    stack->OnBackKey();
    frame();
    EXPECT_FALSE(topLine->showFlag);
    EXPECT_EQ(stack->curState, MENUUISTATE::MAINPAGE);
    EXPECT_EQ(w().findNode("CashPage"), nullptr);
    EXPECT_EQ(host.count("internalShowFeatureView"), 1);

    // A page destroyed behind the bar's back.
    topLine->OnClickGoldBtn(nullptr);
    frame();
    // Destroying the node directly skips the bar's own closing steps, so its flag and the stack
    // still say that a page is open. The next click must cope with the vanished page and open the
    // cash page without adding a second saved state.
    w().destroyNow(goldPage()->node());
    topLine->OnClickCashBtn(nullptr);
    frame();
    EXPECT_TRUE(topLine->showFlag);
    ASSERT_TRUE(cashPage());
    EXPECT_EQ(stack->curState, MENUUISTATE::BUYCASHPAGE);
    EXPECT_EQ(stack->preState.Count, 1);
}

TEST_F(CurrencyTest, MissingPageTemplateOpensNothing) {
    // Removing the roots hides the templates written in SetUp, and clearing the cache keeps an
    // already loaded copy from being used instead.
    eng::res().setRoots({});
    eng::res().clearCache();
    buildMenu();
    frame();
    topLine->OnClickCashBtn(nullptr);
    // The error count is remembered after the first click. The second click fails in the same way
    // but must leave the count unchanged, so repeated taps do not fill the log.
    const int errors = eng::Log::errorCount();
    EXPECT_GE(errors, 1);
    topLine->OnClickCashBtn(nullptr);
    EXPECT_EQ(eng::Log::errorCount(), errors) << "logged once";
    EXPECT_FALSE(topLine->showFlag);
    EXPECT_EQ(stack->curState, MENUUISTATE::MAINPAGE);
}

TEST_F(CurrencyTest, FreeVideoButtonFaces) {
    installHost();
    buildMenu();
    // The two sprites are made and assigned by hand before the first frame, so the bar has faces
    // to change when it checks the offer.
    auto* face = make("face", topLine->adsEnableBtn->node())->add<eng::SpriteWidget>();
    auto* pic = make("pic", topLine->adsEnableBtn->node())->add<eng::SpriteWidget>();
    topLine->adsEnableBtnSprite = face;
    topLine->adsEnableBtnPicSprite = pic;
    frame();
    struct Case {
        int count;
        bool ready;
        bool low;
        const char* face;
        const char* pic;
    };
    // Counts 4 and 5 lie on either side of the point where the offer changes from gold to the
    // plain video. The sprite names are asset names and must keep their spelling.
    for (Case c : {Case{4, true, false, "upgrate", "free-jinbi"}, Case{5, false, false, "play", "vedio"}}) {
        GlobalInf::goldVideoCount = c.count;
        host.answers["checkAdsCanShow"] = c.ready;
        topLine->CheckAdsBtn();
        EXPECT_EQ(face->spriteName(), c.face);
        EXPECT_EQ(pic->spriteName(), c.pic);
        // Exactly one of the two buttons is active in these cases, depending on whether the host
        // has a video ready.
        EXPECT_EQ(topLine->adsEnableBtn->node()->isActive(), c.ready);
        EXPECT_EQ(topLine->adsDisableBtn->isActive(), !c.ready);
    }
    // A fetched video reaches the bar through the foundation, for the offer it shows.
    GlobalInf::goldVideoCount = 0;
    // A count of 0 lies below the 4 that showed the gold face, so the "play" face expected here
    // comes from the cash video flag. No direct call to CheckAdsBtn is made, which proves that the
    // callback refreshes the bar.
    GlobalInf::cashVideoFlag = true;
    host.answers["checkAdsCanShow"] = true;
    Platform::instance->onKestuAdsFetchCompleted("");
    EXPECT_EQ(face->spriteName(), "play");
    EXPECT_TRUE(topLine->adsEnableBtn->node()->isActive());

    // On a low API level both buttons disappear, even though the host still answers that a video
    // is ready.
    Platform::isLowAPILevel = true;
    topLine->CheckAdsBtn();
    EXPECT_FALSE(topLine->adsEnableBtn->node()->isActive());
    EXPECT_FALSE(topLine->adsDisableBtn->isActive());
}

TEST_F(CurrencyTest, MenuVideoRewards) {
    installHost();
    buildMenu();
    frame();
    GlobalInf::gold = 0;
    GlobalInf::cash = 0;
    GlobalInf::goldVideoCount = 5;
    // The host's finished video reaches the menu through the foundation.
    make("PlatformCb", nullptr)->add<Platform>();
    // This is not a cash video, but the count is already 5, so the reward is 100 cash instead of
    // gold. The dialog shows this as "X100", and accepting it raises the count to 6.
    GlobalInf::cashVideoFlag = false;
    Platform::instance->onKestuAdsVideoCompleted("");
    frame();
    auto* dialog = w().findNode("MenuVideo");
    ASSERT_TRUE(dialog);
    auto* ui = dialog->find<MenuSenceVideoCheckUI>();
    EXPECT_TRUE(GlobalInf::videoAdsFlag);
    EXPECT_EQ(ui->number->text(), "X100");
    ui->okBtn->onClick.raise(ui->okBtn->node());
    frame();
    EXPECT_EQ(GlobalInf::cash, 100);
    EXPECT_EQ(GlobalInf::gold, 0);
    EXPECT_EQ(GlobalInf::goldVideoCount, 6);
    EXPECT_FALSE(GlobalInf::videoAdsFlag);
    EXPECT_EQ(w().findNode("MenuVideo"), nullptr);

    // Opened as a cash video, the dialog pays another 100, taking cash from 100 to 200. The
    // payment happens inside the click, so no frame is needed before the check.
    auto* cashDialog = root->OpenVideoDialog(true);
    frame();
    cashDialog->okBtn->onClick.raise(cashDialog->okBtn->node());
    EXPECT_EQ(GlobalInf::cash, 200);
    EXPECT_EQ(GlobalInf::goldVideoCount, 6) << "a cash video leaves the count";
}

TEST_F(CurrencyTest, CityBulletRewardFillsTheHeldGun) {
    auto* ui = make("GameVideo", nullptr)->add<GameSenceVideoCheckUI>();
    frame();
    GlobalInf::handgunIndex = 2;
    GlobalInf::handGunInfo = std::make_shared<GunsInfo>();
    // The reward fills the gun to its maximum of 300: 12 rounds in the magazine and 300 - 12 = 288
    // in reserve. The store keeps the sum under a key that ends in the gun index, here 2.
    GlobalInf::handGunInfo->bulletNum = 12;
    GlobalInf::handGunInfo->maxBulletNum = 300;
    GlobalInf::adsHandGunBulletFlag = true;
    ui->Reset(VIDEOTYPE::HANDGUNBULLET);
    // Opening the dialog stops game time, and accepting must start it again, or the game would
    // stay frozen.
    EXPECT_FLOAT_EQ(engine->time().scale(), 0.f);
    ui->OnClickOKBtn(nullptr);
    EXPECT_FLOAT_EQ(engine->time().scale(), 1.f);
    EXPECT_EQ(GlobalInf::handGunInfo->curBulletNum, 12);
    EXPECT_EQ(GlobalInf::handGunInfo->restBulletNum, 288);
    EXPECT_EQ(store->getInt("handGunBulletNum_2"), 300);
    EXPECT_EQ(store->getInt("AdsHandGunBullet"), 1);
    EXPECT_FALSE(GlobalInf::adsHandGunBulletFlag);
    EXPECT_FALSE(GlobalInf::videoAdsFlag);

    // No hand gun held: nothing added or saved, the offer stays open.
    store->eraseAll();
    // The gun info from the first half is still set, so only the index of -1 says that no hand gun
    // is held.
    GlobalInf::handgunIndex = -1;
    GlobalInf::adsHandGunBulletFlag = true;
    auto* again = make("GameVideo2", nullptr)->add<GameSenceVideoCheckUI>();
    frame();
    again->Reset(VIDEOTYPE::HANDGUNBULLET);
    again->OnClickOKBtn(nullptr);
    EXPECT_FALSE(store->has("AdsHandGunBullet"));
    EXPECT_TRUE(GlobalInf::adsHandGunBulletFlag);
}

TEST_F(CurrencyTest, HeartsRegainedWhileAwayCountOnce) {
    store->setInt("GameLevel", 2);
    store->setInt("HartCount", 1);
    useDesktop(false);
    // Time moves on before the menu is built, so its start sees the whole gap. One saved heart
    // plus two refills gives 3, still below the limit of 5.
    wallClock += 650;  // the game was closed for 650 s: two refills
    buildMenu();
    frame();
    EXPECT_EQ(GlobalInf::hartCount, 3);
    EXPECT_EQ(start->hartCountLabel->text(), "3/5");
    // A second entry of the start menu adds nothing more.
    menu::setActive(start->node(), false);
    menu::setActive(start->node(), true);
    EXPECT_EQ(start->hartCountLabel->text(), "3/5");
    EXPECT_EQ(GlobalInf::hartCount, 3);
}

TEST_F(CurrencyTest, SaleOpensThePacksTabAndSlidesToTheFirstPack) {
    MyPackPageScrollView* pager = nullptr;
    // The callback wires the pager while the menu is being built, before the first frame runs its
    // components. The three pages are added before Init, so the pager is set up with all of them
    // in place.
    buildMenu([&] {
        eng::Node* packs = shop->packPageController->node();
        pager = make("pager", packs)->add<MyPackPageScrollView>();
        for (int i = 0; i < 3; ++i)
            pager->page.push_back(
                make("pack" + std::to_string(i), pager->node())->add<MyUIScrollViewPageRoot>());
        pager->Init();
        shop->packPageController->myPackPageScrollView = pager;
    });
    frame();
    start->OnClickSaleBtn(nullptr);
    EXPECT_EQ(stack->curState, MENUUISTATE::PACKSPAGE);
    EXPECT_EQ(stack->preState.Count, 1);
    EXPECT_EQ(stack->preState.GetAt(0), MENUUISTATE::MAINPAGE);
    const float p = MyUIScrollView::Pitch();
    // The click places the pager one page width to the left at once, and the following frames
    // slide it to the first pack at 0.
    EXPECT_NEAR(pager->node()->localPos().x, -p, 1e-3f);
    // The first pass runs even if the switch flag is not set yet, so the slide has a chance to
    // start. The limit of 300 frames, 6 s at 0.02 s each, ends the loop if the pager never comes
    // to rest.
    for (int i = 0; i < 300 && (pager->switchFlag || i == 0); ++i) frame(0.02);
    EXPECT_EQ(pager->curIndex, 0);
    EXPECT_NEAR(pager->node()->localPos().x, 0.f, 2.f) << "rests where the truncated x is within 1";
}

}  // namespace
}  // namespace city::test
