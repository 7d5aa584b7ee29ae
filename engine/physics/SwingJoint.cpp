/*
 * Keeps a cone-twist joint registered with the physics world while the component is enabled, and
 * removes it on disable or destruction. The joint's settings are public fields, so writing one
 * notifies nobody; rebuild() reports the change. A null rec_ means not registered, which makes a
 * second removal harmless.
 */
#include "engine/physics/SwingJoint.h"

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/physics/Body.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/bullet/WorldImpl.h"

namespace eng {

ENG_REGISTER(SwingJoint)

void SwingJoint::reflect(Reflect<SwingJoint>& r) {
    r.field("connected", &SwingJoint::connected)
        .field("anchor", &SwingJoint::anchor)
        .field("axis", &SwingJoint::axis)
        .field("swingAxis", &SwingJoint::swingAxis)
        .field("lowTwist", &SwingJoint::lowTwist)
        .field("highTwist", &SwingJoint::highTwist)
        .field("swing1", &SwingJoint::swing1)
        .field("swing2", &SwingJoint::swing2);
}

SwingJoint::~SwingJoint() {
    if (rec_ && world_) world_->impl().removeJoint(*this);
}

void SwingJoint::onEnabled() {
    world_ = physics(engine());
    if (!world_) {
        // The key is the one colliders use, so an engine without physics logs this once for both.
        Log::once("physics:none", "physics: no physics world installed; colliders do nothing");
        return;
    }
    world_->impl().addJoint(*this);
}

void SwingJoint::onDisabled() {
    if (rec_ && world_) world_->impl().removeJoint(*this);
}

void SwingJoint::rebuild() {
    if (rec_ && world_) world_->impl().jointChanged(*this);
}

}  // namespace eng
