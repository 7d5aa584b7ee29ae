#pragma once
// A skill-driving gate: the first collider through it passes it once; only the next gate is ever up, so
// gates are passed in order.
#include "engine/core/Comp.h"

namespace city {

class SkilldrivingStateLabel : public eng::Comp {
    ENG_COMP(SkilldrivingStateLabel, eng::Comp)
  public:
    bool enterFlag = false;  ///< set on the gate's first frame, cleared when passed

    static void reflect(eng::Reflect<SkilldrivingStateLabel>& r);
    void onStart() override;
    void onTriggerBegin(const eng::TriggerHit& hit) override;
};

}  // namespace city
