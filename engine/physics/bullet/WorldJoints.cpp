// Swing joints on Bullet's cone-twist constraint.
#include "engine/physics/bullet/WorldImpl.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/math/Math.h"
#include "engine/physics/bullet/BulletUtil.h"

namespace eng::physics_detail {

// --- joints ------------------------------------------------------------------------------------------------

void WorldImpl::addJoint(SwingJoint& j) {
    // A joint that already has a record keeps it, so a second call neither duplicates the record
    // nor uses up an id. No constraint exists yet; syncJoint decides when to build one.
    if (j.rec_) return;
    auto rec = std::make_unique<JointRec>();
    rec->world = this;
    rec->joint = &j;
    rec->id = nextId_++;
    j.rec_ = rec.get();
    joints_.push_back(std::move(rec));
}

void WorldImpl::removeJoint(SwingJoint& j) {
    JointRec* r = j.rec_;
    if (!r) return;
    // The constraint must leave the Bullet world while the record that owns it still exists;
    // erasing the record first would leave the world holding a dangling pointer.
    removeJointFromWorld(r);
    j.rec_ = nullptr;
    auto it = std::find_if(joints_.begin(), joints_.end(), [r](const auto& p) { return p.get() == r; });
    if (it != joints_.end()) joints_.erase(it);
}

void WorldImpl::jointChanged(SwingJoint& j) {
    if (!j.rec_) return;
    j.rec_->dirty = true;
    // The next build takes the rest pose again, from wherever the bodies are at that moment.
    j.rec_->framesTaken = false;
}

void WorldImpl::removeJointFromWorld(JointRec* j) {
    if (j->inWorld) world_->removeConstraint(j->c.get());
    j->inWorld = false;
    j->c.reset();
}

void WorldImpl::syncJoint(JointRec* j) {
    const SwingJoint& J = *j->joint;
    BodyRec* a = nullptr;
    for (int i = 0; i < J.node()->compCount() && !a; ++i)
        if (auto* b = dynamic_cast<Body*>(J.node()->comp(i)); b && b->rec_) a = b->rec_;
    Body* cb = J.connected.get();
    BodyRec* b = cb ? cb->rec_ : nullptr;
    // A joint between two bodies that cannot move does nothing; it waits until one of them is dynamic.
    const bool want = a && a->inWorld && (!cb || (b && b->inWorld && b != a)) &&
                      (a->dynamicInWorld || (b && b->dynamicInWorld));
    // An unchanged joint stops here, so repeated calls do not throw away a working constraint and
    // build it anew.
    if (!j->dirty && a == j->a && b == j->b && want == j->inWorld) return;
    removeJointFromWorld(j);
    j->a = a;
    j->b = b;
    j->dirty = false;
    if (want) buildJoint(j);
}

void WorldImpl::buildJoint(JointRec* j) {
    const SwingJoint& J = *j->joint;
    BodyRec* a = j->a;
    BodyRec* b = j->b;
    if (!j->framesTaken) {
        // The rest pose is the pose the bodies have when the joint is first built.
        vec3 x = safeNormal(J.axis);
        if (x == vec3(0.f)) x = vec3(1.f, 0.f, 0.f);
        // Taking out the part of the swing axis that lies along x makes y perpendicular to x: for
        // x = (1,0,0) and a swing axis of (1,1,0), (0,1,0) remains. A zero or parallel swing axis
        // leaves nothing, and a substitute is chosen below.
        vec3 y = safeNormal(J.swingAxis - x * dot(J.swingAxis, x));
        if (y == vec3(0.f))
            y = safeNormal(std::fabs(x.y) < 0.9f ? cross(vec3(0, 1, 0), x) : cross(vec3(1, 0, 0), x));
        const vec3 z = cross(x, y);
        btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
        const float mid = 0.5f * (J.lowTwist + J.highTwist) * kDeg2Rad;
        basis = basis * btMatrix3x3(btQuaternion(btVector3(1, 0, 0), mid));
        const vec3 anchor = J.anchor * glm::abs(a->node->worldScale());
        j->frameA = btTransform(basis, toBt(anchor));
        // Both frames come from this one world frame, so they coincide when the joint is first
        // built and it starts without any error to correct.
        const btTransform world = nodeTransform(a->node) * j->frameA;
        j->frameB = b ? nodeTransform(b->node).inverse() * world : world;
        j->framesTaken = true;
    }
    btTransform fa = j->frameA;
    // Bullet places a rigid body's origin at its centre of mass, while the stored frames are
    // relative to the nodes. Only the copies are shifted, so a rebuild after the centre of mass
    // moves can use the same stored frames.
    fa.setOrigin(fa.getOrigin() - toBt(a->com));
    btTransform fb = j->frameB;
    if (b) fb.setOrigin(fb.getOrigin() - toBt(b->com));
    if (b)
        j->c = std::make_unique<btConeTwistConstraint>(*a->rb, *b->rb, fa, fb);
    else
        j->c = std::make_unique<btConeTwistConstraint>(*a->rb, btTypedConstraint::getFixedBody(), fa, fb);
    // Bullet's span 1 turns about the frame's z (our swing2), span 2 about its y (swing1, the swing axis).
    j->c->setLimit(std::fabs(J.swing2) * kDeg2Rad, std::fabs(J.swing1) * kDeg2Rad,
                   0.5f * std::fabs(J.highTwist - J.lowTwist) * kDeg2Rad);
    // The second argument turns off collision between the two linked bodies, which may overlap at
    // the anchor.
    world_->addConstraint(j->c.get(), true);
    j->inWorld = true;
}

}  // namespace eng::physics_detail
