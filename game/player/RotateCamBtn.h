#pragma once
// Tracks the finger that began a touch outside every excepted screen rectangle, until it ends.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/input/Input.h"

namespace eng {
class ScreenQuad;
}

namespace city {

class RotateCamBtn : public eng::Comp {
    ENG_COMP(RotateCamBtn, eng::Comp)
  public:
    std::vector<eng::Ref<eng::ScreenQuad>> exceptArea;  ///< rectangles where a touch does not start a drag
    int fingerId = -1;                                  ///< -1: no finger tracked
    eng::Touch tempTouch;
    eng::Touch touch;  ///< the tracked finger this frame
    eng::Touch emptyTouch;
    bool isTouchInPos = false;

    /// True when p lies in one of the except rectangles, edges included.
    bool InExceptArea(eng::vec2 p) const;

    static void reflect(eng::Reflect<RotateCamBtn>& r);
    void onFrame() override;
};

}  // namespace city
