#pragma once
// Fades the widget's alpha from -> to (the panel's when the node has no widget).
#include "engine/math/Types.h"
#include "engine/ui/Tween.h"

namespace eng {

class TweenAlpha : public Tween {
    ENG_COMP(TweenAlpha, Tween)
  public:
    float from{1.f};
    float to{1.f};

    static void reflect(Reflect<TweenAlpha>& r);

  protected:
    void apply(float e) override;
};

}  // namespace eng
