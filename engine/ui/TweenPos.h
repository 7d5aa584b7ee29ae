#pragma once
// Moves the node's local position from -> to.
#include "engine/math/Types.h"
#include "engine/ui/Tween.h"

namespace eng {

class TweenPos : public Tween {
    ENG_COMP(TweenPos, Tween)
  public:
    vec3 from{0.f};
    vec3 to{0.f};

    static void reflect(Reflect<TweenPos>& r);

  protected:
    void apply(float e) override;
};

}  // namespace eng
