#pragma once
// Blends the widget's colour (alpha included) from -> to.
#include "engine/math/Types.h"
#include "engine/ui/Tween.h"

namespace eng {

class TweenColour : public Tween {
    ENG_COMP(TweenColour, Tween)
  public:
    Colour from{1.f};
    Colour to{1.f};

    static void reflect(Reflect<TweenColour>& r);

  protected:
    void apply(float e) override;
};

}  // namespace eng
