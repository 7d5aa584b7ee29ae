#pragma once
// Turns the node's local Euler angles (degrees) from -> to, component by component.
#include "engine/math/Types.h"
#include "engine/ui/Tween.h"

namespace eng {

class TweenRot : public Tween {
    ENG_COMP(TweenRot, Tween)
  public:
    vec3 from{0.f};
    vec3 to{0.f};

    static void reflect(Reflect<TweenRot>& r);

  protected:
    void apply(float e) override;
};

}  // namespace eng
