#pragma once
// The ground contact of a raycast wheel, as its ground-hit query hands it out.
#include "engine/core/Ref.h"
#include "engine/math/Types.h"

namespace eng {
class Shape;
}

namespace city {

struct WheelHitSource {
    eng::Ref<eng::Shape> Collider;
    eng::vec3 Point{0.f};
    eng::vec3 Normal{0.f};
    eng::vec3 ForwardDir{0.f};
    eng::vec3 SidewaysDir{0.f};
    eng::vec3 Force{0.f};
    float ForwardSlip = 0.f;
    float SidewaysSlip = 0.f;
};

}  // namespace city
