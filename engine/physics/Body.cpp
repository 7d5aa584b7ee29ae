/*
 * Holds a rigid body's settings, stored velocities and collected pushes, and passes them to the
 * physics world while the body has a record there. Where rec_ and world_ are both set the
 * simulation answers; otherwise vel_, angVel_ and com_ stand in, so the getters and setters work
 * at any time. onEnabled looks up the world and adds the body, and onDisabled or the destructor
 * removes it. Continuous pushes gather in accumulators, while impulses and velocity changes are
 * handed on within the call.
 */
#include "engine/physics/Body.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/math/Math.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/bullet/WorldImpl.h"

namespace eng {
namespace {
bool finite(vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A NaN from game code would poison the simulation for good; such a value is dropped.
bool accept(vec3 v, const char* what) {
    if (finite(v)) return true;
    // The key contains what, so each kind of bad value has its own message.
    Log::once(std::string("physics:nan:") + what, std::string("physics: non-finite ") + what + " ignored");
    return false;
}
}  // namespace

ENG_REGISTER(Body)

void Body::reflect(Reflect<Body>& r) {
    r.field("mass", &Body::mass_)
        .field("drag", &Body::drag_)
        .field("angularDrag", &Body::angularDrag_)
        .field("useGravity", &Body::useGravity_)
        .field("kinematic", &Body::kinematic_)
        .field("fast", &Body::fast_)
        .field("maxAngularSpeedRad", &Body::maxAngularSpeed_);
}

Body::~Body() {
    if (rec_ && world_) world_->impl().removeBody(*this);
}

void Body::onEnabled() {
    world_ = physics(engine());
    if (!world_) {
        Log::once("physics:none", "physics: no physics world installed; colliders do nothing");
        return;
    }
    // Authored values go through the same checks as the setters.
    mass_ = std::isnan(mass_) || mass_ < kMinMass ? kMinMass : mass_;
    // Added only after the mass is clamped, so an authored mass of 0 enters the world as kMinMass.
    world_->impl().addBody(*this);
}

void Body::onDisabled() {
    if (rec_ && world_) world_->impl().removeBody(*this);
}

void Body::settingsChanged() {
    if (rec_ && world_) world_->impl().bodySettingsChanged(*this);
}

void Body::setMass(float m) {
    // NaN needs its own test because NaN < kMinMass is false and would let it through.
    mass_ = std::isnan(m) || m < kMinMass ? kMinMass : m;
    settingsChanged();
}

void Body::setKinematic(bool on) {
    if (kinematic_ == on) return;
    // Keep the velocity it had as a dynamic body; back to dynamic it starts from the stored one.
    if (on) {
        // Both readings must come before the flag changes and the world is told, while they still
        // describe the dynamic body.
        vel_ = velocity();
        angVel_ = angularVelocityRad();
    }
    kinematic_ = on;
    settingsChanged();
}

void Body::setGravity(bool on) {
    useGravity_ = on;
    settingsChanged();
    // A resting body may be asleep, and would not react to the new gravity setting until woken.
    wake();
}

void Body::setDrag(float d) {
    drag_ = std::isnan(d) || d < 0.f ? 0.f : d;
    settingsChanged();
}

void Body::setAngularDrag(float d) {
    angularDrag_ = std::isnan(d) || d < 0.f ? 0.f : d;
    settingsChanged();
}

void Body::setMaxAngularSpeedRad(float w) {
    // A limit of 0 is valid and makes setAngularVelocityRad scale any spin down to nothing.
    maxAngularSpeed_ = std::isnan(w) || w < 0.f ? 0.f : w;
}

void Body::setFast(bool on) {
    fast_ = on;
    settingsChanged();
}

vec3 Body::velocity() const {
    return rec_ && world_ ? world_->impl().velocity(*this) : vel_;
}

void Body::setVelocity(vec3 v) {
    if (!accept(v, "velocity")) return;
    if (rec_ && world_)
        world_->impl().setVelocity(*this, v);
    else
        vel_ = v;
}

vec3 Body::angularVelocityRad() const {
    return rec_ && world_ ? world_->impl().angularVelocity(*this) : angVel_;
}

void Body::setAngularVelocityRad(vec3 w) {
    if (!accept(w, "angular velocity")) return;
    const float len = length(w);
    // Scaling the whole vector keeps the spin axis: (0, 14, 0) with a limit of 7 becomes (0, 7,
    // 0).
    if (len > maxAngularSpeed_ && len > 0.f) w *= maxAngularSpeed_ / len;
    if (rec_ && world_)
        world_->impl().setAngularVelocity(*this, w);
    else
        angVel_ = w;
}

vec3 Body::velocityAt(vec3 worldPoint) const {
    // A spin of (0, 2, 0) at an offset of (0, 0, 3) adds (6, 0, 0) to the linear velocity.
    return velocity() + cross(angularVelocityRad(), worldPoint - worldCentreOfMass());
}

vec3 Body::centreOfMass() const {
    if (comSet_) return com_;
    return rec_ && world_ ? world_->impl().localCom(*this) : com_;
}

void Body::setCentreOfMass(vec3 local) {
    if (!accept(local, "centre of mass")) return;
    com_ = local;
    comSet_ = true;
    if (rec_ && world_) world_->impl().bodyComChanged(*this);
}

void Body::resetCentreOfMass() {
    comSet_ = false;
    // com_ is also the fallback outside the simulation, so clearing it makes that fallback the
    // node's origin.
    com_ = vec3(0.f);
    if (rec_ && world_) world_->impl().bodyComChanged(*this);
}

vec3 Body::worldCentreOfMass() const {
    if (rec_ && world_) return world_->impl().worldCom(*this);
    return node()->toWorld(com_);
}

void Body::push(vec3 v, PushMode mode) {
    if (kinematic_ || !accept(v, "push")) return;
    switch (mode) {
        case PushMode::Force:
            forceAcc_ += v;
            break;
        case PushMode::Accel:
            accelAcc_ += v;
            break;
        case PushMode::Impulse:
            if (world_) world_->impl().impulse(*this, v, nullptr);
            break;
        case PushMode::DeltaV:
            // Multiplying by mass turns the velocity change into an impulse: 3 at mass 2 becomes
            // 6, which divided by the mass is 3 again.
            if (world_) world_->impl().impulse(*this, v * mass_, nullptr);
            break;
    }
    wake();
}

void Body::pushAt(vec3 v, vec3 worldPoint, PushMode mode) {
    if (kinematic_ || !accept(v, "push") || !accept(worldPoint, "push point")) return;
    const vec3 r = worldPoint - worldCentreOfMass();
    switch (mode) {
        case PushMode::Force:
            forceAcc_ += v;
            torqueAcc_ += cross(r, v);
            break;
        case PushMode::Accel:
            accelAcc_ += v;
            // Torque needs a force, so the acceleration is multiplied by mass here, while
            // accelAcc_ keeps it as given.
            torqueAcc_ += cross(r, v * mass_);
            break;
        case PushMode::Impulse:
            if (world_) world_->impl().impulse(*this, v, &worldPoint);
            break;
        case PushMode::DeltaV:
            if (world_) world_->impl().impulse(*this, v * mass_, &worldPoint);
            break;
    }
    wake();
}

void Body::pushLocal(vec3 v, PushMode mode) {
    push(node()->dirToWorld(v), mode);
}

void Body::torque(vec3 t, PushMode mode) {
    if (kinematic_ || !accept(t, "torque")) return;
    switch (mode) {
        case PushMode::Force:
            torqueAcc_ += t;
            break;
        case PushMode::Accel:
            angAccelAcc_ += t;
            break;
        case PushMode::Impulse:
            if (world_) world_->impl().angularImpulse(*this, t);
            break;
        case PushMode::DeltaV:
            // Going through the setter applies the angular speed limit, and also works on the
            // stored spin without a world.
            setAngularVelocityRad(angularVelocityRad() + t);
            break;
    }
    wake();
}

void Body::teleport(vec3 pos) {
    // Only the node is written, as its pose is authoritative; the velocities are left alone.
    node()->setPos(pos);
    wake();
}

void Body::teleport(vec3 pos, quat rot) {
    node()->setPose(pos, rot);
    wake();
}

bool Body::simulated() const {
    return rec_ && world_ && world_->impl().simulated(*this);
}

bool Body::sleeping() const {
    return rec_ && world_ && world_->impl().sleeping(*this);
}

void Body::wake() {
    // Does nothing without a record, which lets the push methods call it unconditionally.
    if (rec_ && world_) world_->impl().wake(*this);
}

}  // namespace eng
