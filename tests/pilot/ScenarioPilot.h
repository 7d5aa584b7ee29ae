#pragma once
// Plays the shipped game the way a player does: it opens the program's own session headless with a fixed
// step and seed, drives the stand-in host's server clock, and acts only through input (taps on widgets at
// their screen position, held buttons, the stick pushed toward a world point, camera swipes, taps on what
// stands in the world). It reads what a player could see and never writes game state. Every step has a
// frame budget; one that runs out throws, naming the step, the frame and what it was waiting for.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Types.h"
#include "engine/render/Image.h"

namespace eng {
class Node;
class TapListener;
}  // namespace eng

namespace city {
class GameSession;
}

namespace city::test {

/// A step's budget ran out, or the game logged an error line.
struct PilotFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class ScenarioPilot {
  public:
    struct Launch {
        std::string dataDir;
        unsigned long long seed = 1;
        bool sandboxPurchases = false;
        /// Server seconds at the launch's first frame; the clock runs one step per frame from there.
        int64_t clockStart = 1'900'000'000;
        /// Where the pilot's own lines go (appended); empty: nowhere.
        std::string logPath;
        /// Opens an offscreen GL context so that shot() can capture frames (the others are not drawn).
        bool shots = false;
    };

    ScenarioPilot();
    ~ScenarioPilot();
    ScenarioPilot(const ScenarioPilot&) = delete;
    ScenarioPilot& operator=(const ScenarioPilot&) = delete;

    /// Opens the shipped program's session on the launch's data folder (throws when it cannot).
    void open(const Launch& l);
    /// Quits in order, as the window's close does; throws when the run logged an error line.
    void close();
    GameSession& session();
    /// The server clock now (it went on one frame time per frame since the launch).
    int64_t clock() const;

    // --- time ----------------------------------------------------------------------------------
    /// One frame, with the per-frame action of the step under way, then the watch (when set).
    void frame();
    /// A check run after every frame from now on (it throws to fail the run); empty: none.
    void watchEveryFrame(std::function<void()> check);
    /// Frames run since the launch opened.
    int64_t frameCount() const;
    void frames(int n);
    /// Runs frames until done() holds, at most budget; each frame calls act() first when given. Throws a
    /// PilotFailure "<step>: frame F: still waiting for <awaited> (<state()>)" when the budget runs out.
    void step(const std::string& name, int budget, const std::string& awaited,
              const std::function<bool()>& done, const std::function<void()>& act = {},
              const std::function<std::string()>& state = {});

    // --- what a player sees ----------------------------------------------------------------------
    /// The node at a path "Root/child/..." of the world, or null.
    eng::Node* find(std::string_view path) const;
    /// The node's box centre on the screen, in pixels from the bottom left.
    eng::vec2 pixelOf(const eng::Node* n) const;
    /// A world point on the screen (z: its distance ahead of the camera, negative behind).
    eng::vec3 project(eng::vec3 p) const;
    /// Whether a tap at n's screen position reaches n (it is shown and nothing covers it).
    bool tappable(eng::Node* n) const;

    // --- input ---------------------------------------------------------------------------------
    /// A tap (down, then up two frames later) at the widget's screen position.
    void tap(std::string_view path);
    void tap(eng::Node* n, std::string_view what);
    /// Waits (at most budget frames) until the widget is tappable and has kept its screen position for ten
    /// frames (its page's opening clip is over), then taps it; throws naming the step when it never settles.
    void tapSettled(eng::Node* n, std::string_view what, int budget = 300);
    /// A tap at a pixel.
    void tapAt(eng::vec2 px);
    /// Press and hold a HUD button by its finger (1, 2, ...), and its release where it went down (a short
    /// press is a click too); releasing a finger that is not down does nothing.
    void press(eng::Node* n, int finger, std::string_view what);
    void release(int finger);
    /// Holds the stick toward a world point (on the ground plane, as seen from the camera) on finger 0;
    /// called every frame of a step it follows the camera.
    void stickToward(eng::vec3 target);
    void releaseStick();
    /// A swipe over the camera's drag area by dx pixels in ten moves.
    void swipe(float dx);
    /// Swipes the camera round until the world point is seen in the screen's middle half (at most four
    /// swipes); true when it is.
    bool lookAt(eng::vec3 p);
    /// A tap on a world point's screen position (an NPC's body to target him).
    void tapWorld(eng::vec3 p);

    /// Draws the next frame offscreen (launched with shots), writes it as a PNG at path (its folder made)
    /// and returns it; throws when the launch has no shots or the file cannot be written.
    eng::Image shot(const std::string& path);

    /// Appends a line to the pilot's log (stamped with the frame).
    void log(const std::string& line);

  private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace city::test
