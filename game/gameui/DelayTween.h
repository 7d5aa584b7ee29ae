#pragma once
// Starts the position transition on its object once a real-time delay has passed, also while paused.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"

namespace eng {
class TweenPos;
}

namespace city {

class DelayTween : public eng::Comp {
    ENG_COMP(DelayTween, eng::Comp)
  public:
    float delayTime = 0.f;  ///< real seconds
    eng::Ref<eng::TweenPos> tweenPos;
    bool initFlag = false;
    float startTime = 0.f;

    static void reflect(eng::Reflect<DelayTween>& r);
    void onStart() override;
    void onFrame() override;
};

}  // namespace city
