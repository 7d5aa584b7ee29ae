#pragma once
// Places its object at a fraction of the UI space (origin bottom-left) when it starts.
#include "engine/core/Comp.h"
#include "engine/math/Types.h"

namespace city {

class MyVexuFitPos : public eng::Comp {
    ENG_COMP(MyVexuFitPos, eng::Comp)
  public:
    eng::vec2 pos{0.f};  ///< fractions of the screen

    static void reflect(eng::Reflect<MyVexuFitPos>& r);
    void onStart() override;
};

}  // namespace city
