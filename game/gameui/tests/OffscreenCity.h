#pragma once
// The shipped city drawn offscreen at 800 x 480 with its own HUD and pages, for the screenshot tests: shots
// are written under the build's screenshots folder and read by a few pixel facts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scenes.h"
#include "engine/store/KvStore.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiPainter.h"
#include "game/city/tests/CityFixture.h"
#include "game/foundation/GameContext.h"
#include "game/gameui/tests/HudFixture.h"

namespace city::test {

struct OffscreenCity : ::testing::Test {
    static constexpr int kW = 800, kH = 480;
    std::unique_ptr<eng::KvStore> store = eng::makeMemoryKv();
    std::unique_ptr<eng::Engine> engine;
    eng::Renderer* render = nullptr;
    std::unique_ptr<eng::UiPainter> painter;

    /// Resets the game's statics, lets `setUp` set the ones the launch needs, then loads "Trivanes" with a
    /// renderer and runs 70 frames (past the free-roam reset's reveal). A fatal failure when it cannot.
    void OpenCity(const std::string& title, const std::function<void()>& setUp) {
        eng::Log::setEcho(false);
        resetStatics();
        resetCityStatics();
        resetHudStatics();
        eng::EngineConfig cfg;
        cfg.screenW = kW;
        cfg.screenH = kH;
        cfg.headless = true;
        cfg.store = store.get();
        engine = std::make_unique<eng::Engine>(cfg);
        GameContext::bind(engine.get());
        std::string err;
        auto made = eng::Renderer::create({eng::RenderConfig::Kind::Offscreen, kW, kH, title}, err);
        ASSERT_TRUE(made) << err;
        engine->addModule(std::make_unique<eng::Input>());
        eng::installPhysics(*engine);
        auto* ui = engine->addModule(std::make_unique<eng::Ui>(*engine));
        engine->addModule(std::make_unique<eng::Animation>());
        engine->addModule(std::make_unique<eng::Audio>(eng::Audio::makeBackend(true)));
        auto* scenes = engine->addModule(std::make_unique<eng::Scenes>(*engine));
        render = engine->addModule(std::move(made));
        painter = std::make_unique<eng::UiPainter>(*ui, render->canvas());
        eng::res().setRoots(eng::defaultAssetRoots());
        GlobalDefine::initFrom(kW, kH, 2048);
        if (setUp) setUp();
        ASSERT_TRUE(scenes->readBuildList() && scenes->activateNow("Trivanes"));
        frames(70);
    }
    void TearDown() override {
        painter.reset();
        engine.reset();
        GameContext::bind(nullptr);
        resetHudStatics();
        resetCityStatics();
        resetStatics();
        eng::res().setRoots({});
    }
    void frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) engine->runFrame(dt);
    }
    /// Draws a frame, writes it under the build's screenshots folder and returns it.
    eng::Image shoot(const std::string& page) {
        frames(2);
        eng::Image img = render->capture();
        const std::filesystem::path dir = std::filesystem::path(CITY_BUILD_DIR) / "screenshots";
        std::filesystem::create_directories(dir);
        std::string error;
        EXPECT_TRUE(img.writePng((dir / (page + ".png")).string(), error)) << error;
        return img;
    }
    /// The pixel at a UI point (origin at the screen's centre, y up; the capture's rows run bottom up).
    static glm::u8vec4 at(const eng::Image& img, float x, float y) {
        return img.at(static_cast<int>(x + kW / 2.f), static_cast<int>(kH / 2.f + y));
    }
    /// Light pixels (every channel above 170) in a UI rectangle: drawn text is white.
    static int bright(const eng::Image& img, float x, float y, float w, float h) {
        int n = 0;
        for (float yy = y - h / 2; yy < y + h / 2; ++yy)
            for (float xx = x - w / 2; xx < x + w / 2; ++xx) {
                const glm::u8vec4 p = at(img, xx, yy);
                n += p.r > 170 && p.g > 170 && p.b > 170;
            }
        return n;
    }
    static bool same(glm::u8vec4 a, glm::u8vec4 b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 12;
    }
};

}  // namespace city::test
