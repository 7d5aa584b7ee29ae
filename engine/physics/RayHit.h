#pragma once
// The answer of a ray test: a copyable value; a miss leaves it default.
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"

namespace eng {

class Shape;
class Body;

struct RayHit {
    vec3 point{0.f};
    vec3 normal{0.f};      ///< unit surface normal facing the ray's origin
    float distance = 0.f;  ///< from the origin along the ray
    Ref<Shape> shape;
    Ref<Node> node;  ///< the shape's node
    Ref<Body> body;  ///< the body owning the shape, or none
    int layer = -1;  ///< the shape's layer at the time of the test
};

}  // namespace eng
