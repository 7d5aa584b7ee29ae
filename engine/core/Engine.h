#pragma once
// The engine: world, clocks, timers, routines, queued messages, the random source and the plugged-in
// modules, driven one frame at a time. Headless, the real clock advances by exactly the frame times given.
//
// Order of one frame:
//   1 input snapshot and host tick      5 UI dispatch        9 clip evaluation, particles
//   2 queued messages                   6 onFrame           10 onLateFrame
//   3 pending onStart (until none)      7 due timers        11 destroy sweep, scene activation
//   4 physics steps (onStep, simulate)  8 routines          12 rendering
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Module.h"
#include "engine/core/Node.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace eng {

class KvStore;

enum class Platform { Desktop, Phone };

/// How an engine is built; the programs fill it from their flags, tests from a few lines.
struct EngineConfig {
    bool headless = true;
    double frameTime = 1.0 / 60.0;  ///< headless frame length
    uint64_t seed = 1;
    bool seedGiven = false;
    int screenW = 800;
    int screenH = 480;
    float dpi = 160.f;
    int systemMemoryMB = 4096;
    Platform platform = Platform::Desktop;
    bool debugBuild = false;
    std::string dataDir;
    KvStore* store = nullptr;  ///< not owned
};

class Engine {
public:
    explicit Engine(EngineConfig cfg = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    World& world() { return world_; }
    Time& time() { return time_; }
    const EngineConfig& config() const { return cfg_; }
    /// The key-value store (may be null in tests that need none).
    KvStore* store() const { return cfg_.store; }
    void setStore(KvStore* s) { cfg_.store = s; }

    // --- running ------------------------------------------------------------------------------
    /// Runs one frame of the given real length.
    void runFrame(double realDelta);
    /// Runs n frames of the configured length (stops early on quit).
    void runFrames(int n);
    /// Runs frames until pred is true or maxFrames have run; returns whether pred came true.
    bool runUntil(const std::function<bool()>& pred, int maxFrames);
    /// Asks to quit at the end of the current frame. A non-zero code is what the program exits with (the
    /// first one given stays).
    void quit(int exitCode = 0) {
        quitAsked_ = true;
        if (exitCode_ == 0) exitCode_ = exitCode;
    }
    bool quitAsked() const { return quitAsked_; }
    /// The exit code asked for by quit (0 when none was).
    int exitCode() const { return exitCode_; }
    bool finished() const { return finished_; }
    /// Frame limiter target (windowed only).
    void setTargetFrameRate(int fps) { targetFps_ = fps; }
    int targetFrameRate() const { return targetFps_; }

    // --- device --------------------------------------------------------------------------------
    int screenW() const { return cfg_.screenW; }
    int screenH() const { return cfg_.screenH; }
    float dpi() const { return cfg_.dpi; }
    int systemMemoryMB() const { return cfg_.systemMemoryMB; }
    Platform platform() const { return cfg_.platform; }
    bool isDebugBuild() const { return cfg_.debugBuild; }
    bool headless() const { return cfg_.headless; }
    /// Changes the screen size (tests of layouts; the window is not resizable).
    void setScreen(int w, int h) {
        cfg_.screenW = w;
        cfg_.screenH = h;
    }

    // --- application events ----------------------------------------------------------------------
    /// Delivers onPause to every live component in execution order.
    void simulatePause(bool paused);
    /// Delivers onFocus to every live component in execution order.
    void simulateFocus(bool focused);

    // --- messages by name -------------------------------------------------------------------------
    /// What happens to a message whose node, or a component of it with that method, is not there.
    enum class Delivery {
        DropIfAbsent,        ///< dropped with a debug line
        KeepUntilDelivered,  ///< waits, frame after frame, until the receiver exists (a paid purchase)
    };
    /// Queues a one-string call for the first active node of that name; delivered at step 2 of the next
    /// frame. Safe from any thread.
    void postMessage(std::string nodeName, std::string method, std::string text,
                     Delivery delivery = Delivery::DropIfAbsent);
    /// Messages queued and not yet delivered.
    size_t pendingMessages();

    // --- timers and routines (components use their own after/startRoutine) -----------------------
    bool schedule(Comp& c, std::string_view method, double delay);
    /// How far a timer or routine may fire ahead of its due time: sums of decimal delays and frame times
    /// differ from the clock in the last bits, and a call due on a frame boundary belongs to that frame.
    static constexpr double kDueTolerance = 1e-6;
    void cancel(Comp& c, std::string_view method);
    void cancelAll(Comp& c);
    bool pending(const Comp& c, std::string_view method) const;
    void addRoutine(Comp& c, Routine r);
    void stopRoutines(const Comp& c);
    size_t timerCount() const { return timers_.size(); }

    // --- modules and services -----------------------------------------------------------------
    /// Adds a module; hooks run in the order modules were added.
    template <class T>
    T* addModule(std::unique_ptr<T> m) {
        T* raw = m.get();
        services_[std::type_index(typeid(T))] = raw;
        modules_.push_back(std::move(m));
        return raw;
    }
    /// Registers a service by type without a module (not owned).
    template <class T>
    void provide(T* service) {
        services_[std::type_index(typeid(T))] = service;
    }
    /// The service of type T, or null.
    template <class T>
    T* get() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second);
    }
    const std::vector<std::unique_ptr<Module>>& modules() const { return modules_; }

    /// Hooks for tests: called at the start of each numbered frame step (1..12).
    std::function<void(int step)> stepProbe;

private:
    friend class World;
    struct Timer {
        Ref<Comp> comp;
        std::string method;
        const std::function<void(Comp&)>* fn;
    };
    struct TimerKey {
        double due;
        uint64_t seq;
        auto operator<=>(const TimerKey&) const = default;
    };
    struct Message {
        std::string node, method, text;
        Delivery delivery = Delivery::DropIfAbsent;
        bool waiting = false;  // kept once already (logged then)
    };
    struct RoutineEntry {
        Ref<Comp> comp;
        Routine::Handle h;
    };

    void probe(int step) {
        if (stepProbe) stepProbe(step);
    }
    void deliverMessages();
    void fireTimers();
    void resumeRoutines();
    void dropTimersOf(const Comp& c);
    void killRoutinesOf(const Comp& c);
    void finishQuit();

    EngineConfig cfg_;
    Time time_;
    World world_;
    std::vector<std::unique_ptr<Module>> modules_;
    std::map<std::type_index, void*> services_;

    std::map<TimerKey, Timer> timers_;
    uint64_t timerSeq_ = 0;
    std::vector<RoutineEntry> routines_;
    Routine::Handle running_;
    bool killRunning_ = false;
    std::mutex msgMu_;
    std::vector<Message> messages_;
    std::vector<Message> dueMessages_;  // taken before step 1, delivered at step 2
    bool quitAsked_ = false;
    int exitCode_ = 0;
    bool finished_ = false;
    int targetFps_ = 60;
};

}  // namespace eng
