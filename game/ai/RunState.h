#pragma once
// Running: the walk's motor drive with the run's speed; its direction is the steering's, unnormalised, so a
// runner slows while it turns.
#include "game/ai/WalkState.h"

namespace city {

class RunState : public WalkState {
  public:
    RunState() { speed = 5.f; }
    void MyEnter() override;
    static void reflect(eng::Reflect<RunState>& r) {
        reflectBase(r);
        r.field("speed", static_cast<float RunState::*>(&WalkState::speed));
    }
};

}  // namespace city
