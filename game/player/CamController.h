#pragma once
// An empty camera component some scenes carry; it does nothing.
#include "engine/core/Comp.h"

namespace city {

class CamController : public eng::Comp {
    ENG_COMP(CamController, eng::Comp)
  public:
    static void reflect(eng::Reflect<CamController>& r);
};

}  // namespace city
