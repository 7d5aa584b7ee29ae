// The menu's screens drawn offscreen from the shipped scene, layouts and atlas at 800 x 480 and 1280 x 720:
// the start menu, the store on a tab, both recharge pages, both video dialogs, the settings page on each of
// its sub-pages and the quit dialog in both layouts, each written to screenshots/<page>_<w>x<h>.png. Every
// button of a screen stands out from what is behind it, the bar and dialog buttons sit where the pages
// put them, and a dialog darkens the screen's corners.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scenes.h"
#include "engine/scene/Spawn.h"
#include "engine/store/KvStore.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiBox.h"
#include "engine/ui/UiPainter.h"
#include "engine/ui/UiRoot.h"
#include "game/foundation/GameContext.h"
#include "game/foundation/GlobalDefine.h"
#include "game/foundation/tests/FoundationFixture.h"
#include "game/menu/ExitUIController.h"
#include "game/menu/GameSenceVideoCheckUI.h"
#include "game/menu/MenuSenceBackBtnCtl.h"
#include "game/menu/MenuSenceController.h"
#include "game/menu/MenuSenceVideoCheckUI.h"
#include "game/menu/RechargeController.h"
#include "game/menu/SettingController.h"
#include "game/menu/StartMenuController.h"
#include "game/menu/StoreMenuController.h"
#include "game/menu/TopLineController.h"
#include "tests/MenuScreenFixture.h"

namespace city::test {
namespace {

// Walks the shipped menu through its pages in one continuous session per screen size, saving a
// picture of each and checking pixels in it. Control goes through the same click and back handlers
// the pages use, so each step starts from the page the step before left open, and the order
// matters. Two early pictures serve as baselines: the start menu for the settings and quit pages,
// and the store for the recharge and video dialogs. The fixture owns the engine and opens it
// afresh for each size.
class MenuPagesScreens : public MenuScreens {
  protected:
    /// Opens every page on screen s, shoots it and checks its pixel facts.
    void everyPage(Screen s);
};

void MenuPagesScreens::everyPage(Screen s) {
    {
        open(s);
        // A failed ASSERT inside open() returns only from open(), so without this check the lines
        // below would go on with a null root.
        if (HasFatalFailure()) return;
        StartMenuController* start = root->startMenu.get();
        TopLineController* bar = root->topLineUI.get();
        ASSERT_TRUE(start && bar && root->storeMenu && root->exitUI);

        const eng::Image menu = shoot("start_menu");
        // Only active buttons whose centre is on screen and unclipped are compared, and finding
        // none at all fails too.
        buttonsStandOut(menu, start->node(), "start menu");

        start->OnClickStoreBtn(nullptr);
        const eng::Image shop = shoot("store");
        buttonsStandOut(shop, root->storeMenu->node(), "store");
        buttonsStandOut(shop, bar->node(), "currency bar");
        // These positions hold for the 1280 x 720 layout alone. They are node origins counted from
        // the top left, with 3 pixels of slack for rounding and layout.
        if (s.w == 1280) {
            EXPECT_NEAR(pixel(bar->cashBtn->node()).x, 832, 3);
            EXPECT_NEAR(pixel(bar->goldBtn->node()).x, 1101, 3);
            const glm::ivec2 back = pixel(root->storeMenu->backBtn->node());
            EXPECT_NEAR(back.x, 90, 3);
            EXPECT_NEAR(back.y, 60, 3);
        }

        // The gold page is opened while the cash page has not been closed here, so both are
        // compared with the same store picture. At 1280 x 720 the bar points compared are (51, 43)
        // and (1228, 676).
        for (const bool cash : {true, false}) {
            cash ? bar->OnClickCashBtn(nullptr) : bar->OnClickGoldBtn(nullptr);
            RechargeController* page = (cash ? bar->rechargeCashObj : bar->rechargeGoldObj).get();
            ASSERT_TRUE(page);
            const eng::Image img = shoot(cash ? "recharge_cash" : "recharge_gold");
            buttonsStandOut(img, page->node(), cash ? "cash page" : "gold page");
            cornersDarker(img, shop, cash ? "cash page" : "gold page");
        }
        MenuSenceBackBtnCtl::instance->OnBackKey();  // closes the gold page
        run(0.1);

        MenuSenceVideoCheckUI* video = root->OpenVideoDialog(false);
        ASSERT_TRUE(video);
        eng::Image img = shoot("menu_video");
        buttonsStandOut(img, video->node(), "menu video");
        cornersDarker(img, shop, "menu video");
        // The next shoot() runs a second of frames before it captures, which gives the deferred
        // removal time to happen.
        engine->world().destroyLater(video->node());

        // This dialog is spawned straight from its template under the currency bar's recharge
        // root, and Reset picks its content before the picture is taken.
        eng::Node* gv = eng::spawn(eng::res().tmpl("UI/GameVideo"), bar->rechargeRoot.get());
        ASSERT_TRUE(gv && gv->find<GameSenceVideoCheckUI>());
        gv->find<GameSenceVideoCheckUI>()->Reset(VIDEOTYPE::HEALTHKIT);
        img = shoot("game_video");
        buttonsStandOut(img, gv, "city video");
        cornersDarker(img, shop, "city video");
        engine->world().destroyLater(gv);

        // The settings and quit pages are compared with the start menu's picture, so the store has
        // to be left first.
        root->storeMenu->OnClickBackBtn(nullptr);
        run(1.5);
        start->OnClickSettingBtn(nullptr);
        run(0.1);
        // The instance is read only after a few frames have run with the page opened, and is
        // checked before use.
        SettingController* settings = SettingController::instance.get();
        ASSERT_TRUE(settings);
        img = shoot("settings_audio");
        buttonsStandOut(img, settings->node(), "settings, audio");
        cornersDarker(img, menu, "settings");
        settings->OnClickControlBtn(nullptr);
        img = shoot("settings_controls");
        buttonsStandOut(img, settings->node(), "settings, controls");
        settings->OnClickCreditsBtn(nullptr);
        img = shoot("settings_credits");
        buttonsStandOut(img, settings->node(), "settings, credits");
        settings->OnClickBackBtn(nullptr);
        run(0.1);

        ExitUIController* quit = root->exitUI.get();
        // The dialog is opened once; Reset then switches its layout in place for the second pass.
        root->OnEnableExitUI();
        for (const bool ad : {true, false}) {
            quit->Reset(ad);
            img = shoot(ad ? "quit_with_ad" : "quit");
            buttonsStandOut(img, quit->node(), ad ? "quit dialog with the advertisement" : "quit dialog");
            cornersDarker(img, menu, "quit dialog");
            if (ad && s.w == 1280) {
                // Row 660 from the top is row 59 from the bottom: 720 - 1 - 59 = 660.
                const glm::ivec2 ok = pixel(quit->okBtn->node());
                EXPECT_NEAR(ok.x, 384, 3);
                EXPECT_NEAR(ok.y, 660, 3);
            }
        }
    }
}

// The width is not 1280, so the fixed button positions are skipped here and only contrast and
// shading are checked.
TEST_F(MenuPagesScreens, EveryPageOnTheReferenceScreen) {
    everyPage({800, 480});
}

TEST_F(MenuPagesScreens, EveryPageOnA16By9Screen) {
    everyPage({1280, 720});
}

}  // namespace
}  // namespace city::test
