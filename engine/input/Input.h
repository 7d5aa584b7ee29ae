#pragma once
// One input snapshot per frame: touches (the mouse's left button is touch 0 on the desktop), mouse, keys,
// named axes and tilt. Scripted input from a file or a test feed replaces the device whenever it runs.
// The snapshot is taken at step 1 of each frame; every reader sees the same values all frame.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Module.h"
#include "engine/math/Types.h"

namespace eng {

class Engine;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    vec2 pos{0.f};    ///< pixels from the bottom left
    vec2 delta{0.f};  ///< since the last frame
};

enum class Key {
    Unknown, Back, Escape = Back, Enter, Space, Tab, Up, Down, Left, Right,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9, F1, F2, F3, F4, Shift, Ctrl, Count
};

/// Key from its name as scripts write it ("Back", "W", "Space"); Unknown for anything else.
Key keyFromName(std::string_view name);
/// Name of a key as scripts write it ("" for Unknown).
std::string_view keyName(Key k);

/// One raw input event, from the device, a script or a test. Touch devices are any integers; each maps to
/// the lowest free finger id while it is down.
struct InputEvent {
    enum class Kind { TouchDown, TouchMove, TouchUp, CancelTouches, KeyDown, KeyUp, MouseDown, MouseUp, MouseMove,
                      Tilt, Axis, Quit };
    /// The device number of the desktop's pinned second finger (Tab), which takes finger id 1 when it is free.
    static constexpr int kPinnedDevice = -2;
    Kind kind = Kind::Quit;
    int device = 0;      ///< touch device, or mouse button
    vec2 pos{0.f};       ///< pixels from the bottom left
    Key key = Key::Unknown;
    vec3 tilt{0.f};
    std::string axis;    ///< "Horizontal" or "Vertical"
    float value = 0.f;

    static InputEvent touchDown(int dev, vec2 p) { return {Kind::TouchDown, dev, p}; }
    static InputEvent touchMove(int dev, vec2 p) { return {Kind::TouchMove, dev, p}; }
    static InputEvent touchUp(int dev, vec2 p) { return {Kind::TouchUp, dev, p}; }
    static InputEvent keyDown(Key k) { return {Kind::KeyDown, 0, {}, k}; }
    static InputEvent keyUp(Key k) { return {Kind::KeyUp, 0, {}, k}; }
    static InputEvent tiltTo(vec3 a) { return {Kind::Tilt, 0, {}, Key::Unknown, a}; }
    static InputEvent axisTo(std::string name, float v) {
        InputEvent e{Kind::Axis};
        e.axis = std::move(name);
        e.value = v;
        return e;
    }
};

/// Frame-stamped input events: a script file or a test's feed. Frames count as the engine's (0 is the first).
class InputFeed {
public:
    /// Queues an event for the given frame (events of one frame keep their order).
    InputFeed& at(int64_t frame, InputEvent e);
    /// Parses script text, one event per line ("12 touch 0 down 400 240", "30 key Back down",
    /// "40 tilt 0.3 0 -1", "50 axis Vertical 1", "90 quit"; '#' starts a comment). On a bad line returns false
    /// and sets error to "<source>:<line>: <what>"; nothing of the text is kept then.
    bool parse(std::string_view text, std::string_view source, std::string& error);
    /// Reads and parses a script file; false with an error naming the file (and line) when it cannot.
    bool load(const std::string& path, std::string& error);
    /// Moves every event stamped at or before frame into out, in order.
    void take(int64_t frame, std::vector<InputEvent>& out);
    bool empty() const { return events_.empty(); }
    size_t size() const { return events_.size(); }

private:
    std::multimap<int64_t, InputEvent> events_;
};

/// What the window tells the application (the program turns these into quit, pause and focus calls).
enum class AppEvent { Quit, Pause, Resume, FocusLost, FocusGained };

/// A source of device events (the SDL pump); the script replaces it but window events still flow.
class InputDevice {
public:
    virtual ~InputDevice() = default;
    /// Appends this frame's input events (none when inputToo is false) and reports window events.
    virtual void poll(std::vector<InputEvent>& out, bool inputToo, int screenW, int screenH,
                      const std::function<void(AppEvent)>& app) = 0;
    /// Accelerometer reading in g, when the device has one.
    virtual std::optional<vec3> accelerometer() { return std::nullopt; }
};

/// The SDL device: mouse as touch 0, Tab pins a second finger, real touches, keys, the accelerometer and the
/// window's events. Needs SDL's video subsystem (the window) to be up.
std::unique_ptr<InputDevice> makeSdlInputDevice();

