#include "programs/GameMain.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scenes.h"
#include "game/menu/MenuSenceBackBtnCtl.h"
#include "programs/AppFlags.h"
#include "programs/GameSession.h"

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

    GameSession session;
    if (const int code = session.open(o, std::move(script))) return code;
    eng::Engine* engine = &session.engine();
    const bool shot = !o.screenshot.empty();

    int frames = o.frames;
    if (shot && frames < 0) frames = 60;
    runLoop(*engine, frames, session.windowed(), session.frameTime());
    // Every run says where it ended, for scripts and tests.
    std::printf("game: %lld frames, scene %s\n", static_cast<long long>(engine->time().frame() + 1),
                session.scenes().sceneName().c_str());
    std::fflush(stdout);
    // On standard error, so the summary stays the one line scripts read.
    if (const std::string page = MenuSenceBackBtnCtl::Describe(); !page.empty())
        std::fprintf(stderr, "game: %s\n", page.c_str());
    int code = engine->exitCode();
    if (shot) {
        eng::Image img = session.renderer().capture();
        if (!img.writePng(o.screenshot, error)) {
            std::fprintf(stderr, "game: %s\n", error.c_str());
            if (code == 0) code = 1;
        }
    }
    session.close();
    return code;
}

}  // namespace city
