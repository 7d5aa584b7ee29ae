#pragma once
// Scales the node's local scale from -> to.
#include "engine/math/Types.h"
#include "engine/ui/Tween.h"

namespace eng {

class TweenScale : public Tween {
    ENG_COMP(TweenScale, Tween)
  public:
    vec3 from{1.f};
    vec3 to{1.f};

    static void reflect(Reflect<TweenScale>& r);

  protected:
    void apply(float e) override;
};

}  // namespace eng
