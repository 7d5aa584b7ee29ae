// The shipped loading pictures on phones from 4:3 to 21:9, drawn offscreen from the real scene files and the
// baked atlas: full-screen backgrounds reach every edge, and the next scene's bar spans the screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scenes.h"
#include "engine/store/KvStore.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiPainter.h"
#include "game/foundation/GameContext.h"
#include "game/foundation/GlobalInf.h"
#include "game/foundation/tests/FoundationFixture.h"

namespace city::test {
namespace {

struct Screen {
    int w, h;
};
const Screen kScreens[] = {{1024, 768}, {800, 480}, {1280, 720}, {2340, 1080}};

bool black(glm::u8vec4 p) {
    return p.r + p.g + p.b < 12;
}

// The bar's green fill, told apart from the menu's dark blue and grey behind it.
bool barGreen(glm::u8vec4 p) {
    return p.g > p.r + 30 && p.g > p.b + 30;
}

// One screen: the engine, its offscreen renderer and the UI, with one scene of the build activated.
struct Shot {
    std::unique_ptr<eng::KvStore> store = eng::makeMemoryKv();
    std::unique_ptr<eng::Engine> engine;
    eng::Renderer* render = nullptr;
    std::unique_ptr<eng::UiPainter> painter;

    Shot(Screen s, const char* scene, std::string& err) {
        eng::EngineConfig cfg;
        cfg.screenW = s.w;
        cfg.screenH = s.h;
        cfg.headless = true;
        cfg.store = store.get();
        engine = std::make_unique<eng::Engine>(cfg);
        GameContext::bind(engine.get());
        auto made = eng::Renderer::create({eng::RenderConfig::Kind::Offscreen, s.w, s.h, "shape"}, err);
        if (!made) return;
        auto* ui = engine->addModule(std::make_unique<eng::Ui>(*engine));
        engine->addModule(std::make_unique<eng::Audio>(eng::Audio::makeBackend(true)));
        auto* scenes = engine->addModule(std::make_unique<eng::Scenes>(*engine));
        render = engine->addModule(std::move(made));
        painter = std::make_unique<eng::UiPainter>(*ui, render->canvas());
        eng::res().setRoots(eng::defaultAssetRoots());
        if (!scenes->readBuildList() || !scenes->activateNow(scene))
            err = std::string("cannot load ") + scene;
        engine->runFrame(1.0 / 60);
    }
    ~Shot() {
        painter.reset();
        engine.reset();
        GameContext::bind(nullptr);
    }
};

struct ScreenShapes : ::testing::Test {
    void SetUp() override {
        eng::Log::setEcho(false);
        resetStatics();
    }
    void TearDown() override {
        resetStatics();
        eng::res().setRoots({});
    }
};

TEST_F(ScreenShapes, TheLoadingBackgroundFillsEveryRowAndColumn) {
    for (const Screen s : kScreens) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        std::string err;
        Shot shot(s, "LoadingSence", err);
        ASSERT_TRUE(err.empty()) << err;
        const eng::Image img = shot.render->capture();
        ASSERT_EQ(img.w, s.w);
        int bareRows = 0, bareColumns = 0;
        for (int y = 0; y < s.h; ++y) bareRows += black(img.at(0, y)) || black(img.at(s.w - 1, y));
        for (int x = 0; x < s.w; ++x) bareColumns += black(img.at(x, 0)) || black(img.at(x, s.h - 1));
        EXPECT_EQ(bareRows, 0) << "rows whose left or right end shows the clear colour";
        EXPECT_EQ(bareColumns, 0) << "columns whose top or bottom end shows the clear colour";
    }
}

TEST_F(ScreenShapes, TheNextScenesBarSpansTheScreenAndStaysOnIt) {
    for (const Screen s : kScreens) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        // The bar shows a quarter after its first frame.
        GlobalInf::loadingProgress = 23;
        std::string err;
        Shot shot(s, "MenuSence", err);
        ASSERT_TRUE(err.empty()) << err;
        const eng::Image img = shot.render->capture();
        ASSERT_EQ(img.w, s.w);
        // Along the bar's middle row (it is the bottom 8 of the 480 units), filled from the left edge to a
        // quarter of the width, the menu behind it after that.
        const int y = 4 * s.h / 480;
        int first = -1, last = -1;
        for (int x = 0; x < s.w; ++x)
            if (barGreen(img.at(x, y))) {
                if (first < 0) first = x;
                last = x;
            }
        EXPECT_EQ(first, 0);
        EXPECT_NEAR(last, s.w / 4, 3);
    }
}

}  // namespace
}  // namespace city::test
