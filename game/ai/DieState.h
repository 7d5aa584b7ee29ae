#pragma once
// Dead: on small phones a drawn death clip; elsewhere the ragdoll replaces the model.
#include "game/ai/STATEInstance.h"

namespace city {

class DieState : public STATEInstance {
  public:
    void MyEnter() override;
    static void reflect(eng::Reflect<DieState>& r) { reflectBase(r); }
};

}  // namespace city
