#pragma once
// Groups the widgets below it for drawing: its depth orders the group, its alpha multiplies theirs and its
// clip rectangle (centre offset and size in local units) scissors them and limits their hit boxes.
#include "engine/core/Comp.h"
#include "engine/math/Types.h"
#include "engine/ui/UiTypes.h"

namespace eng {

class ClipPanel : public Comp {
    ENG_COMP(ClipPanel, Comp)
  public:
    static constexpr int kDefaultDepth = 0;

    int depth() const { return depth_; }
    void setDepth(int d) { depth_ = d; }
    float alpha() const { return alpha_; }
    void setAlpha(float a) { alpha_ = a; }

    /// Clipping is on while the clip size is positive on both axes.
    bool clips() const { return clipSize_.x > 0.f && clipSize_.y > 0.f; }
    vec2 clipCentre() const { return clipCentre_; }
    vec2 clipSize() const { return clipSize_; }
    void setClipRect(vec2 centre, vec2 size);
    /// The clip rectangle in the node's local units.
    UiRect localClipRect() const;

    /// Asks for a redraw. The draw list is rebuilt every frame, so this only counts the request.
    void refresh() { ++refreshes_; }
    int refreshCount() const { return refreshes_; }

    static void reflect(Reflect<ClipPanel>& r);

  private:
    int depth_ = kDefaultDepth;
    float alpha_ = 1.f;
    vec2 clipCentre_{0.f};
    vec2 clipSize_{0.f};
    int refreshes_ = 0;
};

}  // namespace eng