class Input : public Module {
public:
    Input();
    ~Input() override;

    // --- reading (the same values all frame) ----------------------------------------------------
    int touchCount() const { return static_cast<int>(touches_.size()); }
    /// Touch i in press order (ended and cancelled ones show once); out of range reads an ended touch at the
    /// origin with id -1 (logged once), never throws.
    const Touch& touch(int i) const;
    const std::vector<Touch>& touches() const { return touches_; }

    vec2 mousePos() const { return mousePos_; }
    bool mouseDown(int button) const { return button >= 0 && button < 3 && mouseDown_[button]; }
    bool mouseHeld(int button) const { return button >= 0 && button < 3 && mouseHeld_[button]; }
    bool mouseUp(int button) const { return button >= 0 && button < 3 && mouseUp_[button]; }

    /// Went down this frame.
    bool keyDown(Key k) const { return k < Key::Count && keyDown_[static_cast<size_t>(k)]; }
    /// Held this frame.
    bool key(Key k) const { return k < Key::Count && keyHeld_[static_cast<size_t>(k)]; }
    /// Went up this frame.
    bool keyUp(Key k) const { return k < Key::Count && keyUp_[static_cast<size_t>(k)]; }

    /// "Horizontal", "Vertical" (raw -1, 0, +1), "Mouse X", "Mouse Y"; unknown names read 0 (logged once).
    float axis(std::string_view name) const;
    /// Device tilt in g; (0, 0, -1) at rest.
    vec3 acceleration() const { return accel_; }

    // --- sources ----------------------------------------------------------------------------------
    /// Uses the device for input (windowed runs without a script). Window events flow even while a script runs.
    void setDevice(std::unique_ptr<InputDevice> d);
    /// Replaces the device by scripted input for the rest of the run.
    void setScript(InputFeed feed);
    /// The scripted feed (tests add to it); using it switches the device's input off.
    InputFeed& feed();
    bool scripted() const { return scripted_; }
    /// Queues events for the next snapshot, whatever the source (tests, other modules' tests).
    void push(InputEvent e) { next_.push_back(std::move(e)); }
    /// Replaces this frame's touches (until the next snapshot); for tests that need an exact touch list.
    void overrideTouches(std::vector<Touch> t) { touches_ = std::move(t); }
    /// Window events are reported here (quit, pause, focus).
    std::function<void(AppEvent)> onAppEvent;
    /// The desktop keeps its axes and Q/E tilt; a phone reads the axes as 0.
    void setPhone(bool phone) { phone_ = phone; }

    /// Takes the snapshot of frame `frame` (the engine calls it at step 1; standalone tests may too).
    void snapshot(int64_t frame, int screenW = 800, int screenH = 480);
    /// Every touch still down becomes Cancelled in the next snapshot (focus loss).
    void cancelTouches() { next_.push_back(InputEvent{InputEvent::Kind::CancelTouches}); }
    /// A quit line of the script was reached in the last snapshot.
    bool quitSeen() const { return quitSeen_; }

    void frameBegin(Engine& e) override;

protected:
    std::vector<Touch> touches_;
    vec2 mousePos_{0.f};
    vec2 mouseDelta_{0.f};
    bool mouseDown_[3] = {};
    bool mouseHeld_[3] = {};
    bool mouseUp_[3] = {};
    bool keyDown_[static_cast<size_t>(Key::Count)] = {};
    bool keyHeld_[static_cast<size_t>(Key::Count)] = {};
    bool keyUp_[static_cast<size_t>(Key::Count)] = {};
    float scriptedAxisH_ = 0.f;
    float scriptedAxisV_ = 0.f;
    bool axisScriptedH_ = false;
    bool axisScriptedV_ = false;
    vec3 accel_{0.f, 0.f, -1.f};

private:
    void apply(const InputEvent& e, std::vector<InputEvent>& deferred);
    int freeFingerId() const;

    std::unique_ptr<InputDevice> device_;
    InputFeed feed_;
    bool scripted_ = false;
    bool phone_ = false;
    bool quitSeen_ = false;
    std::vector<InputEvent> next_;      // pushed by tests, or held back from the last frame
    std::map<int, int> deviceToFinger_;  // touch devices currently down
    std::vector<bool> beganNow_;         // parallel to touches_ during a snapshot
    vec3 tiltBase_{0.f, 0.f, -1.f};
};

}  // namespace eng
