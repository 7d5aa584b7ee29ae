// The first-launch tutorial's panels drawn offscreen over the shipped city: the welcome panel and the
// steering chooser at the screen's centre, with the city still seen round them. Each writes
// build/test/screenshots/<name>.png.
#include <gtest/gtest.h>

#include <filesystem>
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
#include "game/missions/GameSenceTutorialController.h"

namespace city::test {
namespace {

constexpr int kW = 800, kH = 480;

struct TutorialShot : ::testing::Test {
    std::unique_ptr<eng::KvStore> store = eng::makeMemoryKv();
    std::unique_ptr<eng::Engine> engine;
    eng::Renderer* render = nullptr;
    std::unique_ptr<eng::UiPainter> painter;
    GameSenceTutorialController* tut = nullptr;

    void SetUp() override {
        eng::Log::setEcho(false);
        resetStatics();
        resetCityStatics();
        resetHudStatics();
        GameSenceTutorialController::instance = nullptr;
        eng::EngineConfig cfg;
        cfg.screenW = kW;
        cfg.screenH = kH;
        cfg.headless = true;
        cfg.store = store.get();
        engine = std::make_unique<eng::Engine>(cfg);
        GameContext::bind(engine.get());
        std::string err;
        auto made = eng::Renderer::create({eng::RenderConfig::Kind::Offscreen, kW, kH, "tutorial"}, err);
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
        GlobalInf::firstOpenGameFlag = true;
        ASSERT_TRUE(scenes->readBuildList() && scenes->activateNow("Trivanes"));
        frames(70);
        tut = GameSenceTutorialController::instance.get();
        ASSERT_TRUE(tut);
    }
    void TearDown() override {
        painter.reset();
        engine.reset();
        GameContext::bind(nullptr);
        resetHudStatics();
        resetCityStatics();
        resetStatics();
        GameSenceTutorialController::instance = nullptr;
        eng::res().setRoots({});
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->runFrame(1.0 / 60);
    }
    eng::Image shoot(const std::string& name) {
        frames(2);
        eng::Image img = render->capture();
        const std::filesystem::path dir = std::filesystem::path(CITY_BUILD_DIR) / "screenshots";
        std::filesystem::create_directories(dir);
        std::string error;
        EXPECT_TRUE(img.writePng((dir / (name + ".png")).string(), error)) << error;
        return img;
    }
    // The pixel at a UI point (origin at the screen's centre, y up; the capture's rows run bottom up).
    static glm::u8vec4 at(const eng::Image& img, float x, float y) {
        return img.at(static_cast<int>(x + kW / 2.f), static_cast<int>(kH / 2.f + y));
    }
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

TEST_F(TutorialShot, WelcomePanelAtTheCentreOverTheCity) {
    ASSERT_EQ(tut->curState, GAMETUTORIALSTATE::WELCOME);
    const eng::Image img = shoot("tutorial_welcome");
    // The panel's back on both sides of its text, the same colour left and right of the centre.
    EXPECT_TRUE(same(at(img, -250, 0), at(img, 250, 0))) << "one panel across the centre";
    EXPECT_GT(bright(img, 0, 30, 320, 70), 100) << "the welcome text";
    EXPECT_FALSE(same(at(img, -250, 0), at(img, -390, 230))) << "the city round the panel";
}

TEST_F(TutorialShot, SteeringChooserAtTheCentreOverTheCity) {
    tut->turtialUIRoot->setOwnActive(false);  // as the welcome's continue left it
    tut->SetState(GAMETUTORIALSTATE::PRE_DRIVEMODE);
    frames(1);
    ASSERT_EQ(tut->curState, GAMETUTORIALSTATE::DRIVEMODE);
    const eng::Image img = shoot("tutorial_chooser");
    EXPECT_GT(bright(img, 0, 125, 300, 30), 40) << "the chooser's title";
    EXPECT_GT(bright(img, -115, -35, 120, 24), 20) << "the buttons caption";
    EXPECT_TRUE(same(at(img, -240, -140), at(img, 240, -140))) << "one panel across the centre";
    EXPECT_FALSE(same(at(img, -240, -140), at(img, -390, 230))) << "the city round the panel";
}

}  // namespace
}  // namespace city::test
