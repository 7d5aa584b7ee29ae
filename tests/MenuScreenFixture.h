#pragma once
// The shipped menu scene on an offscreen screen with the program's modules: open it at a size, run it,
// shoot PNGs, find a node's pixel, and the pixel facts the menu's screen tests share.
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
#include "engine/ui/ClipPanel.h"
#include "engine/ui/TapListener.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiBox.h"
#include "engine/ui/UiPainter.h"
#include "engine/ui/UiRoot.h"
#include "game/foundation/GameContext.h"
#include "game/foundation/GlobalDefine.h"
#include "game/foundation/tests/FoundationFixture.h"
#include "game/menu/MenuSenceController.h"

namespace city::test {

struct Screen {
    int w, h;
};

inline int lum(glm::u8vec4 p) {
    return p.r + p.g + p.b;
}
inline int diff(glm::u8vec4 a, glm::u8vec4 b) {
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
        std::filesystem::create_directories(shotDir);
        std::string err;
        EXPECT_TRUE(img.writePng(
            shotDir + "/" + page + "_" + std::to_string(screen.w) + "x" + std::to_string(screen.h) + ".png",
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

    /// Whether a point of n (its own units) is on the screen and inside every clipping panel above n.
    bool onScreen(eng::Node* n, eng::vec2 local) {
        const glm::ivec2 p = pixel(n, local);
        if (p.x < 0 || p.y < 0 || p.x >= screen.w || p.y >= screen.h) return false;
        const glm::vec4 w = n->worldMatrix() * glm::vec4(local, 0.f, 1.f);
        for (eng::Node* a = n; a; a = a->parent()) {
            auto* panel = a->find<eng::ClipPanel>();
            if (!panel || !panel->clips()) continue;
            const glm::vec4 q = glm::inverse(a->worldMatrix()) * w;
            if (!panel->localClipRect().contains({q.x, q.y})) return false;
        }
        return true;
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
            if (!onScreen(n, box->centre())) continue;  // a carousel's or list's page out of view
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
    /// Where shoot() writes its pictures.
    std::string shotDir = "screenshots";
};

}  // namespace city::test
