#pragma once
// Base of everything drawn in a UI tree. Position, z rotation and scale come from the node; the widget adds
// an integer size, a pivot, a draw depth and a colour whose alpha cascades to the widgets below it.
// Disabling the component switches drawing only.
#include <cstdint>

#include "engine/core/Comp.h"
#include "engine/math/Types.h"
#include "engine/ui/UiTypes.h"

namespace eng {

class UiFill;

class Widget : public Comp {
    ENG_COMP(Widget, Comp)
  public:
    static constexpr int kMinSize = 2;
    static constexpr int kDefaultWidth = 100;
    static constexpr int kDefaultHeight = 100;
    static constexpr int kDefaultDepth = 0;

    int width() const { return width_; }
    int height() const { return height_; }
    /// Sizes below 2 read as 2.
    void setWidth(int w);
    void setHeight(int h);
    void setSize(int w, int h);
    Pivot pivot() const { return pivot_; }
    void setPivot(Pivot p);
    int depth() const { return depth_; }
    void setDepth(int d) { depth_ = d; }
    Colour colour() const { return colour_; }
    void setColour(Colour c) { colour_ = c; }
    float alpha() const { return colour_.a; }
    void setAlpha(float a) { colour_.a = a; }

    /// The widget's rectangle in its node's local units, placed by the pivot.
    UiRect localRect() const;
    /// Own alpha times every ancestor widget's and panel's.
    float cascadedAlpha() const;
    /// Bumped by every change that alters the widget's shape (size, pivot, content).
    uint32_t shapeVersion() const { return shapeVersion_; }

    /// Writes this widget's quads; the plain widget draws nothing.
    virtual void fill(UiFill&) {}

    static void reflect(Reflect<Widget>& r);

  protected:
    void markShape() { ++shapeVersion_; }
    /// Called after the size or pivot changed.
    virtual void onShapeChanged() {}

    int width_ = kDefaultWidth;
    int height_ = kDefaultHeight;
    Pivot pivot_ = Pivot::Centre;
    int depth_ = kDefaultDepth;
    Colour colour_{1.f};
    uint32_t shapeVersion_ = 0;
};

}  // namespace eng
