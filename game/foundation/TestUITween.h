#pragma once
// A test aid: ticking runFlag replays every transition on the same object from its start.
#include "engine/core/Comp.h"

namespace city {

class TestUITween : public eng::Comp {
    ENG_COMP(TestUITween, eng::Comp)
  public:
    bool runFlag = false;
    static void reflect(eng::Reflect<TestUITween>& r);
    /// Rewinds every transition on the object and plays it forward.
    void Run();
    void onFrame() override;
};

}  // namespace city
