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

namespace city::test {
namespace {

struct Screen {
    int w, h;
};

int lum(glm::u8vec4 p) {
    return p.r + p.g + p.b;
}
int diff(glm::u8vec4 a, glm::u8vec4 b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// The real menu scene on an offscreen screen, with the program's modules.
class MenuScreens : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Log::setEcho(false);
        resetStatics();
    }
    void TearDown() override {
        painter.reset();
        engine.reset();
        GameContext::bind(nullptr);
        resetStatics();
        eng::res().setRoots({});
    }

    void open(Screen s) {
        painter.reset();
        engine.reset();
        screen = s;
        eng::EngineConfig cfg;
        cfg.screenW = s.w;
        cfg.screenH = s.h;
        cfg.headless = true;
        cfg.store = store.get();
        engine = std::make_unique<eng::Engine>(cfg);
        GameContext::bind(engine.get());
        GlobalDefine::initFrom(s.w, s.h, 2048);
        std::string err;
        auto made = eng::Renderer::create({eng::RenderConfig::Kind::Offscreen, s.w, s.h, "menu"}, err);
        ASSERT_TRUE(made) << "no offscreen OpenGL context: " << err;
        engine->addModule(std::make_unique<eng::Input>());
        engine->addModule(std::make_unique<eng::Animation>());
        ui = engine->addModule(std::make_unique<eng::Ui>(*engine));
        engine->addModule(std::make_unique<eng::Audio>(eng::Audio::makeBackend(true)));
        auto* scenes = engine->addModule(std::make_unique<eng::Scenes>(*engine));
        render = engine->addModule(std::move(made));
        painter = std::make_unique<eng::UiPainter>(*ui, render->canvas());
        eng::res().setRoots(eng::defaultAssetRoots());
        const int errors = eng::Log::errorCount();
        ASSERT_TRUE(scenes->readBuildList() && scenes->activateNow("MenuSence"));
        run(1.5);
        EXPECT_EQ(eng::Log::errorCount(), errors) << "the menu loads and opens without an error";
        root = MenuSenceController::instance.get();
        ASSERT_TRUE(root);
    }

    void run(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60) engine->runFrame(1.0 / 60);
    }

    /// Draws the screen, writes screenshots/<page>_<w>x<h>.png and returns the picture.
    eng::Image shoot(const std::string& page) {
        run(1.0);  // every entry clip is done (the longest lasts 0.8 s)
        eng::Image img = render->capture();
        std::filesystem::create_directories("screenshots");
        std::string err;
        EXPECT_TRUE(img.writePng(
            "screenshots/" + page + "_" + std::to_string(screen.w) + "x" + std::to_string(screen.h) + ".png",
            err))
            << err;
        return img;
    }

    /// The pixel (from the top left) of a point of n given in its own units.
    glm::ivec2 pixel(eng::Node* n, eng::vec2 local = eng::vec2(0.f)) {
        eng::UiRoot* r = eng::UiRoot::of(n);
        const glm::vec4 w = n->worldMatrix() * glm::vec4(local, 0.f, 1.f);
        const glm::vec4 u = glm::inverse(r->node()->worldMatrix()) * w;
        const eng::vec2 p = r->uiToPixel({u.x, u.y});
        return {static_cast<int>(std::lround(p.x)), screen.h - 1 - static_cast<int>(std::lround(p.y))};
    }
    glm::u8vec4 at(const eng::Image& img, glm::ivec2 p) {
        p = glm::clamp(p, glm::ivec2(0), glm::ivec2(img.w - 1, img.h - 1));
        return img.at(p.x, img.h - 1 - p.y);  // the picture's rows run from the bottom
    }

    /// Every shown button under page: its centre pixel differs from the one just right of its hit box.
    void buttonsStandOut(const eng::Image& img, eng::Node* page, const std::string& what) {
        int checked = 0;
        std::vector<eng::Node*> todo{page};
        while (!todo.empty()) {
            eng::Node* n = todo.back();
            todo.pop_back();
            if (!n->isActive()) continue;
            for (int i = 0; i < n->childCount(); ++i) todo.push_back(n->child(i));
            auto* box = n->find<eng::UiBox>();
            if (!box || !n->find<eng::TapListener>()) continue;
            const glm::ivec2 centre = pixel(n, box->centre());
            const glm::ivec2 beside =
                pixel(n, box->centre() + eng::vec2(box->size().x * 0.5f, 0.f)) + glm::ivec2(6, 0);
            EXPECT_GT(diff(at(img, centre), at(img, beside)), 40)
                << what << ": button " << n->path() << " at " << centre.x << "," << centre.y;
            ++checked;
        }
        EXPECT_GT(checked, 0) << what;
    }

