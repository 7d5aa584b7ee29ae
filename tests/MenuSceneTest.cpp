// The shipped menu scene, headless, driven through its own controllers: re-entering the store within the
// start menu's hide delay plays the store's opening again, its back lock holds, and the start menu it
// returns to still starts the city; with no heart left Play opens the hearts page instead.
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/Animation.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/render/Emitter.h"
#include "engine/render/MeshDraw.h"
#include "engine/render/RigDraw.h"
#include "engine/render/Shading.h"
#include "engine/render/Texture.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scenes.h"
#include "engine/store/KvStore.h"
#include "engine/ui/TextWidget.h"
#include "engine/ui/Ui.h"
#include "game/foundation/GameContext.h"
#include "game/foundation/GlobalDefine.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/tests/FoundationFixture.h"
#include "game/gameui/BuyHartPageController.h"
#include "game/menu/CharacterMenuController.h"
#include "game/menu/CharacterPageController.h"
#include "game/menu/GunPageController.h"
#include "game/menu/MenuSenceBackBtnCtl.h"
#include "game/menu/MenuSenceController.h"
#include "game/menu/StartMenuController.h"
#include "game/menu/StoreItemModel.h"
#include "game/menu/StoreMenuController.h"
#include "game/player/CarController.h"
#include "game/player/GunCtl.h"

namespace city::test {
namespace {

// Boots the engine headless on an in-memory store, activates the menu scene and hands each test
// its root controller and back-button controller. The tests call the click handlers directly, then
// step time by hand, so every delay is measured in simulated seconds and not in wall time.
class MenuScene : public ::testing::Test {
  protected:
    // Statics are reset before the engine exists, so nothing from an earlier test reaches the
    // scene. The context is bound and the modules are added before the scene activates.
    void SetUp() override {
        eng::Log::setEcho(false);
        resetStatics();
        eng::EngineConfig cfg;
        cfg.screenW = 1280;
        cfg.screenH = 720;
        cfg.headless = true;
        cfg.store = store.get();
        engine = std::make_unique<eng::Engine>(cfg);
        GameContext::bind(engine.get());
        GlobalDefine::initFrom(1280, 720, 2048);
        engine->addModule(std::make_unique<eng::Input>());
        engine->addModule(std::make_unique<eng::Animation>());
        engine->addModule(std::make_unique<eng::Ui>(*engine));
        engine->addModule(std::make_unique<eng::Audio>(eng::Audio::makeBackend(true)));
        scenes = engine->addModule(std::make_unique<eng::Scenes>(*engine));
        eng::res().setRoots(eng::defaultAssetRoots());
        // The && keeps the scene from being activated when the build list could not be read.
        ASSERT_TRUE(scenes->readBuildList() && scenes->activateNow("MenuSence"));
        frame();
        // Both singletons are read only after the scene is active and has run a frame. A fatal
        // assertion in SetUp makes gtest skip the test body, so the tests use root and stack
        // unchecked.
        root = MenuSenceController::instance.get();
        stack = MenuSenceBackBtnCtl::instance.get();
        ASSERT_TRUE(root && stack && root->startMenu && root->storeMenu);
    }
    // The engine goes first, while the context is still bound to it. The statics are cleared last,
    // once the scene's objects can no longer write to them.
    void TearDown() override {
        engine.reset();
        GameContext::bind(nullptr);
        resetStatics();
        eng::res().setRoots({});
    }
    // A fixed step makes runs repeatable: 60 calls advance one second. The small tolerance in
    // until keeps a rounding error in the summed time from costing an extra frame.
    void frame() { engine->runFrame(1.0 / 60); }
    /// Runs frames until t seconds after the first frame.
    void until(double t) {
        while (engine->time().now() < t - 1e-9) frame();
    }
    // Looks the clip state up afresh on each call; null means the store has no clip player or no
    // such clip.
    eng::ClipState* storeEnter() {
        auto* player = root->storeMenu->storeMenuObj->find<eng::ClipPlayer>();
        return player ? player->state("StoreMenuEnter") : nullptr;
    }

