#include "game/player/UprightStabiliser.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/math/Math.h"
#include "engine/physics/Body.h"
#include "game/player/VechicleController.h"

namespace city {

ENG_REGISTER(UprightStabiliser)

void UprightStabiliser::reflect(eng::Reflect<UprightStabiliser>& r) {
    r.field("rollStiffness", &UprightStabiliser::rollStiffness)
        .field("pitchStiffness", &UprightStabiliser::pitchStiffness)
        .field("damping", &UprightStabiliser::damping);
}

void UprightStabiliser::onStep() {
    const VechicleController* v = node()->find<VechicleController>();
    eng::Body* rb = node()->find<eng::Body>();
    if (!v || !v->enableFlag || !rb) return;
    const eng::vec3 fwd = node()->fwd(), right = node()->right(), up = node()->up();
    // The axis turning up onto the world's up (its length the sine of the tilt), split along forward and
    // right so the two tilts get their own stiffness.
    const eng::vec3 toUpright = eng::cross(up, eng::vec3(0.f, 1.f, 0.f));
    const eng::vec3 w = rb->angularVelocityRad();
    auto about = [&](eng::vec3 axis, float stiffness) {
        const float tilt = std::asin(eng::clamp(eng::dot(toUpright, axis), -1.f, 1.f));
        return axis * (tilt * stiffness - eng::dot(w, axis) * damping);
    };
    rb->torque(about(fwd, rollStiffness) + about(right, pitchStiffness), eng::PushMode::Accel);
}

}  // namespace city
