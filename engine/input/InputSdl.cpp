// The desktop and phone device through SDL: mouse, real touches, keys, the accelerometer, window events.
#include <SDL2/SDL.h>

#include "engine/input/Input.h"

namespace eng {
namespace {

// Touch device numbers for the mouse and the pinned Tab finger; real fingers use SDL's ids above these.
constexpr int kMouseTouch = -1;
// Sharing the constant is what makes Input give this finger id 1.
constexpr int kTabTouch = InputEvent::kPinnedDevice;

// Letters and the digits 1 to 9 are consecutive in both enums, so an offset maps them: C is A + 2.
// SDL puts 0 after 9 while Key puts Num0 first, so 0 has its own case. Scancodes name physical
// positions, so W, A, S and D keep their places on other keyboard layouts.
Key keyOf(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return static_cast<Key>(static_cast<int>(Key::A) + (s - SDL_SCANCODE_A));
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return static_cast<Key>(static_cast<int>(Key::Num1) + (s - SDL_SCANCODE_1));
    switch (s) {
    case SDL_SCANCODE_0: return Key::Num0;
    case SDL_SCANCODE_ESCAPE: case SDL_SCANCODE_AC_BACK: return Key::Back;
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return Key::Enter;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_F1: return Key::F1;
    case SDL_SCANCODE_F2: return Key::F2;
    case SDL_SCANCODE_F3: return Key::F3;
    case SDL_SCANCODE_F4: return Key::F4;
    case SDL_SCANCODE_LSHIFT: case SDL_SCANCODE_RSHIFT: return Key::Shift;
    case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_RCTRL: return Key::Ctrl;
    default: return Key::Unknown;
    }
}

// Translates SDL's queue into InputEvents. It keeps only the last mouse position and the Tab
// toggle between polls; which touches and keys are down is tracked by Input.
class SdlInputDevice final : public InputDevice {
public:
    // Failure is tolerated: without events poll() does nothing, and without a sensor
    // accelerometer() returns nullopt. The first accelerometer listed is the one opened.
    SdlInputDevice() {
        if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) return;
        eventsUp_ = true;
        if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) {
            sensorUp_ = true;
            for (int i = 0; i < SDL_NumSensors(); ++i)
                if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
                    accel_ = SDL_SensorOpen(i);
                    break;
                }
        }
    }
    // The sensor closes before its subsystem shuts down. SDL counts subsystem starts, so the flags
    // make sure only successful ones are matched by a quit.
    ~SdlInputDevice() override {
        if (accel_) SDL_SensorClose(accel_);
        if (sensorUp_) SDL_QuitSubSystem(SDL_INIT_SENSOR);
        if (eventsUp_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }

    // Empties the whole queue on each call. Window and application events go to app in either
    // mode, while input events are discarded when inputToo is false, so they do not pile up.
    void poll(std::vector<InputEvent>& out, bool inputToo, int screenW, int screenH,
              const std::function<void(AppEvent)>& app) override {
        if (!eventsUp_) return;
        // SDL counts rows from the top, the engine from the bottom: at height 480, row 0 becomes
        // 479 and row 479 becomes 0.
        auto px = [screenH](int x, int y) { return vec2(static_cast<float>(x), static_cast<float>(screenH - 1 - y)); };
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            switch (ev.type) {
            case SDL_QUIT: app(AppEvent::Quit); break;
            case SDL_WINDOWEVENT:
                switch (ev.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED: app(AppEvent::Pause); break;
                case SDL_WINDOWEVENT_RESTORED: app(AppEvent::Resume); break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    app(AppEvent::FocusLost);
                    // Input cancels the pinned touch on focus loss, so the toggle starts over;
                    // otherwise the next Tab would lift a finger that is already gone.
                    tabDown_ = false;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: app(AppEvent::FocusGained); break;
                default: break;
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND: app(AppEvent::Pause); break;
            case SDL_APP_DIDENTERFOREGROUND: app(AppEvent::Resume); break;
            default:
                if (inputToo) input(ev, out, px, screenW, screenH);
                break;
            }
        }
    }

    // Lying flat, SDL reports about (0, 0, 9.8), which becomes (0, 0, -1) once z is negated and
    // the vector divided by gravity. A failed read returns nullopt, so Input falls back to its
    // stored tilt.
    std::optional<vec3> accelerometer() override {
        if (!accel_) return std::nullopt;
        float v[3] = {0, 0, 0};
        if (SDL_SensorGetData(accel_, v, 3) != 0) return std::nullopt;
        // SDL reports m/s^2 with +z toward the user; the game reads g with (0, 0, -1) lying flat.
        return vec3(v[0], v[1], -v[2]) / SDL_STANDARD_GRAVITY;
    }

private:
    template <class Px>
    void input(const SDL_Event& ev, std::vector<InputEvent>& out, Px px, int screenW, int screenH) {
        using K = InputEvent::Kind;
        switch (ev.type) {
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID) return;  // made from a real touch, which we read itself
            mouse_ = px(ev.motion.x, ev.motion.y);
            out.push_back({K::MouseMove, 0, mouse_});
            // Dragging moves the mouse's touch only while the left button is held; plain hovering
            // produces just the mouse event.
            if (ev.motion.state & SDL_BUTTON_LMASK) out.push_back(InputEvent::touchMove(kMouseTouch, mouse_));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (ev.button.which == SDL_TOUCH_MOUSEID) return;
            // SDL orders the buttons left, middle, right, while this maps them to 0, 2 and 1.
            // Other buttons give -1 and are dropped, since Input has room for three.
            int b = ev.button.button == SDL_BUTTON_LEFT ? 0 : ev.button.button == SDL_BUTTON_RIGHT ? 1
                    : ev.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
            if (b < 0) return;
            mouse_ = px(ev.button.x, ev.button.y);
            bool down = ev.type == SDL_MOUSEBUTTONDOWN;
            // A left click is sent twice, as a mouse button and as a touch, so code reading either
            // one sees it.
            out.push_back({down ? K::MouseDown : K::MouseUp, b, mouse_});
            if (b == 0)
                out.push_back(down ? InputEvent::touchDown(kMouseTouch, mouse_) : InputEvent::touchUp(kMouseTouch, mouse_));
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions arrive as fractions of the window with y downward: (0.25, 0.25) at
            // 800 by 480 becomes (200, 360).
            vec2 p(ev.tfinger.x * static_cast<float>(screenW), (1.f - ev.tfinger.y) * static_cast<float>(screenH));
            // SDL's ids are 64 bits wide; keeping the low 30 fits them in an int and never gives a
            // negative, so they stay apart from the mouse and Tab numbers.
            int dev = static_cast<int>(ev.tfinger.fingerId & 0x3fffffff);
            if (ev.type == SDL_FINGERDOWN) out.push_back(InputEvent::touchDown(dev, p));
            else if (ev.type == SDL_FINGERUP) out.push_back(InputEvent::touchUp(dev, p));
            else out.push_back(InputEvent::touchMove(dev, p));
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat would otherwise flip the Tab toggle below again and again while the key
            // is held.
            if (ev.key.repeat) return;
            Key k = keyOf(ev.key.keysym.scancode);
            if (k == Key::Unknown) return;
            bool down = ev.type == SDL_KEYDOWN;
            out.push_back(down ? InputEvent::keyDown(k) : InputEvent::keyUp(k));
            // Tab pins a second finger at the mouse, Tab again lifts it: two-finger play by hand.
            if (k == Key::Tab && down) {
                // The pinned finger stays put while the mouse moves. Its release carries the
                // current mouse position, so the final delta covers the distance moved since the
                // pin.
                out.push_back(tabDown_ ? InputEvent::touchUp(kTabTouch, mouse_) : InputEvent::touchDown(kTabTouch, mouse_));
                tabDown_ = !tabDown_;
            }
            break;
        }
        default: break;
        }
    }

    bool eventsUp_ = false;
    bool sensorUp_ = false;
    SDL_Sensor* accel_ = nullptr;
    // Last known pointer position in engine pixels; before any mouse event, Tab pins at the
    // origin.
    vec2 mouse_{0.f};
    // Whether the pinned finger is down, not whether the Tab key is.
    bool tabDown_ = false;
};

}  // namespace

std::unique_ptr<InputDevice> makeSdlInputDevice() { return std::make_unique<SdlInputDevice>(); }

}  // namespace eng
