/*
 * Drives a vehicle from the wheel's physics step: contacts set onTheFloor, and onStep then
 * rewrites the wheel body's velocity and pushes the nearest body above its parent. Without floor
 * contact only relativeVelocity is updated.
 */
#include "game/player/MyCarWheel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/math/Math.h"
#include "engine/physics/Body.h"

namespace city {

ENG_REGISTER(MyCarWheel)

void MyCarWheel::reflect(eng::Reflect<MyCarWheel>& r) {
    r.field("localForward", &MyCarWheel::localForward)
        .field("onTheFloor", &MyCarWheel::onTheFloor)
        .field("streeAngle", &MyCarWheel::streeAngle)
        .field("motor", &MyCarWheel::motor)
        .field("friction", &MyCarWheel::friction)
        .field("f", &MyCarWheel::f);
}

void MyCarWheel::onFrame() {
    if (eng::Node* lf = localForward.get()) lf->setLocalEuler(eng::vec3(0.f, streeAngle, 0.f));
}

void MyCarWheel::onStep() {
    eng::Body* own = node()->find<eng::Body>();
    if (!own) return;
    relativeVelocity = node()->vecToLocal(own->velocity());
    if (!onTheFloor) return;
    eng::Body* vehicle = node()->parent() ? node()->parent()->findAbove<eng::Body>() : nullptr;
    const bool forward = relativeVelocity.z > 0.f;
    // Uses the whole speed, sideways part included, and stops at 0 so the loss cannot reverse the
    // wheel: 10 with f 0.5 gives 9.5, 0.3 gives 0.
    speedVal = std::max(eng::length(own->velocity()) - f, 0.f);
    const eng::vec3 fwd = node()->fwd();
    own->setVelocity(fwd * (forward ? speedVal : -speedVal));
    if (!vehicle) return;
    const eng::vec3 at = node()->pos();
    vehicle->pushAt(fwd * (motor * std::cos(streeAngle * 0.017453292f)), at);
    if (std::fabs(streeAngle) > 0.1f) {
        const eng::Node* lf = localForward.get();
        const eng::vec3 side = lf ? lf->right() : node()->right();
        // Rolling forward with a positive angle pushes along side; reversing with the same angle
        // pushes the other way.
        const float sign = forward == (streeAngle > 0.f) ? 1.f : -1.f;
        vehicle->pushAt(side * (friction * speedVal * speedVal * sign), at);
    }
}

}  // namespace city
