#include "programs/GameMain.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "engine/anim/Animation.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scenes.h"
#include "engine/store/DataDir.h"
#include "engine/store/KvStore.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiPainter.h"
#include "game/foundation/AudioController.h"
#include "game/foundation/FoundationServices.h"
#include "game/foundation/LoadingController.h"
#include "game/menu/MenuSenceBackBtnCtl.h"
#include "programs/AppFlags.h"

namespace city {
namespace {

// SIGINT and SIGTERM ask for the same orderly quit as the window's close, in every kind of run. A second
// one ends the process at once (the handler resets itself), for a quit that hangs.
volatile std::sig_atomic_t stopSignal = 0;

void onStopSignal(int sig) {
    stopSignal = sig;
}

void installStopSignals() {
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

// Runs frames until the game quits, frames have run (when not negative) or a stop signal came. Windowed
// frames take real deltas from the monotonic clock and a limiter sleeps to the next boundary of the target
// rate (vsync stays off); the others take the fixed frame time.
void runLoop(eng::Engine& engine, int frames, bool windowed, double frameTime) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto last = start;
    for (int n = 0; !engine.finished(); ++n) {
        if (frames >= 0 && n >= frames) break;
        // The quit acts at the end of this frame, with the destroy steps and their saves.
        if (stopSignal != 0) engine.quit();
        if (!windowed) {
            engine.runFrame(frameTime);
            continue;
        }
        auto now = Clock::now();
        engine.runFrame(std::chrono::duration<double>(now - last).count());
        last = now;
        if (int fps = engine.targetFrameRate(); fps > 0) {
            const double period = 1.0 / fps;
            double t = std::chrono::duration<double>(Clock::now() - start).count();
            double next = (std::floor(t / period) + 1.0) * period;
            std::this_thread::sleep_until(
                start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(next)));
        }
    }
}

}  // namespace

