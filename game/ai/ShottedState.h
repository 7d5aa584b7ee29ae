#pragma once
// Hit by a bullet: a hit clip drawn from the list.
#include "game/ai/STATEInstance.h"

namespace city {

class ShottedState : public STATEInstance {
  public:
    void MyEnter() override;
    static void reflect(eng::Reflect<ShottedState>& r) { reflectBase(r); }
};

}  // namespace city
