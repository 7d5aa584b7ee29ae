#pragma once
// Sphere collider: centre and radius; the radius scales by the largest component of the node's world scale.
#include "engine/physics/Shape.h"

namespace eng {

class SphereShape : public Shape {
    ENG_COMP(SphereShape, Shape)
  public:
    static void reflect(Reflect<SphereShape>& r);

    ShapeDims dims() const override;
    float radius() const { return radius_; }
    void setRadius(float r);

  private:
    float radius_ = 0.5f;
};

}  // namespace eng
