#pragma once
// The delivery's destination trigger: the player or his car arriving brings up the won result page 0.1 s
// later, once per arrival.
#include "engine/core/Comp.h"

namespace city {

class DeliverModeFinishLabel : public eng::Comp {
    ENG_COMP(DeliverModeFinishLabel, eng::Comp)
  public:
    bool flag = false;  ///< this arrival was handled; cleared whenever the object is enabled

    /// Called by name 0.1 s after the arrival: the delivery's won result page.
    void EndMission();

    static void reflect(eng::Reflect<DeliverModeFinishLabel>& r);
    void onEnabled() override;
    void onTriggerBegin(const eng::TriggerHit& hit) override;
};

}  // namespace city
