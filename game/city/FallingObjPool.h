#pragma once
// The pick-ups the dead drop. A stand-in so far: the clear that free roam calls.
#include "engine/core/Comp.h"

namespace city {

class FallingObjPool : public eng::Comp {
    ENG_COMP(FallingObjPool, eng::Comp)
  public:
    static inline eng::Ref<FallingObjPool> instance;

    /// Takes back every pick-up lying in the city.
    void ClearFallingObj();

    void onCreate() override;
    void onDestroyed() override;
};

}  // namespace city
