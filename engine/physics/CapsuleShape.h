#pragma once
// Capsule collider: centre, radius, total height (caps included) and the axis it lies along (0 x, 1 y, 2 z).
#include "engine/physics/Shape.h"

namespace eng {

class CapsuleShape : public Shape {
    ENG_COMP(CapsuleShape, Shape)
  public:
    static void reflect(Reflect<CapsuleShape>& r);

    ShapeDims dims() const override;
    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }
    void setHeight(float h);
    int axis() const { return axis_; }
    /// 0, 1 or 2; anything else is refused (logged).
    void setAxis(int a);

  private:
    float radius_ = 0.5f;
    float height_ = 2.f;
    int axis_ = 1;
};

}  // namespace eng
