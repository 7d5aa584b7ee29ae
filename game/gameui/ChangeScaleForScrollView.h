#pragma once
// Sizes a scroll view's item by its distance from the view's centre: 1.2 at the centre, smaller outward.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"

namespace city {

class ChangeScaleForScrollView : public eng::Comp {
    ENG_COMP(ChangeScaleForScrollView, eng::Comp)
  public:
    /// Marks the view's centre.
    eng::Ref<eng::Node> centerObj;
    /// The last distance from it, in its local units.
    float disOfCenterObj = 0.f;

    static void reflect(eng::Reflect<ChangeScaleForScrollView>& r);
    void onFrame() override;
};

}  // namespace city
