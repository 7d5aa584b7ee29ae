#pragma once
// One input snapshot per frame: touches (the mouse's left button is touch 0 on the desktop), mouse, keys,
// named axes and tilt. Scripted input from a file or a test feed replaces the device whenever it runs.
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Types.h"

namespace eng {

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

class Input {
public:
    virtual ~Input() = default;

    int touchCount() const { return static_cast<int>(touches_.size()); }
    /// Touch i in press order (ended and cancelled ones show once).
    const Touch& touch(int i) const { return touches_.at(static_cast<size_t>(i)); }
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
};

}  // namespace eng
