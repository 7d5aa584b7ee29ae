#pragma once
// A robbery's destination: the player driving in with the wanted vehicle wins after 0.1 s; any other
// vehicle shows "WrongCar", hidden 1.5 s after it leaves. The robberies say which vehicle and what a win is.
#include "engine/core/Comp.h"

namespace city {

class VechicleController;

class VehicleFinishCollider : public eng::Comp {
    ENG_COMP(VehicleFinishCollider, eng::Comp)
  public:
    static constexpr float kEndDelay = 0.1f;
    static constexpr float kLabelHideDelay = 1.5f;

    bool flag = false;  ///< the mission has been won through this trigger

    /// The timer "DisableLabel": the HUD's warning label hidden.
    void DisableLabel();
    /// The timer "EndMission": the mission's win.
    void EndMission();

    static void reflect(eng::Reflect<VehicleFinishCollider>& r);
    void onEnabled() override;
    void onTriggerBegin(const eng::TriggerHit& hit) override;
    void onTriggerEnd(const eng::TriggerHit& hit) override;

  protected:
    /// True when the vehicle the player rides is the one this destination wants.
    virtual bool RightVehicle(const VechicleController&) const { return false; }
    /// The win, once the delay has run.
    virtual void Win() {}
};

}  // namespace city
