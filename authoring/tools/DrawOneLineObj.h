#pragma once
// A component with no fields and no behaviour.
#include "engine/core/Comp.h"

namespace city {

class DrawOneLineObj : public eng::Comp {
    ENG_COMP(DrawOneLineObj, eng::Comp)
  public:
    static void reflect(eng::Reflect<DrawOneLineObj>& r);
};

}  // namespace city
