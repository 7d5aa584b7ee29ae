#pragma once
// Box collider: centre and full size in the node's frame, scaled by the node's world scale.
#include "engine/physics/Shape.h"

namespace eng {

class BoxShape : public Shape {
    ENG_COMP(BoxShape, Shape)
  public:
    static void reflect(Reflect<BoxShape>& r);

    ShapeDims dims() const override;
    vec3 size() const { return size_; }
    /// Negative components read as their magnitude.
    void setSize(vec3 s);

  private:
    vec3 size_{1.f};
};

}  // namespace eng
