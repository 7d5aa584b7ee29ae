#pragma once
// Cowering in place.
#include "game/ai/STATEInstance.h"

namespace city {

class AfraidState : public STATEInstance {
  public:
    void MyEnter() override;
    static void reflect(eng::Reflect<AfraidState>& r) { reflectBase(r); }
};

}  // namespace city
