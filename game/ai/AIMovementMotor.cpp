#include "game/ai/AIMovementMotor.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/math/Math.h"
#include "engine/physics/Body.h"

namespace city {

ENG_REGISTER(AIMovementMotor)

void AIMovementMotor::reflect(eng::Reflect<AIMovementMotor>& r) {
    r.field("speed", &AIMovementMotor::speed).field("snappyness", &AIMovementMotor::snappyness);
}

void AIMovementMotor::onCreate() {
    m_rigidbody = node()->find<eng::Body>();
}

void AIMovementMotor::onStep() {
    eng::Body* b = m_rigidbody.get();
    if (!b) return;
    // The direction's length counts twice: a direction of length 0.5 gives a quarter of the speed.
    const eng::vec3 target = movementDirection * eng::length(movementDirection) * speed;
    if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z)) return;
    targetVelocity_ = target;
    deltaVelocity_ = target - b->velocity();
    if (b->usesGravity()) deltaVelocity_.y = 0.f;
    b->push(deltaVelocity_ * snappyness, eng::PushMode::Accel);
    b->setAngularVelocityRad(eng::vec3(0.f));
    // A knock (a car's push) can tip the body within a step and nothing turns a person about a level axis
    // again: lying on his side he would never walk on. He stands up at his heading, or, lying face up or
    // down, facing where his head lay.
    const eng::vec3 up = node()->up();
    if (up.y < kUpright) {
        eng::vec3 heading = node()->fwd();
        heading.y = 0.f;
        if (eng::sqrLength(heading) < 1e-4f) heading = eng::vec3(up.x, 0.f, up.z);
        if (eng::sqrLength(heading) > 1e-8f) node()->setFwd(eng::safeNormal(heading));
    }
}

}  // namespace city
