#include "game/ai/AICarMotor.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/math/Math.h"
#include "engine/physics/Body.h"
#include "game/ai/AIsystem_script.h"

namespace city {

ENG_REGISTER(AICarMotor)

void AICarMotor::reflect(eng::Reflect<AICarMotor>& r) {
    r.field("snappyness", &AICarMotor::snappyness);
}

void AICarMotor::onCreate() {
    m_rigidbody = node()->find<eng::Body>();
}

float AICarMotor::AngleAroundAxis(eng::vec3 a, eng::vec3 b, eng::vec3 axis) {
    return AIsystem_script::AngleAroundAxis(a, b, axis);
}

void AICarMotor::onStep() {
    eng::Body* body = m_rigidbody.get();
    if (!body) return;
    targetVelocity = movementDirection * speed;
    deltaVelocity = targetVelocity - body->velocity();
    if (body->usesGravity()) deltaVelocity.y = 0.f;
    body->push(deltaVelocity * snappyness, eng::PushMode::Accel);
    faceDir = movementDirection;
    if (eng::sqrLength(faceDir) < 1e-10f) {
        if (!body->kinematic()) body->setAngularVelocityRad(eng::vec3(0.f));
        return;
    }
    const eng::vec3 up(0.f, 1.f, 0.f);
    const float a = AngleAroundAxis(node()->fwd(), faceDir, up);
    // The yaw rate is replaced every step, inside a 1-degree dead band none at all (the band's edge allows
    // for the rounding of a direction given in floats).
    float rate = 0.f;
    if (a >= kDeadBand - kBandRounding)
        rate = std::abs(2.f * a) * time().fixedStep();
    else if (a <= -(kDeadBand - kBandRounding))
        rate = -std::abs(2.f * a) * time().fixedStep();
    body->setAngularVelocityRad(up * rate);
}

}  // namespace city
