#pragma once
// The route's finish: the player's car arriving brings up the won result page 0.1 s later.
#include "engine/core/Comp.h"

namespace city {

class FinishLabel : public eng::Comp {
    ENG_COMP(FinishLabel, eng::Comp)
  public:
    bool flag = false;  ///< the arrival was handled; cleared whenever the object is enabled

    /// EndMission(false), by name.
    void DelayEndMission();
    /// The route's result page with its whole seconds left.
    void EndMission(bool isFail);

    static void reflect(eng::Reflect<FinishLabel>& r);
    void onEnabled() override;
    void onTriggerBegin(const eng::TriggerHit& hit) override;
};

}  // namespace city
