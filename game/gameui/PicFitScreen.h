#pragma once
// Scales the pixel inset of the screen-space picture on its object from the 800 x 480 reference screen to
// the real one, once, when started.
#include "engine/core/Comp.h"

namespace city {

class PicFitScreen : public eng::Comp {
    ENG_COMP(PicFitScreen, eng::Comp)
  public:
    static void reflect(eng::Reflect<PicFitScreen>& r);
    void onStart() override;
};

}  // namespace city
