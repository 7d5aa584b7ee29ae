#pragma once
// Widens the hit box on its object by the real screen's aspect against the reference one, once, when
// created, so a touch area authored on 800 x 480 covers the same share of a wider screen.
#include "engine/core/Comp.h"

namespace city {

class VexuColliderFitScreen : public eng::Comp {
    ENG_COMP(VexuColliderFitScreen, eng::Comp)
  public:
    bool initFlag = false;

    static void reflect(eng::Reflect<VexuColliderFitScreen>& r);
    void onCreate() override;
};

}  // namespace city
