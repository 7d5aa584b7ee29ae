#pragma once
// One punch (the left or the right one): the ready clip; the brain returns to the guard after punchInterval.
#include "game/ai/STATEInstance.h"

namespace city {

class PunchState : public STATEInstance {
  public:
    float damage = 0.f;          ///< template value; the punch damage is the brain's punchedDamageVal
    float punchInterval = 0.6f;  ///< seconds until the guard again
    void MyEnter() override;
    static void reflect(eng::Reflect<PunchState>& r) {
        reflectBase(r);
        r.field("damage", &PunchState::damage).field("punchInterval", &PunchState::punchInterval);
    }
};

}  // namespace city
