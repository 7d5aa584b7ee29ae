// The menu's store tour over the shipped menu scene, opened as the result page's upgrade dialog opens it:
// the start by the copies owned, the waits for the opening animations, the lifted widgets and their way
// back, a click that advances once beside the page's own handler, a refused buy, and the saved flag.
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/Animation.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scenes.h"
#include "engine/store/KvStore.h"
#include "engine/ui/ClipPanel.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/TextWidget.h"
#include "engine/ui/Ui.h"
#include "game/foundation/GameContext.h"
#include "game/foundation/GlobalDefine.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/StoreDateController.h"
#include "game/foundation/tests/FoundationFixture.h"
#include "game/menu/HandGunPageController.h"
#include "game/menu/MenuSenceBackBtnCtl.h"
#include "game/menu/MenuSenceController.h"
#include "game/menu/MenuSenceTutorialController.h"
#include "game/menu/StartMenuController.h"
#include "game/menu/StoreMenuController.h"

namespace city::test {
namespace {

using M = MENUTUTORIALSTATE;

// Runs the real menu scene on a headless engine with an in-memory store. Tests call open()
// themselves, since the number of copies owned decides where the tour starts.
class MenuTutorial : public ::testing::Test {
  protected:
    void SetUp() override { eng::Log::setEcho(false); }
    /// The menu scene as the result page's upgrade dialog leaves it, with copies of hand gun 0 saved.
    void open(int copies, int cash = 5000) {
        // Game state lives in statics, so they are cleared first and everything the scene reads is
        // set before it is activated. A value set after activateNow would come too late for the
        // tour's start.
        resetStatics();
        store->setInt("firstOpenGameFlag", 1);
        store->setInt("NewUser", 1);
        if (copies > 0) {
            store->setInt("handgunIndex", 0);
        }
        eng::EngineConfig cfg;
        cfg.screenW = 1280;
        cfg.screenH = 720;
        cfg.headless = true;
        cfg.store = store.get();
        engine = std::make_unique<eng::Engine>(cfg);
        GameContext::bind(engine.get());
        GlobalDefine::initFrom(1280, 720, 2048);
        StoreDateController::InitDate();
        StoreDateController::SetHandGunNum(0, copies);
        GlobalInf::cash = cash;
        StoreDateController::SetCash();
        GlobalInf::startInitGameFlag = true;  // the process came through the loading scene already
        GlobalInf::upgradeTutorialFlag = true;
        GlobalInf::backToHandGunPageFlag = true;
        engine->addModule(std::make_unique<eng::Input>());
        engine->addModule(std::make_unique<eng::Animation>());
        engine->addModule(std::make_unique<eng::Ui>(*engine));
        engine->addModule(std::make_unique<eng::Audio>(eng::Audio::makeBackend(true)));
        scenes = engine->addModule(std::make_unique<eng::Scenes>(*engine));
        eng::res().setRoots(eng::defaultAssetRoots());
        // A failed ASSERT returns from open() only, not from the test that called it.
        ASSERT_TRUE(scenes->readBuildList() && scenes->activateNow("MenuSence"));
        frame();
        root = MenuSenceController::instance.get();
        ASSERT_TRUE(root && root->storeMenu && root->startMenu);
        ASSERT_TRUE(root->menuTutorialController);
        tut = root->menuTutorialController->find<MenuSenceTutorialController>();
        ASSERT_TRUE(tut);
        page = root->storeMenu->handGunPageController.as<HandGunPageController>().get();
        ASSERT_TRUE(page);
    }
    void TearDown() override {
        // The engine goes first, while the context and statics its nodes may use still stand.
        // Resetting an empty pointer does nothing, so a test may call TearDown by hand and the
        // framework can call it again.
        engine.reset();
        GameContext::bind(nullptr);
        resetStatics();
        eng::res().setRoots({});
    }
    void frame() { engine->runFrame(1.0 / 60); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // A missing node or one without a clip player counts as not playing.
    static bool playing(const eng::Ref<eng::Node>& n) {
        const eng::ClipPlayer* c = n ? n->find<eng::ClipPlayer>() : nullptr;
        return c && c->isPlaying();
    }
    /// Frames until the state leaves the given PRE_ state (at most 5 s).
    void waitPast(M pre) {
        // Gives up silently after 300 frames, so callers assert the state they expect afterwards.
        for (int i = 0; i < 300 && tut->curState == pre; ++i) frame();
    }
    // Raises the event directly, without input or hit testing, so it reaches the handlers even
    // when the button is hidden or covered.
    static void click(const eng::Ref<eng::TapListener>& b) { b->onClick.raise(b->node()); }
    // Lifted means moved below the highlight panel in the tree, not merely drawn on top.
    bool lifted(eng::Node* n) const { return n && n->isUnder(tut->hightLightRootPanel.get()); }

    // Declared before the engine, which holds a raw pointer to it: members are destroyed in
    // reverse order, so the store outlives the engine.
    std::unique_ptr<eng::KvStore> store = eng::makeMemoryKv();
    std::unique_ptr<eng::Engine> engine;
    eng::Scenes* scenes = nullptr;
    MenuSenceController* root = nullptr;
    MenuSenceTutorialController* tut = nullptr;
    HandGunPageController* page = nullptr;
};

TEST_F(MenuTutorial, StartsWithTheBuyOnlyForExactlyOneCopy) {
    struct Case {
        int copies;
        M first;
    };
    // Only one copy starts with the buy, since an upgrade needs a second one. With none or two the
    // tour starts at the upgrade step.
    for (const Case& c : {Case{1, M::PRE_BUY}, Case{0, M::PRE_UPGRADE}, Case{2, M::PRE_UPGRADE}}) {
        open(c.copies);
        EXPECT_EQ(tut->curState, c.first) << c.copies;
        EXPECT_TRUE(tut->blackBack->isActive());
        EXPECT_TRUE(tut->rootPannel->isActive());
        // Each case needs a fresh engine, so the teardown runs inside the loop as well as after
        // the test.
        TearDown();
    }
}

TEST_F(MenuTutorial, WaitsForTheStoresOpeningThenLiftsAndPointsAtTheBuyButton) {
    open(1);
    ASSERT_TRUE(playing(root->storeMenu->storeMenuObj)) << "the store opens with its animation";
    frame();
    EXPECT_EQ(tut->curState, M::PRE_BUY) << "waits while it plays";
    waitPast(M::PRE_BUY);
    EXPECT_FALSE(playing(root->storeMenu->storeMenuObj)) << "enters on the first frame it has stopped";
    ASSERT_EQ(tut->curState, M::BUY);
    EXPECT_EQ(tut->disWorld->text(), "Guns and cars could be accumulated.");
    EXPECT_TRUE(lifted(page->cashBuyBtn->node()));
    EXPECT_TRUE(lifted(page->gunLevel->node()));
    EXPECT_TRUE(lifted(page->upgradeLineRoot.get()));
    // The three are the buy button, the level display and the upgrade line.
    EXPECT_EQ(tut->highLightObjList.size(), 3u);
    EXPECT_EQ(tut->preBtn.get(), page->cashBuyBtn.get());
    EXPECT_FALSE(page->buyBtnSignal->isActive());
    // Compared in world positions, because finger and button sit under different parents.
    EXPECT_LT(eng::distance(tut->fingerRootObj->pos(), page->cashBuyBtn->node()->pos()), 1e-3f);
}

TEST_F(MenuTutorial, LiftedWidgetsGoBackToTheirOwnParentsAndPanels) {
    open(1);
    waitPast(M::PRE_BUY);
    ASSERT_EQ(tut->curState, M::BUY);
    // Copied out first, because putting the widgets back empties all three lists.
    std::vector<eng::Node*> widgets, parents;
    std::vector<eng::ClipPanel*> panels;
    for (size_t i = 0; i < tut->highLightObjList.size(); ++i) {
        widgets.push_back(tut->highLightObjList[i].get());
        parents.push_back(tut->preTransfrom[i].get());
        panels.push_back(tut->prePannel[i].get());
    }
    // Entry 2 is the buy button. Its world position has to survive the change of parent in both
    // directions.
    const eng::vec3 at = widgets[2]->pos();
    // While lifted, a widget is clipped by the highlight root's own panel instead of the page's.
    EXPECT_EQ(widgets[2]->parent()->findAbove<eng::ClipPanel>(),
              tut->hightLightRootPanel->find<eng::ClipPanel>());
    tut->OnDisableHighLightObj();
    for (size_t i = 0; i < widgets.size(); ++i) {
        EXPECT_EQ(widgets[i]->parent(), parents[i]) << i;
        EXPECT_EQ(widgets[i]->parent()->findAbove<eng::ClipPanel>(), panels[i]) << i;
    }
    EXPECT_LT(eng::distance(widgets[2]->pos(), at), 1e-3f) << "the same place on screen";
    EXPECT_TRUE(tut->highLightObjList.empty());
    EXPECT_TRUE(tut->prePannel.empty());
    EXPECT_TRUE(tut->preTransfrom.empty());
}

TEST_F(MenuTutorial, PlaysBuyUpgradeBackAndStartIntoTheCity) {
    open(1);
    waitPast(M::PRE_BUY);
    ASSERT_EQ(tut->curState, M::BUY);
    // Remembered before the click, since the lists are emptied when the tour moves on.
    eng::Node* buyParent = tut->preTransfrom[2].get();
    click(page->cashBuyBtn);  // the page buys, the tour moves on
    EXPECT_EQ(StoreDateController::GetHandGunNum(0), 2);
    EXPECT_EQ(tut->curState, M::PRE_UPGRADE);
    EXPECT_EQ(page->cashBuyBtn->node()->parent(), buyParent);
    EXPECT_FALSE(tut->preBtn);
    // Counted after the tour has let go of the button. An unchanged count after the second click
    // shows that the tour did not hook itself on again.
    const size_t handlers = page->cashBuyBtn->onClick.size();
    click(page->cashBuyBtn);  // a second click is the page's alone
    EXPECT_EQ(tut->curState, M::PRE_UPGRADE);
    EXPECT_EQ(page->cashBuyBtn->onClick.size(), handlers);

    // No animation is playing on this page now, so a single frame carries the tour from
    // PRE_UPGRADE to UPGRADE.
    frame();
    ASSERT_EQ(tut->curState, M::UPGRADE);
    EXPECT_TRUE(lifted(page->upgradeBtn->node()));
    click(page->upgradeBtn);
    // The upgrade is the page's own work, from level 0 to 1; the tour only moves on with the same
    // click.
    EXPECT_EQ(page->itemHandGunList[0].gunInfo.level, 1);
    frame();
    ASSERT_EQ(tut->curState, M::BACKTOMAIN);
    EXPECT_EQ(store->getInt("UpgradeTutorialFlag", 0), 1)
        << "saved on entering, whether or not START follows";
    EXPECT_EQ(tut->disWorld->text(), "Upgrade successful!\nNow let's get back.");
    EXPECT_TRUE(lifted(root->storeMenu->backBtn->node()));
    MenuSenceBackBtnCtl* pages = MenuSenceBackBtnCtl::instance.get();
    ASSERT_TRUE(pages);
    pages->OnBackKey();
    EXPECT_EQ(tut->curState, M::BACKTOMAIN) << "the back key is ignored while the tour runs";
    click(root->storeMenu->backBtn);  // within the store's opening lock: refused, so the tour waits
    EXPECT_EQ(tut->curState, M::BACKTOMAIN);
    EXPECT_EQ(tut->preBtn.get(), root->storeMenu->backBtn.get());
    // 70 frames are about 1.17 s, enough for the store's opening lock to end, so the same click is
    // now accepted.
    for (int i = 0; i < 70; ++i) frame();
    click(root->storeMenu->backBtn);
    EXPECT_EQ(tut->curState, M::PRE_BACKTOGAME);
    EXPECT_FALSE(lifted(root->storeMenu->backBtn->node()));
    // The back click started the start menu's opening animation, and the tour holds its PRE_ state
    // until that stops.
    frame();
    EXPECT_EQ(tut->curState, M::PRE_BACKTOGAME) << "waits for the start menu's opening";
    waitPast(M::PRE_BACKTOGAME);
    ASSERT_EQ(tut->curState, M::BACKTOGAME);
    EXPECT_FALSE(playing(root->startMenu->startMenuObj));
    EXPECT_TRUE(lifted(root->startMenu->playBtn->node()));
    GlobalInf::hartCount = 3;
    click(root->startMenu->playBtn);
    // The tour ends on the click itself and clears its flag, before the scene change requested by
    // the menu's handler shows up.
    EXPECT_EQ(tut->curState, M::DONE);
    EXPECT_FALSE(GlobalInf::upgradeTutorialFlag);
    frames(5);
    EXPECT_EQ(GlobalInf::nextSence, "Trivanes") << "the start menu's own handler ran too";
}

TEST_F(MenuTutorial, RefusedBuyStillAdvancesAndTheTourEndsWithoutAnUpgrade) {
    // With no cash the page has to refuse the purchase, while the copy count still starts the tour
    // at the buy.
    open(1, 0);
    waitPast(M::PRE_BUY);
    ASSERT_EQ(tut->curState, M::BUY);
    click(page->cashBuyBtn);
    EXPECT_EQ(StoreDateController::GetHandGunNum(0), 1) << "the page refused";
    EXPECT_EQ(tut->curState, M::PRE_UPGRADE) << "the tour goes on all the same";
    // Enough frames to pass through PRE_UPGRADE and end at the way back, without any upgrade
    // click.
    frames(3);
    // One copy offers no upgrade: the tour leads back instead of waiting for a hidden button.
    EXPECT_EQ(tut->curState, M::BACKTOMAIN);
    // The level is still 0, so the tour got here without an upgrade.
    EXPECT_EQ(page->itemHandGunList[0].gunInfo.level, 0);
    EXPECT_TRUE(lifted(root->storeMenu->backBtn->node()));
}

}  // namespace
}  // namespace city::test
