#pragma once
// A tap detector: a touch that lifts within clickTime seconds of going down is a tap at its position.
#include <functional>

#include "engine/core/Comp.h"
#include "engine/input/Input.h"

namespace city {

class InputBehaviorCheck : public eng::Comp {
    ENG_COMP(InputBehaviorCheck, eng::Comp)
  public:
    eng::Touch clickTouch{};
    bool clickFlag = false;
    float clickTime = 0.f;  ///< the longest press that counts as a tap, set in the scene
    int fingerId = 0;
    eng::Touch tempTouch{};
    float startTime = 0.f;
    eng::vec2 clickPos{0.f};
    eng::vec2 pos{0.f};
    std::function<void()> OnTouchClick;

    static void reflect(eng::Reflect<InputBehaviorCheck>& r);
    void onFrame() override;
    /// Handles one touch at the given game-clock time (what onFrame feeds from the input).
    void check(const eng::Touch& touch, float now);
};

}  // namespace city