int gameMain(int argc, const char* const* argv) {
    std::string error;
    auto parsed = parseFlags(argc, argv, error);
    if (!parsed) {
        std::fprintf(stderr, "game: %s\n%s", error.c_str(), helpText("game").c_str());
        return 2;
    }
    const AppOptions& o = *parsed;
    if (o.help) {
        std::fputs(helpText("game").c_str(), stdout);
        return 0;
    }

    // Before anything is opened, so no run can be cut off without its quit. SDL is told to keep out of it.
    installStopSignals();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");

    // Scripted input is read before anything is opened, so a bad script costs nothing.
    eng::InputFeed script;
    if (!o.script.empty() && !script.load(o.script, error)) {
        std::fprintf(stderr, "game: %s\n", error.c_str());
        return 2;
    }

    std::string dataDir = o.dataDir.empty() ? eng::defaultDataDir() : o.dataDir;
    if (!eng::ensureDir(dataDir)) {
        std::fprintf(stderr, "game: cannot create the data folder %s\n", dataDir.c_str());
        return 1;
    }
    // A store that cannot be opened stops the game here, before anything could be lost.
    std::unique_ptr<eng::KvStore> store = eng::openSqliteKv(dataDir + "/prefs.db");
    if (!store) {
        std::fprintf(
            stderr,
            "game: cannot open the save file %s/prefs.db; it is kept as it is (the line above says why "
            "and how to fix it)\n",
            dataDir.c_str());
        return 1;
    }

    // A screenshot run draws offscreen with fixed frame times and scripted input, so it repeats exactly.
    const bool shot = !o.screenshot.empty();
    const bool headless = o.headless || shot;
    const bool windowed = !o.headless && !shot;

    eng::EngineConfig cfg;
    cfg.headless = headless;
    cfg.screenW = o.screenW;
    cfg.screenH = o.screenH;
    // The device's own figures count only in a window; headless runs keep fixed ones so they repeat anywhere.
    if (o.dpi > 0) cfg.dpi = o.dpi;
    if (o.memoryMB > 0)
        cfg.systemMemoryMB = o.memoryMB;
    else if (windowed && SDL_GetSystemRAM() > 0)
        cfg.systemMemoryMB = SDL_GetSystemRAM();
    cfg.platform = o.asPhone ? eng::Platform::Phone : eng::Platform::Desktop;
    cfg.dataDir = dataDir;
    cfg.store = store.get();
    cfg.seedGiven = o.seedGiven;
    if (o.seedGiven) {
        cfg.seed = o.seed;
    } else if (!headless) {
        cfg.seed =
            static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
        eng::Log::debug("seed " + std::to_string(cfg.seed));
    }
    eng::Log::setEchoDebug(false);

    eng::RenderConfig rc;
    rc.kind = windowed ? eng::RenderConfig::Kind::Window
              : shot   ? eng::RenderConfig::Kind::Offscreen
                       : eng::RenderConfig::Kind::Null;
    rc.w = o.screenW;
    rc.h = o.screenH;
    rc.title = "City";
    auto renderer = eng::Renderer::create(rc, error);
    if (!renderer) {
        std::fprintf(
            stderr, "game: %s%s\n", error.c_str(),
            windowed ? " (no display? --headless runs without one, --screenshot draws offscreen)" : "");
        return 1;
    }

    float ddpi = 0.f;
    if (windowed && o.dpi <= 0 && SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0.f)
        cfg.dpi = ddpi;

    auto engine = std::make_unique<eng::Engine>(cfg);
    engine->setTargetFrameRate(60);
    auto* input = engine->addModule(std::make_unique<eng::Input>());
    if (!o.script.empty() || headless) input->setScript(std::move(script));
    if (windowed) {
        input->setDevice(eng::makeSdlInputDevice());
        eng::Engine* e = engine.get();
        input->onAppEvent = [e](eng::AppEvent a) {
            switch (a) {
                case eng::AppEvent::Quit:
                    e->quit();
                    break;
                case eng::AppEvent::Pause:
                    e->simulatePause(true);
                    break;
                case eng::AppEvent::Resume:
                    e->simulatePause(false);
                    break;
                case eng::AppEvent::FocusLost:
                    e->simulateFocus(false);
                    break;
                case eng::AppEvent::FocusGained:
                    e->simulateFocus(true);
                    break;
            }
        };
    }
    // Hooks of one frame step run in the order the modules are added.
    eng::installPhysics(*engine);
    auto* ui = engine->addModule(std::make_unique<eng::Ui>(*engine));
    engine->addModule(std::make_unique<eng::Animation>());
    engine->addModule(std::make_unique<eng::Audio>(eng::Audio::makeBackend(headless)));
    auto* scenes = engine->addModule(std::make_unique<eng::Scenes>(*engine));
    LoadingController::startScene = o.scene;
    auto foundation = FoundationServices::start(*engine, {dataDir, o.noHost, o.sandboxPurchases});
    if (!foundation) {
        std::fprintf(stderr, "game: cannot open the host's store in %s\n", dataDir.c_str());
        return 1;
    }
    auto* render = engine->addModule(std::move(renderer));
    eng::UiPainter uiPainter(*ui, render->canvas());
    ui->setClickSound([](int id) {
        auto* a = AudioController::instance.get();
        if (a && id >= 0 && id < 40) a->play(static_cast<AudioType>(id));
    });

    eng::res().setRoots(eng::defaultAssetRoots());
    if (!scenes->readBuildList() || !scenes->activateNow(0)) {
        std::fprintf(stderr, "game: cannot load the first scene (see the log)\n");
        return 1;
    }

    int frames = o.frames;
    if (shot && frames < 0) frames = 60;
    runLoop(*engine, frames, windowed, cfg.frameTime);
    // Every run says where it ended, for scripts and tests.
    std::printf("game: %lld frames, scene %s\n", static_cast<long long>(engine->time().frame() + 1),
                scenes->sceneName().c_str());
    std::fflush(stdout);
    // On standard error, so the summary stays the one line scripts read.
    if (const std::string page = MenuSenceBackBtnCtl::Describe(); !page.empty())
        std::fprintf(stderr, "game: %s\n", page.c_str());
    int code = engine->exitCode();
    if (shot) {
        eng::Image img = render->capture();
        if (!img.writePng(o.screenshot, error)) {
            std::fprintf(stderr, "game: %s\n", error.c_str());
            if (code == 0) code = 1;
        }
    }
    if (!engine->finished()) {
        engine->quit();
        engine->runFrame(cfg.frameTime);
    }
    foundation.reset();
    engine.reset();
    store.reset();
    return code;
}

}  // namespace city
