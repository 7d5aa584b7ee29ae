#pragma once
// The inch-sized stick's sizing rule: a size factor by the screen's diagonal. The stick itself (drawn with
// the legacy screen textures) is referred to by nothing in the game.
#include <vector>

#include "engine/core/Comp.h"
#include "engine/math/Types.h"

namespace city {

class MyJoyStick : public eng::Comp {
    ENG_COMP(MyJoyStick, eng::Comp)
  public:
    eng::vec2 position{0.f};
    eng::vec2 centerInch{0.5f, 0.5f};
    float joyBtSizeInch = 0.15f;
    float radiusInch = 0.25f;
    std::vector<float> inchSizeList{4.f, 4.4f, 5.f};
    std::vector<float> factorList{0.7f, 0.8f, 0.9f};
    int fingerId = -1;

    /// The factor of the first size class whose bound exceeds inch; 1 past the last.
    float getFactorByInch(float inch) const;
    int getFingerId() const { return fingerId; }

    static void reflect(eng::Reflect<MyJoyStick>& r);
    void onDisabled() override;
};

}  // namespace city
