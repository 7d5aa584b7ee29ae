#pragma once
// A trial that switches between two clips on each press of the primary pointer button.
#include <string>

#include "engine/core/Comp.h"
#include "engine/core/Ref.h"

namespace eng {
class ClipPlayer;
}

namespace city {

class testLeftRight : public eng::Comp {
    ENG_COMP(testLeftRight, eng::Comp)
  public:
    std::string left = "left", right = "right";
    eng::Ref<eng::ClipPlayer> anima;  ///< none: the one on this object

    static void reflect(eng::Reflect<testLeftRight>& r);
    void onStart() override;
    void onFrame() override;
};

}  // namespace city