    // Declared before the engine so that it is destroyed after it: the engine's config holds only
    // a raw pointer to this store.
    std::unique_ptr<eng::KvStore> store = eng::makeMemoryKv();
    std::unique_ptr<eng::Engine> engine;
    // The engine owns this module, so the pointer dangles once TearDown resets the engine.
    eng::Scenes* scenes = nullptr;
    MenuSenceController* root = nullptr;
    MenuSenceBackBtnCtl* stack = nullptr;
};

TEST_F(MenuScene, ReenteringTheStoreWithinTheHideDelayRunsItsOpeningAgain) {
    const double t0 = engine->time().now();
    StartMenuController* start = root->startMenu.get();
    start->OnClickStoreBtn(nullptr);
    ASSERT_TRUE(storeEnter());
    until(t0 + 1.5);
    stack->OnBackKey();
    EXPECT_EQ(stack->curState, MENUUISTATE::MAINPAGE);

    // Only 0.3 s after the back press, so the store is reopened while the first visit's delayed
    // hiding is still pending.
    until(t0 + 1.8);
    start->OnClickStoreBtn(nullptr);
    frame();
    EXPECT_TRUE(storeEnter()->enabled());
    // One frame has run since the click, about 0.017 s, so the limit leaves room for a restart but
    // not for a clip carried on from the first opening.
    EXPECT_LT(storeEnter()->time(), 0.05f) << "the entry clip starts again";
    EXPECT_EQ(stack->curState, MENUUISTATE::HANDGUNPAGE);

    // This press comes 0.7 s after reopening and must be ignored; the one at 3.0 comes 1.2 s after
    // and must work. The lock therefore has to end between the two.
    until(t0 + 2.5);
    stack->OnBackKey();
    EXPECT_EQ(stack->curState, MENUUISTATE::HANDGUNPAGE) << "the opening's back lock holds";
    until(t0 + 3.0);
    stack->OnBackKey();
    EXPECT_EQ(stack->curState, MENUUISTATE::MAINPAGE);
    // An empty history shows that two visits and one refused press left no stale page to go back
    // to.
    EXPECT_EQ(stack->preState.Count, 0);

    // Waits 1.5 s past the last back press, so that a late hide left over from either visit would
    // show here.
    until(t0 + 4.5);
    EXPECT_TRUE(start->node()->isActive()) << "the start menu stays shown";
    EXPECT_FALSE(root->storeMenu->node()->isActive());
    GlobalInf::hartCount = 3;
    start->OnClickPlayBtn(nullptr);
    // Either scene name passes below, as loading may or may not have finished within these five
    // frames.
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(GlobalInf::nextSence, "Trivanes");
    EXPECT_TRUE(scenes->sceneName() == "LoadingSence" || scenes->sceneName() == "Trivanes")
        << "the loading scene takes over on its way to the city: " << scenes->sceneName();
    EXPECT_EQ(GlobalInf::hartCount, 3) << "Play spends no heart";
}

// Play with no heart left opens the shipped hearts page over the menu; back closes it.
TEST_F(MenuScene, PlayWithNoHeartOpensTheHeartsPage) {
    GlobalInf::hartCount = 0;
    root->startMenu->OnClickPlayBtn(nullptr);
    frame();
    EXPECT_EQ(stack->curState, MENUUISTATE::BUYHARTPAGE);
    eng::Node* page = BuyHartPageController::instance ? BuyHartPageController::instance->node() : nullptr;
    ASSERT_TRUE(page);
    // The page must hang beside the start menu's object, under the same parent.
    EXPECT_EQ(page->parent(), root->startMenu->startMenuObj->parent());
    for (const char* label : {"hartValLabel", "hartTimeCountLabel"})
        EXPECT_FALSE(page->findPath(label)->find<eng::TextWidget>()->text().empty()) << label;
    stack->OnBackKey();
    frame();
    EXPECT_EQ(stack->curState, MENUUISTATE::MAINPAGE);
    // The instance must be gone after closing, not merely hidden.
    EXPECT_FALSE(BuyHartPageController::instance);
}

// The store's 3D view: the figure goes while the store is open and the turntable shows a still copy of the
// page's current gun or vehicle (its meshes only), nothing on the packs; back on the start menu the figure
// returns and the turntable empties.
TEST_F(MenuScene, TheStoreHidesTheFigureAndTurnsTheCurrentItem) {
    CharacterMenuController* cm = root->characterMenu.get();
    StoreItemModel* model = StoreItemModel::instance.get();
    ASSERT_TRUE(cm && cm->player && cm->downPlane && model);
    EXPECT_TRUE(cm->player->isActive());
    root->startMenu->OnClickStoreBtn(nullptr);
    // The argument is a time since the start, not a wait. The times in this test must therefore
    // keep rising: 1.3 then 2.0 leaves 0.7 s for the page turn.
    until(1.3);
    EXPECT_FALSE(cm->player->isActive());
    EXPECT_FALSE(cm->downPlane->isActive());
    EXPECT_EQ(model->Shown(), "HandGun/HandGun0");
    ASSERT_TRUE(model->Copy());
    EXPECT_FALSE(model->Copy()->findAllBelow<eng::MeshDraw>(true).empty());
    EXPECT_EQ(model->Copy()->findBelow<GunCtl>(true), nullptr) << "a still copy: no gun logic";

    // The store menu holds the page through a more general type, so the cast also checks that it
    // really is a gun page.
    auto* hand = dynamic_cast<GunPageController*>(root->storeMenu->handGunPageController.get());
    ASSERT_TRUE(hand);
    // A purchase's sparks burst around the turntable's item.
    ASSERT_TRUE(hand->gunBackParticle);
    EXPECT_EQ(hand->gunBackParticle->node()->parent(), model->node()->parent());
    EXPECT_FALSE(hand->gunBackParticle->isPlaying());
    hand->OnClickRightBtn(nullptr);
    until(2.0);
    EXPECT_EQ(model->Shown(), "HandGun/HandGun1");
    root->storeMenu->OnClickCarBtn(nullptr);
    until(3.4);
    // rfind with position 0 is a prefix test: it gives 0 for "PlayerCar/Car2" and npos for a gun,
    // leaving the vehicle's number open.
    EXPECT_EQ(model->Shown().rfind("PlayerCar/Car", 0), 0u) << model->Shown();
    EXPECT_EQ(model->Copy()->findBelow<CarController>(true), nullptr);
    root->storeMenu->OnClickSaleBtn(nullptr);
    until(4.6);
    EXPECT_EQ(model->Shown(), "");

    root->storeMenu->OnClickBackBtn(nullptr);
    until(6.0);
    EXPECT_TRUE(cm->player->isActive());
    EXPECT_TRUE(cm->downPlane->isActive());
    EXPECT_FALSE(model->Copy());
}

// The outfits are textures of the figure's one material: previewing one dresses the figure in it.
TEST_F(MenuScene, AnOutfitPreviewDressesTheFigure) {
    CharacterMenuController* cm = root->characterMenu.get();
    ASSERT_TRUE(cm && cm->characterPageController && cm->player);
    CharacterPageController* clothes = cm->characterPageController.get();
    ASSERT_TRUE(clothes->playerMat);
    // Five entries make index 3 valid below; the assertion stops the test before a shorter list
    // could be read past its end.
    ASSERT_EQ(clothes->clothPic.size(), 5u);
    for (const auto& pic : clothes->clothPic) ASSERT_TRUE(pic);
    auto* draw = cm->player->findBelow<eng::RigDraw>(true);
    ASSERT_TRUE(draw);
    // Compares addresses, not looks: a texture set on playerMat reaches the figure only if it
    // draws with this very object.
    EXPECT_EQ(draw->current(), clothes->playerMat.get()) << "the figure wears the outfit material";
    root->startMenu->OnClickCharacterBtn(nullptr);
    until(1.3);
    EXPECT_EQ(clothes->playerMat->texture().get(), clothes->clothPic[0].get()) << "the worn outfit";
    clothes->SetCloth(3);
    // No frame runs in between, so SetCloth has to swap the texture at once.
    EXPECT_EQ(clothes->playerMat->texture().get(), clothes->clothPic[3].get());
    EXPECT_NE(clothes->clothPic[3]->pixels(), clothes->clothPic[0]->pixels()) << "outfits differ";
}

}  // namespace
}  // namespace city::test
