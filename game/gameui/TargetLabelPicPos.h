#pragma once
// Turns an edge-pinned target label's arrow toward its edge, keeping the label's text upright.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"

namespace city {

class TargetLabelPicPos : public eng::Comp {
    ENG_COMP(TargetLabelPicPos, eng::Comp)
  public:
    eng::Ref<eng::Node> label;  ///< the text, a child counter-rotated to stay upright

    /// The arrow's and the label's rotations (degrees about the view axis) for a pinned position.
    static void RotationsFor(float x, float y, float& own, float& text);

    static void reflect(eng::Reflect<TargetLabelPicPos>& r);
    void onFrame() override;
};

}  // namespace city
