/*
 * Supplies a box's centre and full size to the collider base; dims() takes magnitudes again
 * because reflected data reaches size_ without passing through setSize().
 */
#include "engine/physics/BoxShape.h"

#include "engine/core/Fields.h"

namespace eng {

ENG_REGISTER(BoxShape)

void BoxShape::reflect(Reflect<BoxShape>& r) {
    r.field("size", &BoxShape::size_);
}

ShapeDims BoxShape::dims() const {
    ShapeDims d;
    d.kind = ShapeDims::Kind::Box;
    d.centre = centre_;
    d.size = glm::abs(size_);
    return d;
}

void BoxShape::setSize(vec3 s) {
    size_ = glm::abs(s);
    geometryChanged();
}

}  // namespace eng
