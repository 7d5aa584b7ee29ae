#pragma once
// Stretches a label's x scale from the reference screen's shape to the real one, once, when created.
#include "engine/core/Comp.h"

namespace city {

class VexuFitWord : public eng::Comp {
    ENG_COMP(VexuFitWord, eng::Comp)
  public:
    bool initFlag = false;

    static void reflect(eng::Reflect<VexuFitWord>& r);
    void onCreate() override;
};

}  // namespace city
