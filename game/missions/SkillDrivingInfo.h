#pragma once
// A skill-driving track: its gates in driving order, the final object and the car's start pose. Made, only
// the first gate is up.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"

namespace city {

class SkillDrivingFinalObj;
class SkilldrivingStateLabel;

class SkillDrivingInfo : public eng::Comp {
    ENG_COMP(SkillDrivingInfo, eng::Comp)
  public:
    eng::Ref<eng::Node> stateLabelListRoot;                        ///< the gates' parent
    std::vector<eng::Ref<SkilldrivingStateLabel>> stateLabelList;  ///< the gates in driving order
    eng::Ref<SkillDrivingFinalObj> finalObj;                       ///< the end trigger
    eng::vec3 startPos{0.f};
    eng::vec3 startAngle{0.f};

    static void reflect(eng::Reflect<SkillDrivingInfo>& r);
    void onCreate() override;
};

}  // namespace city
