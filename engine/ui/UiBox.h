#pragma once
// The hit area of a control: a rectangle (centre and size in the node's local units). A touch goes to the
// top-most enabled box on an active node under it; an off box takes nothing.
#include "engine/core/Comp.h"
#include "engine/math/Types.h"
#include "engine/ui/UiTypes.h"

namespace eng {

class UiBox : public Comp {
    ENG_COMP(UiBox, Comp)
  public:
    vec2 centre() const { return centre_; }
    vec2 size() const { return size_; }
    void setCentre(vec2 c) { centre_ = c; }
    void setSize(vec2 s) { size_ = s; }
    /// The box in the node's local units.
    UiRect localRect() const { return UiRect{centre_ - size_ * 0.5f, centre_ + size_ * 0.5f}; }
    /// Sizes the box to the widget on the same node (its rectangle, pivot included); false without one.
    bool fitToWidget();
    /// The widget depth the box competes with: its node's widget, else the highest widget depth below.
    int hitDepth() const;

    static void reflect(Reflect<UiBox>& r);

  private:
    vec2 centre_{0.f};
    vec2 size_{100.f, 100.f};
};

}  // namespace eng
