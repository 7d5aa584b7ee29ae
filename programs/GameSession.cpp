/*
 * Builds a running game from the parsed options and takes it down again. Opening goes from the
 * data folder and save store through the configuration and renderer to the engine, its modules and
 * the first scene, and each stage needs the ones before it. The session owns the store, engine,
 * foundation and painter, while the input, UI, scenes and renderer belong to the engine and are
 * kept only as plain pointers. Closing releases the owned parts in reverse order of dependence.
 */
#include "programs/GameSession.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>

#include "engine/anim/Animation.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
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

namespace city {

GameSession::GameSession() = default;

GameSession::~GameSession() {
    close();
}

// Null until open has started the foundation, and again after close.
DesktopHost* GameSession::host() const {
    return foundation_ ? foundation_->host() : nullptr;
}

double GameSession::frameTime() const {
    return engine_ ? engine_->config().frameTime : 1.0 / 60.0;
}

// Returns 0, or 1 after printing the reason. A failure part way leaves the members built so far in
// place for close to release; opened_ is still false then, so no last frame is run.
int GameSession::open(const AppOptions& o, eng::InputFeed script, const Extras& extras) {
    std::string error;
    std::string dataDir = o.dataDir.empty() ? eng::defaultDataDir() : o.dataDir;
    if (!eng::ensureDir(dataDir)) {
        std::fprintf(stderr, "game: cannot create the data folder %s\n", dataDir.c_str());
        return 1;
    }
    // A store that cannot be opened stops the game here, before anything could be lost.
    store_ = eng::openSqliteKv(dataDir + "/prefs.db");
    if (!store_) {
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
    windowed_ = !o.headless && !shot;

    eng::EngineConfig cfg;
    cfg.headless = headless;
    cfg.screenW = o.screenW;
    cfg.screenH = o.screenH;
    // The device's own figures count only in a window; headless runs keep fixed ones so they repeat anywhere.
    if (o.dpi > 0) cfg.dpi = o.dpi;
    if (o.memoryMB > 0)
        cfg.systemMemoryMB = o.memoryMB;
    else if (windowed_ && SDL_GetSystemRAM() > 0)
        cfg.systemMemoryMB = SDL_GetSystemRAM();
    cfg.platform = o.asPhone ? eng::Platform::Phone : eng::Platform::Desktop;
    cfg.dataDir = dataDir;
    cfg.store = store_.get();
    cfg.seedGiven = o.seedGiven;
    // A given seed always wins. Without one, a windowed run takes its seed from the clock and logs
    // it so the run can be repeated, while a headless run keeps the default of the configuration.
    if (o.seedGiven) {
        cfg.seed = o.seed;
    } else if (!headless) {
        cfg.seed =
            static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
        eng::Log::debug("seed " + std::to_string(cfg.seed));
    }
    eng::Log::setEchoDebug(false);

    eng::RenderConfig rc;
    rc.kind = windowed_ ? eng::RenderConfig::Kind::Window
              : shot    ? eng::RenderConfig::Kind::Offscreen
                        : eng::RenderConfig::Kind::Null;
    rc.w = o.screenW;
    rc.h = o.screenH;
    rc.title = "City";
    std::unique_ptr<eng::Renderer> renderer;
    // A backend supplied by the caller replaces the choice made in rc, so the canvas size has to
    // be set here. If it yields nothing, renderer stays null and the check below reports the
    // error.
    if (extras.backend) {
        if (auto b = extras.backend(error)) {
            renderer = std::make_unique<eng::Renderer>(std::move(b));
            renderer->canvas().setSize(o.screenW, o.screenH);
        }
    } else {
        renderer = eng::Renderer::create(rc, error);
    }
    if (!renderer) {
        std::fprintf(
            stderr, "game: %s%s\n", error.c_str(),
            windowed_ ? " (no display? --headless runs without one, --screenshot draws offscreen)" : "");
        return 1;
    }

    float ddpi = 0.f;
    // SDL can answer for a display only once its video part is running, hence after the renderer
    // is made, and the figure must be in cfg before the engine is built from it.
    if (windowed_ && o.dpi <= 0 && SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0.f)
        cfg.dpi = ddpi;

    engine_ = std::make_unique<eng::Engine>(cfg);
    engine_->setTargetFrameRate(60);
    input_ = engine_->addModule(std::make_unique<eng::Input>());
    // A headless run gets the feed even when it is empty.
    if (!o.script.empty() || headless) input_->setScript(std::move(script));
    if (windowed_) {
        input_->setDevice(eng::makeSdlInputDevice());
        // Captures the engine and not the session. The callback sits in the input module, which
        // the engine owns, so the pointer does not outlive its target.
        eng::Engine* e = engine_.get();
        input_->onAppEvent = [e](eng::AppEvent a) {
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
    eng::installPhysics(*engine_);
    ui_ = engine_->addModule(std::make_unique<eng::Ui>(*engine_));
    engine_->addModule(std::make_unique<eng::Animation>());
    engine_->addModule(std::make_unique<eng::Audio>(eng::Audio::makeBackend(headless)));
    scenes_ = engine_->addModule(std::make_unique<eng::Scenes>(*engine_));
    // Must be set before the first scene is activated below.
    LoadingController::startScene = o.scene;
    FoundationServices::Options fo;
    fo.dataDir = dataDir;
    fo.noHost = o.noHost;
    fo.sandboxPurchases = o.sandboxPurchases;
    fo.wallClock = extras.wallClock;
    foundation_ = FoundationServices::start(*engine_, fo);
    if (!foundation_) {
        std::fprintf(stderr, "game: cannot open the host's store in %s\n", dataDir.c_str());
        return 1;
    }
    // The local renderer is empty after this move; later code has to go through render_.
    render_ = engine_->addModule(std::move(renderer));
    painter_ = std::make_unique<eng::UiPainter>(*ui_, render_->canvas());
    ui_->setClickSound([](int id) {
        // The controller may not exist yet when a click arrives, and ids outside 0 to 39 are
        // ignored before the cast.
        auto* a = AudioController::instance.get();
        if (a && id >= 0 && id < 40) a->play(static_cast<AudioType>(id));
    });

    // The roots come first because the build list and the first scene are read after them.
    eng::res().setRoots(eng::defaultAssetRoots());
    if (!scenes_->readBuildList() || !scenes_->activateNow(0)) {
        std::fprintf(stderr, "game: cannot load the first scene (see the log)\n");
        return 1;
    }
    opened_ = true;
    return 0;
}

void GameSession::close() {
    // Quitting takes effect at the end of a frame, so a session that is still running gets one
    // more, in which its objects are destroyed and can save. A game that has already finished
    // skips this.
    if (opened_ && engine_ && !engine_->finished()) {
        engine_->quit();
        engine_->runFrame(engine_->config().frameTime);
    }
    // The painter refers to the UI and canvas inside the engine, the foundation was started on the
    // engine, and the engine holds a bare pointer to the store. Each user therefore goes before
    // what it uses, and the store goes last.
    painter_.reset();
    foundation_.reset();
    engine_.reset();
    store_.reset();
    // These pointed into the engine's modules and would dangle now. With everything cleared, a
    // second call, such as the one from the destructor, finds nothing left to do.
    input_ = nullptr;
    scenes_ = nullptr;
    ui_ = nullptr;
    render_ = nullptr;
    opened_ = false;
}

}  // namespace city
