#pragma once
// One run of the game as the program sets it up: the save store, the engine with its modules in the
// program's order, the foundation's services and host, the renderer and the first scene. The program and
// the test pilot both open it, so a pilot plays exactly what ships.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/input/Input.h"
#include "programs/AppFlags.h"

namespace eng {
class Backend;
class Engine;
class KvStore;
class Renderer;
class Scenes;
class Ui;
class UiPainter;
}  // namespace eng

namespace city {

class DesktopHost;
class FoundationServices;

class GameSession {
  public:
    struct Extras {
        /// The stand-in host's wall clock (seconds since the epoch); empty: the system clock.
        std::function<int64_t()> wallClock;
        /// A rendering backend of the caller's instead of the one the options ask for (a headless run that
        /// draws only the frames it captures); empty: the options decide.
        std::function<std::unique_ptr<eng::Backend>(std::string& error)> backend;
    };

    GameSession();
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    /// Opens everything for options o and loads the first scene; 0 on success, else the program's exit code
    /// with the reason on standard error.
    int open(const AppOptions& o, eng::InputFeed script, const Extras& extras = {});
    /// Quits in order (the destroy steps and their saves run) unless the game already has, then closes all.
    void close();

    eng::Engine& engine() { return *engine_; }
    eng::Input& input() { return *input_; }
    eng::Scenes& scenes() { return *scenes_; }
    eng::Ui& ui() { return *ui_; }
    eng::Renderer& renderer() { return *render_; }
    /// The stand-in host, or null with --no-host.
    DesktopHost* host() const;
    bool windowed() const { return windowed_; }
    double frameTime() const;

  private:
    std::unique_ptr<eng::KvStore> store_;
    std::unique_ptr<eng::Engine> engine_;
    std::unique_ptr<FoundationServices> foundation_;
    std::unique_ptr<eng::UiPainter> painter_;
    eng::Input* input_ = nullptr;
    eng::Scenes* scenes_ = nullptr;
    eng::Ui* ui_ = nullptr;
    eng::Renderer* render_ = nullptr;
    bool windowed_ = false;
    bool opened_ = false;
};

}  // namespace city
