/*
 * Describes a capsule by centre, radius, total height and axis. The setters normalise or refuse
 * their input and then report the change, while dims() repeats the checks because reflection binds
 * the members directly.
 */
#include "engine/physics/CapsuleShape.h"

#include <cmath>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace eng {

ENG_REGISTER(CapsuleShape)

void CapsuleShape::reflect(Reflect<CapsuleShape>& r) {
    r.field("radius", &CapsuleShape::radius_)
        .field("height", &CapsuleShape::height_)
        .field("axis", &CapsuleShape::axis_);
}

ShapeDims CapsuleShape::dims() const {
    ShapeDims d;
    d.kind = ShapeDims::Kind::Capsule;
    d.centre = centre_;
    d.radius = std::fabs(radius_);
    d.height = std::fabs(height_);
    d.axis = axis_ >= 0 && axis_ <= 2 ? axis_ : 1;  // a bad authored axis reads as y
    return d;
}

void CapsuleShape::setRadius(float r) {
    radius_ = std::fabs(r);
    geometryChanged();
}

void CapsuleShape::setHeight(float h) {
    height_ = std::fabs(h);
    geometryChanged();
}

void CapsuleShape::setAxis(int a) {
    // Refusal comes before any write, so the old axis stays in force and no rebuild is requested.
    if (a < 0 || a > 2) {
        Log::error("physics: capsule axis must be 0, 1 or 2, not " + std::to_string(a));
        return;
    }
    axis_ = a;
    geometryChanged();
}

}  // namespace eng
