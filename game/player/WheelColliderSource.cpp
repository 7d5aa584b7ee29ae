/*
 * Simulates one wheel per physics step, passing results between its parts through member fields.
 * onStep finds the ground, then poses and spins the wheel, and only on the ground goes on to the
 * slips and the force on the body. The order matters: the spin update reads an earlier step's
 * slip, the slips read the fresh spin, and the damper compares this step's compression with the
 * previous one. Tyre friction stays zero until Init has built the curves; the suspension works
 * without them.
 */
#include "game/player/WheelColliderSource.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/edit/LineSink.h"
#include "engine/math/Math.h"
#include "engine/physics/Body.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereShape.h"

namespace city {

namespace {
constexpr float kPi = 3.14159265358979f;
}

ENG_REGISTER(WheelColliderSource)

void WheelColliderSource::reflect(eng::Reflect<WheelColliderSource>& r) {
    // In the editor it only draws its outline.
    r.editMode()
        .field("m_dummyWheel", &WheelColliderSource::m_dummyWheel)
        .field("m_rigidbody", &WheelColliderSource::m_rigidbody)
        .field("m_collider", &WheelColliderSource::m_collider)
        .field("m_wheelRadius", &WheelColliderSource::m_wheelRadius)
        .field("m_wheelMass", &WheelColliderSource::m_wheelMass)
        .field("m_suspensionDistance", &WheelColliderSource::m_suspensionDistance)
        .field("m_suspensionSpring", &WheelColliderSource::m_suspensionSpring)
        .field("useRay", &WheelColliderSource::useRay)
        .field("sidewaysFriction", &WheelColliderSource::sidewaysFriction)
        .field("forwardFriction", &WheelColliderSource::forwardFriction)
        .field("layer", &WheelColliderSource::layer);
}

void WheelColliderSource::onCreate() {
    if (world().editMode()) return;  // the edited file keeps its mount where it was authored
    setCenter(eng::vec3(0.f));
    // Goes through the setter so that a mass written straight into the reflected field gets the
    // lower bound too.
    setMass(m_wheelMass);
    m_suspensionCompression = 0.f;
}

void WheelColliderSource::onStart() {
    if (world().editMode() || m_rigidbody) return;
    // The search starts at the parent, so a body on the wheel's own node is not considered, and
    // the nearest ancestor with one wins.
    for (eng::Node* n = node()->parent(); n; n = n->parent())
        if (eng::Body* b = n->find<eng::Body>()) {
            m_rigidbody = b;
            return;
        }
    if (!noBodyLogged_) {
        noBodyLogged_ = true;
        eng::Log::error(kNoBodyMessage);
    }
}

void WheelColliderSource::onFrame() {
    if (!world().editMode()) return;
    eng::LineSink* sink = engine().get<eng::LineSink>();
    if (!sink) return;
    const eng::Colour green(0.f, 1.f, 0.f, 1.f);
    const eng::vec3 centre = node()->toWorld(m_center), up = node()->up(), fwd = node()->fwd();
    auto at = [&](float a) { return centre + (up * std::cos(a) + fwd * std::sin(a)) * m_wheelRadius; };
    constexpr float kStep = 0.01f;
    // The last segment's end is clamped to 2π, so the circle closes without overshooting.
    for (float a = 0.f; a < 2.f * kPi; a += kStep)
        sink->add(at(a), at(std::min(a + kStep, 2.f * kPi)), green);
}

void WheelColliderSource::Init(int forwardF, int sidewaysF) {
    m_forwardFriction = std::make_unique<WheelFrictionCurveSource>(forwardF, forwardF - 1000);
    m_sidewaysFriction = std::make_unique<WheelFrictionCurveSource>(sidewaysF, sidewaysF - 2000);
}

void WheelColliderSource::setCenter(eng::vec3 c) {
    m_center = c;
    // Adding the two local positions assumes that wheel and mount share a parent space, as
    // UpdateWheel does when it places the wheel from the mount.
    if (eng::Node* mount = m_dummyWheel.get()) {
        mount->setLocalPos(node()->localPos() + c);
        m_prevPosition = mount->localPos();
    }
}

void WheelColliderSource::setWheelRadius(float r) {
    m_wheelRadius = r;
    if (eng::SphereShape* s = m_collider.get()) s->setCentre(eng::vec3(0.f, r, 0.f));
}

void WheelColliderSource::setMass(float m) {
    // UpdateWheel divides by the mass, so it must stay above zero.
    m_wheelMass = std::max(m, 0.0001f);
}

eng::vec3 WheelColliderSource::DownDirection(eng::vec3 up) {
    // The zero result makes UpdateSuspension cast no ray, which leaves the wheel airborne.
    if (eng::length(up) <= 0.00001f) return eng::vec3(0.f);
    return eng::safeNormal(-up, 0.f);
}

float WheelColliderSource::ComputeDistance(const eng::Node& wheelPos, const eng::Node& floorPos) {
    const float h = floorPos.toLocal(wheelPos.pos()).y;
    const eng::vec3 a = wheelPos.up();
    const eng::vec3 b = floorPos.up();
    const float lens = eng::length(a) * eng::length(b);
    float theta = 0.f;
    // Rounding can push the cosine just past 1, where acos gives NaN, hence the clamp. A
    // zero-length axis keeps theta at 0, so the height comes back undivided; at 60 degrees of tilt
    // a height of 1 becomes 1 / 0.5 = 2.
    if (lens >= 1e-15f) theta = std::acos(eng::clamp(eng::dot(a, b) / lens, -1.f, 1.f));
    return h / std::cos(theta);
}

bool WheelColliderSource::GetGroundHit(WheelHitSource& wheelHit) const {
    // Cleared first because the members read below keep the last grounded step's values while the
    // wheel is airborne.
    wheelHit = WheelHitSource{};
    if (m_isGrounded) {
        wheelHit.Collider = m_raycastHit.shape;
        wheelHit.Point = m_raycastHit.point;
        wheelHit.Normal = m_raycastHit.normal;
        if (const eng::Node* mount = m_dummyWheel.get()) {
            wheelHit.ForwardDir = mount->fwd();
            wheelHit.SidewaysDir = mount->right();
        }
        wheelHit.Force = m_totalForce;
        wheelHit.ForwardSlip = m_forwardSlip;
        wheelHit.SidewaysSlip = m_sidewaysSlip;
    }
    return m_isGrounded;
}

void WheelColliderSource::onStep() {
    const float h = time().dt();
    if (!m_dummyWheel) return;
    UpdateSuspension(h);
    UpdateWheel(h);
    if (!m_isGrounded) return;
    CalculateSlips(h);
    CalculateForcesFromSlips(h);
    // Without a body the wheel still turns but pushes nothing (the error was logged at start).
    if (eng::Body* b = m_rigidbody.get()) b->pushAt(m_totalForce, node()->pos());
}

void WheelColliderSource::UpdateSuspension(float h) {
    (void)h;
    eng::Node* mount = m_dummyWheel.get();
    if (!mount) return;
    // With radius 0.3 and travel 0.2 the reach is 0.5: ground 0.4 away gives a compression of 0.1.
    const float reach = m_wheelRadius + m_suspensionDistance;
    const eng::vec3 origin = mount->pos();
    float g;
    if (useRay) {
        const eng::vec3 up = mount->up();
        const eng::vec3 d = DownDirection(up);
        eng::PhysicsWorld* world = eng::physics(engine());
        bool hit = false;
        if (world && eng::length(d) > 0.f) {
            hit = world->castRay(origin, d, reach, layer, false, &m_raycastHit);
            // Ground that has risen above the mount (a ramp's edge) is found from half a unit higher.
            if (!hit) hit = world->castRay(origin + 0.5f * up, d, reach, layer, false, &m_raycastHit);
        }
        if (!hit) {
            m_suspensionCompression = 0.f;
            m_isGrounded = false;
            return;
        }
        g = eng::distance(origin, m_raycastHit.point);
    } else {
        distance = origin.y;
        if (distance >= reach) {
            m_suspensionCompression = 0.f;
            m_isGrounded = false;
            return;
        }
        g = distance;
    }
    // A landing wheel's first slip sees no motion.
    if (!m_isGrounded) m_prevPosition = origin;
    m_isGrounded = true;
    // Saved for the damper before it is overwritten. Being airborne zeroed it, so on landing the
    // whole compression counts as this step's change.
    m_suspensionCompressionPrev = m_suspensionCompression;
    m_suspensionCompression = reach - g;
}

void WheelColliderSource::UpdateWheel(float h) {
    eng::Node* mount = m_dummyWheel.get();
    if (!mount) return;
    // Steering turns the mount, so the slips and forces computed later follow the steered axes.
    mount->setLocalEuler(eng::vec3(0.f, m_wheelSteerAngle, 0.f));
    // Only the angle's advance is capped, not the stored speed: 1000 degrees per second over 0.02
    // s rolls 14.4 degrees, not 20. Reverse spin passes uncapped.
    m_wheelRotationAngle += std::min(m_wheelAngularVelocity, kMaxRollSpeed) * h;
    // Compression exceeds the travel once the ground is within a radius of the mount; the cap then
    // holds the wheel level with the mount.
    curSuspensionDis = m_suspensionDistance - std::min(m_suspensionCompression, m_suspensionDistance);
    node()->setLocalPose(mount->localPos() - eng::vec3(0.f, curSuspensionDis, 0.f),
                         eng::fromEuler(eng::vec3(m_wheelRotationAngle, m_wheelSteerAngle, 0.f)));
    if (m_isGrounded && m_wheelMotorTorque == 0.f && m_forwardFriction) {
        // A freely rolling wheel is pulled toward the ground speed by last step's slip.
        const float s = m_forwardSlip;
        const float f = m_forwardFriction->Evaluate(s);
        // The negative divisor slows a wheel that outruns the ground and speeds up one that lags.
        // Friction 6000 at radius 0.3, mass 20 and a 0.02 s step takes off about 3.2 degrees per
        // second.
        m_wheelAngularVelocity += eng::sign(s) * f / (-2.f * kPi * m_wheelRadius) / m_wheelMass * h;
    }
    m_wheelAngularVelocity += m_wheelMotorTorque / m_wheelRadius / m_wheelMass * h;
    // Must not be negative, or the subtraction below would add spin. With a spin of 50 and a brake
    // step of 80 the wheel ends at exactly 0.
    const float b = m_wheelBrakeTorque * m_wheelRadius / m_wheelMass * h;
    // The brake never reverses the spin.
    m_wheelAngularVelocity -=
        eng::sign(m_wheelAngularVelocity) * std::min(std::fabs(m_wheelAngularVelocity), b);
}

void WheelColliderSource::CalculateSlips(float h) {
    const eng::Node* mount = m_dummyWheel.get();
    if (!mount) return;
    const eng::vec3 pos = mount->pos();
    // The speed comes from the mount's own movement over the step, not from the body, so h must be
    // above zero.
    const eng::vec3 v = (pos - m_prevPosition) / h;
    m_prevPosition = pos;
    // Radius 0.3 at 600 degrees per second is a surface speed of about 3.14, so over ground
    // passing at 2 the slip is 1.14. A locked wheel moving forward has a negative slip.
    m_forwardSlip = m_wheelRadius * m_wheelAngularVelocity * kPi / 180.f - eng::dot(v, mount->fwd());
    m_sidewaysSlip = eng::dot(v, mount->right());
}

void WheelColliderSource::CalculateForcesFromSlips(float h) {
    const eng::Node* mount = m_dummyWheel.get();
    if (!mount) return;
    const eng::vec3 f = mount->fwd();
    const eng::vec3 r = mount->right();
    const eng::vec3 u = mount->up();
    const float fwd = m_forwardFriction ? m_forwardFriction->Evaluate(m_forwardSlip) : 0.f;
    const float side = m_sidewaysFriction ? m_sidewaysFriction->Evaluate(m_sidewaysSlip) : 0.f;
    const JointSpringSource& s = m_suspensionSpring;
    // Forward force follows its slip's sign, sideways force opposes it. At target 0, a spring of
    // 15000 compressed by 0.1 pushes 1500 up, and a rise from 0.08 to 0.1 in 0.02 s adds 1500 from
    // a damper of 1500. An extending suspension makes the damper term negative, so the sum can
    // pull the body down.
    m_totalForce = f * eng::sign(m_forwardSlip) * fwd - r * eng::sign(m_sidewaysSlip) * side * 1.1f +
                   u * s.m_spring * (m_suspensionCompression - m_suspensionDistance * s.m_targetPosition) +
                   u * s.m_damper * (m_suspensionCompression - m_suspensionCompressionPrev) / h;
}

}  // namespace city
