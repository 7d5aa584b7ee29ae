/*
 * Turns raw input events into one consistent state per frame. Each frame, frameBegin() calls
 * snapshot(), which clears the one-frame flags, gathers events held back from the last frame, then
 * those of the script or the device, and runs them through apply() in that order. A release that
 * arrives in the same frame as its press goes back into next_, so readers see the press first and
 * the release a frame later. Script text reaches the same path through InputFeed, which stores
 * events by frame number until take() hands them over.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace eng {
namespace {

struct KeyNameEntry {
    Key key;
    const char* name;
};

// Built on first use and then shared by both lookups, so a name that parses also prints back the
// same way.
const std::vector<KeyNameEntry>& keyNames() {
    static const std::vector<KeyNameEntry> t = [] {
        std::vector<KeyNameEntry> v = {{Key::Back, "Back"},   {Key::Enter, "Enter"}, {Key::Space, "Space"},
                                       {Key::Tab, "Tab"},     {Key::Up, "Up"},       {Key::Down, "Down"},
                                       {Key::Left, "Left"},   {Key::Right, "Right"}, {Key::F1, "F1"},
                                       {Key::F2, "F2"},       {Key::F3, "F3"},       {Key::F4, "F4"},
                                       {Key::Shift, "Shift"}, {Key::Ctrl, "Ctrl"}};
        static const char* letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                        "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
        // The cast relies on A to Z being consecutive in Key, as the digits below rely on Num0 to
        // Num9; inserting a key inside either run would shift the names.
        for (int i = 0; i < 26; ++i) v.push_back({static_cast<Key>(static_cast<int>(Key::A) + i), letters[i]});
        static const char* digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
        for (int i = 0; i < 10; ++i) v.push_back({static_cast<Key>(static_cast<int>(Key::Num0) + i), digits[i]});
        return v;
    }();
    return t;
}

// The whole word must be consumed: "1.5x" stops at the x and is refused. A refused word may still
// have written its leading number to out, so read out only after true.
bool parseFloat(std::string_view s, float& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool parseInt(std::string_view s, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// The views point into the caller's text and must not outlive it. Treating '\r' as a blank lets
// files with Windows line endings parse.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> w;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
        // After trailing blanks j equals i, and the test keeps an empty word out of the list.
        if (j > i) w.push_back(line.substr(i, j - i));
        i = j;
    }
    return w;
}

}  // namespace

Key keyFromName(std::string_view name) {
    // Escape and Back are the same Key value, so the table holds only "Back" and this alias is
    // accepted on input alone; keyName() gives "Back".
    if (name == "Escape") return Key::Back;
    for (const auto& k : keyNames())
        if (name == k.name) return k.key;
    return Key::Unknown;
}

std::string_view keyName(Key k) {
    for (const auto& e : keyNames())
        if (e.key == k) return e.name;
    return "";
}

// --- feed ----------------------------------------------------------------------------------------

InputFeed& InputFeed::at(int64_t frame, InputEvent e) {
    // A multimap inserts a new entry after those with an equal key, which is what keeps events of
    // one frame in the order they were added.
    events_.emplace(frame, std::move(e));
    return *this;
}

bool InputFeed::parse(std::string_view text, std::string_view source, std::string& error) {
    // Events collect here first and reach the feed only once every line has parsed, so a bad line
    // leaves events queued earlier untouched.
    std::vector<std::pair<int64_t, InputEvent>> parsed;
    int lineNo = 0;
    size_t start = 0;
    // Using <= lets an empty text, or the empty piece after a final newline, pass through as a
    // blank line; find and substr both accept a start equal to the size.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNo;
        // The comment is cut before splitting, so it may follow an event on the same line.
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        auto w = words(line);
        if (w.empty()) {
            if (end == text.size()) break;
            continue;
        }
        auto fail = [&](const std::string& what) {
            error = std::string(source) + ":" + std::to_string(lineNo) + ": " + what;
            return false;
        };
        long long frame = 0;
        if (!parseInt(w[0], frame) || frame < 0) return fail("expected a frame number, found \"" + std::string(w[0]) + "\"");
        if (w.size() < 2) return fail("missing the event after the frame number");
        InputEvent e;
        std::string_view kind = w[1];
        if (kind == "touch") {
            long long dev = 0;
            float x = 0, y = 0;
            if (w.size() != 6) return fail("expected: <frame> touch <id> down|move|up <x> <y>");
            // The upper bound keeps the later cast to int in range, and refusing negatives keeps
            // scripts from naming the pinned device, which is -2.
            if (!parseInt(w[2], dev) || dev < 0 || dev > 1000000) return fail("bad touch id \"" + std::string(w[2]) + "\"");
            if (!parseFloat(w[4], x) || !parseFloat(w[5], y)) return fail("bad touch position");
            if (w[3] == "down") e = InputEvent::touchDown(static_cast<int>(dev), {x, y});
            else if (w[3] == "move") e = InputEvent::touchMove(static_cast<int>(dev), {x, y});
            else if (w[3] == "up") e = InputEvent::touchUp(static_cast<int>(dev), {x, y});
            else return fail("touch phase must be down, move or up, found \"" + std::string(w[3]) + "\"");
        } else if (kind == "key") {
            if (w.size() != 4) return fail("expected: <frame> key <name> down|up");
            Key k = keyFromName(w[2]);
            if (k == Key::Unknown) return fail("unknown key \"" + std::string(w[2]) + "\"");
            if (w[3] == "down") e = InputEvent::keyDown(k);
            else if (w[3] == "up") e = InputEvent::keyUp(k);
            else return fail("key action must be down or up, found \"" + std::string(w[3]) + "\"");
        } else if (kind == "tilt") {
            vec3 a{0.f};
            if (w.size() != 5 || !parseFloat(w[2], a.x) || !parseFloat(w[3], a.y) || !parseFloat(w[4], a.z))
                return fail("expected: <frame> tilt <x> <y> <z>");
            e = InputEvent::tiltTo(a);
        } else if (kind == "axis") {
            float v = 0;
            if (w.size() != 4 || !parseFloat(w[3], v)) return fail("expected: <frame> axis <name> <value>");
            if (w[2] != "Horizontal" && w[2] != "Vertical")
                return fail("unknown axis \"" + std::string(w[2]) + "\"");
            // Out-of-range values are pulled in rather than refused: 3 becomes 1.
            e = InputEvent::axisTo(std::string(w[2]), std::clamp(v, -1.f, 1.f));
        } else if (kind == "quit") {
            if (w.size() != 2) return fail("quit takes nothing after it");
            e = InputEvent{InputEvent::Kind::Quit};
        } else {
            return fail("unknown event \"" + std::string(kind) + "\"");
        }
        parsed.emplace_back(frame, std::move(e));
        if (end == text.size()) break;
    }
    for (auto& [f, e] : parsed) at(f, std::move(e));
    return true;
}

bool InputFeed::load(const std::string& path, std::string& error) {
    // Binary mode passes line endings through unchanged, and words() then drops any '\r'.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open the input script";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return parse(ss.str(), path, error);
}

// Late events are delivered too: with events at frames 2, 5 and 5, take(5) yields all three even
// if frame 2 was never asked for. Erasing them afterwards means each event is handed out once.
void InputFeed::take(int64_t frame, std::vector<InputEvent>& out) {
    auto end = events_.upper_bound(frame);
    for (auto it = events_.begin(); it != end; ++it) out.push_back(std::move(it->second));
    events_.erase(events_.begin(), end);
}

// --- snapshot -------------------------------------------------------------------------------------

Input::Input() = default;
Input::~Input() = default;

void Input::setDevice(std::unique_ptr<InputDevice> d) { device_ = std::move(d); }

void Input::setScript(InputFeed feed) {
    feed_ = std::move(feed);
    scripted_ = true;
}

InputFeed& Input::feed() {
    scripted_ = true;
    return feed_;
}

// Held keys win over a scripted axis value. With 0.5 scripted, holding D reads 1, while A and D
// together cancel to 0 and the scripted 0.5 shows again.
float Input::axis(std::string_view name) const {
    auto pair = [this](Key neg1, Key neg2, Key pos1, Key pos2) {
        float v = 0.f;
        if (key(neg1) || key(neg2)) v -= 1.f;
        if (key(pos1) || key(pos2)) v += 1.f;
        return v;
    };
    if (name == "Horizontal" || name == "Vertical") {
        // This comes before both keys and scripted values, so a phone reads 0 even when a script
        // sets the axis.
        if (phone_) return 0.f;
        const bool h = name == "Horizontal";
        float keys = h ? pair(Key::A, Key::Left, Key::D, Key::Right) : pair(Key::S, Key::Down, Key::W, Key::Up);
        if (keys != 0.f) return keys;
        if (h) return axisScriptedH_ ? scriptedAxisH_ : 0.f;
        return axisScriptedV_ ? scriptedAxisV_ : 0.f;
    }
    if (name == "Mouse X") return mouseDelta_.x * 0.1f;
    if (name == "Mouse Y") return mouseDelta_.y * 0.1f;
    Log::once("input axis " + std::string(name), "unknown input axis \"" + std::string(name) + "\" reads 0");
    return 0.f;
}

// The reference points into touches_, which the next snapshot edits, so copy the touch to keep it
// longer than a frame.
const Touch& Input::touch(int i) const {
    if (i >= 0 && static_cast<size_t>(i) < touches_.size()) return touches_[static_cast<size_t>(i)];
    static const Touch none{-1, TouchPhase::Ended, vec2(0.f), vec2(0.f)};
    Log::once("input touch index", "touch(" + std::to_string(i) + ") with " + std::to_string(touches_.size()) +
                                       " touches reads no touch");
    return none;
}

// Ended touches still in the list keep their id until the next snapshot removes them. With ids 0
// and 2 listed the result is 1.
int Input::freeFingerId() const {
    for (int id = 0;; ++id) {
        bool used = false;
        for (const Touch& t : touches_)
            if (t.fingerId == id) used = true;
        if (!used) return id;
    }
}

// Changes the current state by one event. Events that make no sense now, such as a move without a
// press, are dropped, and a release that must wait is copied to deferred.
void Input::apply(const InputEvent& e, std::vector<InputEvent>& deferred) {
    using K = InputEvent::Kind;
    // Goes from device to finger id to index in touches_. It gives -1 if the device is not down or
    // its touch is no longer in the list, which overrideTouches() can cause.
    auto findTouch = [&](int dev) -> int {
        auto it = deviceToFinger_.find(dev);
        if (it == deviceToFinger_.end()) return -1;
        for (size_t i = 0; i < touches_.size(); ++i)
            if (touches_[i].fingerId == it->second && touches_[i].phase != TouchPhase::Ended &&
                touches_[i].phase != TouchPhase::Cancelled)
                return static_cast<int>(i);
        return -1;
    };
    switch (e.kind) {
    case K::TouchDown: {
        if (deviceToFinger_.count(e.device)) return;  // already down: the device repeats itself
        Touch t;
        t.fingerId = freeFingerId();
        // The pinned finger takes id 1 even when 0 is free, which leaves 0 for the mouse: Tab
        // first gives 1, and a click after it gives 0.
        if (e.device == InputEvent::kPinnedDevice) {
            bool oneUsed = false;
            for (const Touch& o : touches_) oneUsed |= o.fingerId == 1;
            if (!oneUsed) t.fingerId = 1;
        }
        t.phase = TouchPhase::Began;
        t.pos = e.pos;
        touches_.push_back(t);
        // Must grow together with touches_, since the two are read by the same index.
        beganNow_.push_back(true);
        deviceToFinger_[e.device] = t.fingerId;
        break;
    }
    case K::TouchMove: {
        int i = findTouch(e.device);
        if (i < 0) return;
        Touch& t = touches_[static_cast<size_t>(i)];
        vec2 d = e.pos - t.pos;
        t.pos = e.pos;
        if (beganNow_[static_cast<size_t>(i)]) break;  // a finger shows Began for one frame, wherever it went
        // Several moves in one frame add up: going from 10 to 14 to 20 gives a delta of 10. A move
        // to the same spot leaves the touch Stationary.
        t.delta += d;
        if (t.delta != vec2(0.f)) t.phase = TouchPhase::Moved;
        break;
    }
    case K::TouchUp: {
        int i = findTouch(e.device);
        if (i < 0) return;
        if (beganNow_[static_cast<size_t>(i)]) {
            // Returning here leaves the device in deviceToFinger_, so the release can find its
            // touch when it is applied again.
            deferred.push_back(e);  // pressed and released in one frame: the release shows next frame
            return;
        }
        Touch& t = touches_[static_cast<size_t>(i)];
        t.delta += e.pos - t.pos;
        t.pos = e.pos;
        t.phase = TouchPhase::Ended;
        deviceToFinger_.erase(e.device);
        break;
    }
    case K::CancelTouches:
        for (Touch& t : touches_)
            if (t.phase != TouchPhase::Ended) t.phase = TouchPhase::Cancelled;
        // With the map empty, later moves and releases from these devices are ignored until they
        // press again.
        deviceToFinger_.clear();
        break;
    case K::KeyDown: {
        auto k = static_cast<size_t>(e.key);
        // The range tests come first so that keyHeld_ is indexed only with a valid key; a key
        // already held is not pressed twice.
        if (e.key >= Key::Count || e.key == Key::Unknown || keyHeld_[k]) return;
        keyDown_[k] = keyHeld_[k] = true;
        break;
    }
    case K::KeyUp: {
        auto k = static_cast<size_t>(e.key);
        if (e.key >= Key::Count || !keyHeld_[k]) return;
        if (keyDown_[k]) {
            deferred.push_back(e);
            return;
        }
        keyHeld_[k] = false;
        keyUp_[k] = true;
        break;
    }
    case K::MouseDown: {
        if (e.device < 0 || e.device > 2 || mouseHeld_[e.device]) return;
        mousePos_ = e.pos;
        mouseDown_[e.device] = mouseHeld_[e.device] = true;
        break;
    }
    case K::MouseUp: {
        if (e.device < 0 || e.device > 2 || !mouseHeld_[e.device]) return;
        mousePos_ = e.pos;
        if (mouseDown_[e.device]) {
            deferred.push_back(e);
            return;
        }
        mouseHeld_[e.device] = false;
        mouseUp_[e.device] = true;
        break;
    }
    case K::MouseMove:
        // Only moves add to the delta; presses and releases set the position alone.
        mouseDelta_ += e.pos - mousePos_;
        mousePos_ = e.pos;
        break;
    case K::Tilt:
        tiltBase_ = e.tilt;
        break;
    case K::Axis:
        if (e.axis == "Horizontal") {
            // The value stays in force on later frames until another axis event replaces it,
            // unlike the per-frame mouse delta.
            scriptedAxisH_ = e.value;
            axisScriptedH_ = true;
        } else if (e.axis == "Vertical") {
            scriptedAxisV_ = e.value;
            axisScriptedV_ = true;
        }
        break;
    case K::Quit:
        quitSeen_ = true;
        break;
    }
}

void Input::snapshot(int64_t frame, int screenW, int screenH) {
    // Ended and cancelled touches showed once; the rest hold still until an event moves them.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled;
    });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.delta = vec2(0.f);
    }
    // Resized after the removal above so that its indices match touches_ again, with no touch
    // counted as new yet.
    beganNow_.assign(touches_.size(), false);
    // Only the one-frame flags are cleared; keyHeld_ and mouseHeld_ carry over until a release.
    std::fill(std::begin(keyDown_), std::end(keyDown_), false);
    std::fill(std::begin(keyUp_), std::end(keyUp_), false);
    for (int b = 0; b < 3; ++b) mouseDown_[b] = mouseUp_[b] = false;
    mouseDelta_ = vec2(0.f);
    quitSeen_ = false;

    std::vector<InputEvent> events;
    // Held-back releases come first, so they are applied before any new press of the same key. The
    // swap also empties next_, ready for what the poll below adds.
    events.swap(next_);
    if (scripted_) feed_.take(frame, events);
    // A scripted run ignores focus loss for its touches, so switching windows cannot change its
    // outcome. Anything the callback pushes during the poll lands in next_ and is applied in this
    // same snapshot.
    auto appCb = [this](AppEvent a) {
        if (a == AppEvent::FocusLost && !scripted_) next_.push_back(InputEvent{InputEvent::Kind::CancelTouches});
        if (onAppEvent) onAppEvent(a);
    };
    if (device_) device_->poll(events, !scripted_, screenW, screenH, appCb);
    // Focus lost during this poll cancels at once.
    for (auto& e : next_) events.push_back(std::move(e));
    next_.clear();

    std::vector<InputEvent> deferred;
    for (const InputEvent& e : events) apply(e, deferred);
    // These wait one snapshot: by then the press flags are cleared, so the release goes through.
    next_ = std::move(deferred);

    // A live accelerometer reading replaces the stored tilt only without a script; if it has none,
    // the stored tilt stands.
    vec3 a = tiltBase_;
    if (device_ && !scripted_)
        if (auto dev = device_->accelerometer()) a = *dev;
    if (!phone_) {
        // Desktop stand-in for tilting the phone.
        if (key(Key::Q)) a.x = -0.5f;
        // Tested after Q, so E wins when both are held; y and z keep their values.
        if (key(Key::E)) a.x = 0.5f;
    }
    accel_ = a;
}

void Input::frameBegin(Engine& e) {
    // Set before the snapshot, which uses it to decide whether Q and E tilt. It also overwrites
    // whatever setPhone() chose.
    phone_ = e.platform() == Platform::Phone;
    snapshot(e.time().frame(), e.screenW(), e.screenH());
    if (quitSeen_) e.quit();
    // F3 toggles the debug overlay, which reads the pointer from here.
    if (auto* r = e.get<Renderer>()) {
        // keyDown() is true only in the frame of the press, so holding F3 toggles once.
        if (keyDown(Key::F3)) r->setOverlay(!r->overlayOn());
        // Checking touchCount() first avoids the log entry touch(0) makes on an empty list.
        r->setOverlayPointer(mousePos_, mouseDown(0) || (touchCount() && touch(0).phase == TouchPhase::Began));
    }
}

}  // namespace eng
