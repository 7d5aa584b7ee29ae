/*
 * Describes a sphere by centre and radius; dims() takes the magnitude as setRadius() does, since
 * reflected data is written straight to the member.
 */
#include "engine/physics/SphereShape.h"

#include <cmath>

#include "engine/core/Fields.h"

namespace eng {

ENG_REGISTER(SphereShape)

void SphereShape::reflect(Reflect<SphereShape>& r) {
    r.field("radius", &SphereShape::radius_);
}

ShapeDims SphereShape::dims() const {
    ShapeDims d;
    d.kind = ShapeDims::Kind::Sphere;
    d.centre = centre_;
    d.radius = std::fabs(radius_);
    return d;
}

void SphereShape::setRadius(float r) {
    radius_ = std::fabs(r);
    geometryChanged();
}

}  // namespace eng
