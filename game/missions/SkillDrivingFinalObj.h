#pragma once
// The end of a skill-driving track: reaching it brings up the won result page 0.1 s later.
#include "engine/core/Comp.h"

namespace city {

class SkillDrivingFinalObj : public eng::Comp {
    ENG_COMP(SkillDrivingFinalObj, eng::Comp)
  public:
    /// EndMission(false), by name.
    void DelayEndMission();
    /// The skill mode's result page with its whole seconds left.
    void EndMission(bool isFail);

    static void reflect(eng::Reflect<SkillDrivingFinalObj>& r);
    void onTriggerBegin(const eng::TriggerHit& hit) override;
};

}  // namespace city
