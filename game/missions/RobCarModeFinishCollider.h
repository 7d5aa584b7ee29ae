#pragma once
// The car robbery's destination: a car of the pictured kind wins after 0.1 s; any other vehicle shows
// "WrongCar", hidden 1.5 s after it leaves.
#include "engine/core/Comp.h"

namespace city {

class RobCarModeFinishCollider : public eng::Comp {
    ENG_COMP(RobCarModeFinishCollider, eng::Comp)
  public:
    static constexpr float kEndDelay = 0.1f;
    static constexpr float kLabelHideDelay = 1.5f;

    bool flag = false;  ///< the mission has been won through this trigger

    /// The timer "DisableLabel": the HUD's warning label hidden.
    void DisableLabel();
    /// The timer "EndMission": the winning result page.
    void EndMission();

    static void reflect(eng::Reflect<RobCarModeFinishCollider>& r);
    void onEnabled() override;
    void onTriggerBegin(const eng::TriggerHit& hit) override;
    void onTriggerEnd(const eng::TriggerHit& hit) override;
};

}  // namespace city