    /// Each corner of img, and points of its top and bottom bars beside the dialogs, are darker than in
    /// before: a dialog's shade lies over all of the screen, the bars included.
    void cornersDarker(const eng::Image& img, const eng::Image& before, const std::string& what) {
        const int barTop = static_cast<int>(0.06f * static_cast<float>(img.h));
        for (const glm::ivec2 c : {glm::ivec2(2, 2), glm::ivec2(img.w - 3, 2), glm::ivec2(2, img.h - 3),
                                   glm::ivec2(img.w - 3, img.h - 3), glm::ivec2(img.w / 25, barTop),
                                   glm::ivec2(img.w - img.w / 25, img.h - 1 - barTop)})
            EXPECT_LT(lum(at(img, c)), lum(at(before, c))) << what << ": at " << c.x << "," << c.y;
    }

    std::unique_ptr<eng::KvStore> store = eng::makeMemoryKv();
    std::unique_ptr<eng::Engine> engine;
    eng::Renderer* render = nullptr;
    eng::Ui* ui = nullptr;
    std::unique_ptr<eng::UiPainter> painter;
    MenuSenceController* root = nullptr;
    Screen screen{800, 480};

    /// Opens every page on screen s, shoots it and checks its pixel facts.
    void everyPage(Screen s);
};

void MenuScreens::everyPage(Screen s) {
    {
        open(s);
        if (HasFatalFailure()) return;
        StartMenuController* start = root->startMenu.get();
        TopLineController* bar = root->topLineUI.get();
        ASSERT_TRUE(start && bar && root->storeMenu && root->exitUI);

        const eng::Image menu = shoot("start_menu");
        buttonsStandOut(menu, start->node(), "start menu");

        start->OnClickStoreBtn(nullptr);
        const eng::Image shop = shoot("store");
        buttonsStandOut(shop, root->storeMenu->node(), "store");
        buttonsStandOut(shop, bar->node(), "currency bar");
        if (s.w == 1280) {
            EXPECT_NEAR(pixel(bar->cashBtn->node()).x, 832, 3);
            EXPECT_NEAR(pixel(bar->goldBtn->node()).x, 1101, 3);
            const glm::ivec2 back = pixel(root->storeMenu->backBtn->node());
            EXPECT_NEAR(back.x, 90, 3);
            EXPECT_NEAR(back.y, 60, 3);
        }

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
        engine->world().destroyLater(video->node());

        eng::Node* gv = eng::spawn(eng::res().tmpl("UI/GameVideo"), bar->rechargeRoot.get());
        ASSERT_TRUE(gv && gv->find<GameSenceVideoCheckUI>());
        gv->find<GameSenceVideoCheckUI>()->Reset(VIDEOTYPE::HEALTHKIT);
        img = shoot("game_video");
        buttonsStandOut(img, gv, "city video");
        cornersDarker(img, shop, "city video");
        engine->world().destroyLater(gv);

        root->storeMenu->OnClickBackBtn(nullptr);
        run(1.5);
        start->OnClickSettingBtn(nullptr);
        run(0.1);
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
        root->OnEnableExitUI();
        for (const bool ad : {true, false}) {
            quit->Reset(ad);
            img = shoot(ad ? "quit_with_ad" : "quit");
            buttonsStandOut(img, quit->node(), ad ? "quit dialog with the advertisement" : "quit dialog");
            cornersDarker(img, menu, "quit dialog");
            if (ad && s.w == 1280) {
                const glm::ivec2 ok = pixel(quit->okBtn->node());
                EXPECT_NEAR(ok.x, 384, 3);
                EXPECT_NEAR(ok.y, 660, 3);
            }
        }
    }
}

TEST_F(MenuScreens, EveryPageOnTheReferenceScreen) {
    everyPage({800, 480});
}

TEST_F(MenuScreens, EveryPageOnA16By9Screen) {
    everyPage({1280, 720});
}

}  // namespace
}  // namespace city::test
