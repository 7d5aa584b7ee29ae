#pragma once
// The route's checkpoint marker: the player's car passing it moves it to the next point and adds time; after
// the last checkpoint it shows the finish at the route's end and switches itself off.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"

namespace city {

class FinishLabel;

class LightLabel : public eng::Comp {
    ENG_COMP(LightLabel, eng::Comp)
  public:
    static constexpr float kDefaultAddTime = 3.f;

    int curIndex = 0;                          ///< the route point the marker stands on
    std::vector<eng::vec3> lightLabelPosList;  ///< the running route's points
    float addTime = kDefaultAddTime;           ///< seconds each checkpoint adds
    bool endMissionFlag = false;               ///< cleared at each start
    eng::Ref<FinishLabel> finishLabel;

    /// A result page with the route's whole seconds left (the route's own flow does not call it).
    void EndMission(bool isFail);
    /// EndMission(false), by name.
    void DelayEndMission();

    static void reflect(eng::Reflect<LightLabel>& r);
    void onTriggerBegin(const eng::TriggerHit& hit) override;
};

}  // namespace city
