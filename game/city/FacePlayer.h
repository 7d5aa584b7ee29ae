#pragma once
// A sprite that turns about the vertical axis toward the main camera each frame.
#include "engine/core/Comp.h"

namespace city {

class FacePlayer : public eng::Comp {
    ENG_COMP(FacePlayer, eng::Comp)
  public:
    void onFrame() override;
};

}  // namespace city
