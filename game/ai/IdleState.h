#pragma once
// Standing: the ready clip, no movement of its own (the brain's check stops the motor).
#include "game/ai/STATEInstance.h"

namespace city {

class IdleState : public STATEInstance {
  public:
    void MyEnter() override;
    static void reflect(eng::Reflect<IdleState>& r) { reflectBase(r); }
};

}  // namespace city
