#pragma once
// Pins a UI element over a world object: after each frame its local position is the object's viewport
// point in UI units (the HUD layer's origin at the screen's bottom left).
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"

namespace eng {
class View;
}

namespace city {

class UIFollowObj : public eng::Comp {
    ENG_COMP(UIFollowObj, eng::Comp)
  public:
    eng::Ref<eng::Node> targetObj;
    /// The camera whose view it follows (none: the primary view).
    eng::Ref<eng::View> cam;
    /// The target's last viewport point.
    eng::vec3 pos{0.f};

    static void reflect(eng::Reflect<UIFollowObj>& r);
    void onLateFrame() override;
};

}  // namespace city
