#pragma once
// The on-screen movement stick. A stand-in so far: the deflection the player's movement reads.
#include "engine/core/Comp.h"
#include "engine/math/Types.h"

namespace city {

class MyVexuJoyStick : public eng::Comp {
    ENG_COMP(MyVexuJoyStick, eng::Comp)
  public:
    eng::vec2 position{0.f};  ///< each axis -1..1

    static void reflect(eng::Reflect<MyVexuJoyStick>& r);
};

}  // namespace city
