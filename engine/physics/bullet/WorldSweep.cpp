// The swept clamp of fast bodies.
#include "engine/physics/bullet/WorldImpl.h"

#include "engine/physics/bullet/BulletUtil.h"

namespace eng::physics_detail {

namespace {
// The first blocking hit of a fast body's sweep: not itself, not triggers, only layers it collides with, and
// only surfaces it moves into (resting and sliding contacts are the solver's).
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    SweepCallback(const WorldImpl& w, const ObjTag& self, const btVector3& motion)
        : world(w), self(self), motion(motion) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        const ObjTag* t = tagOf(static_cast<const btCollisionObject*>(p->m_clientObject));
        return t && t != &self && t->kind != ObjKind::Trigger && world.pairAllowed(self, *t);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        const ObjTag* t = tagOf(r.m_hitCollisionObject);
        if (t && t->kind == ObjKind::Body && r.m_localShapeInfo) {
            const auto& ch = t->body->children;
            const int i = r.m_localShapeInfo->m_triangleIndex;
            if (i >= 0 && static_cast<size_t>(i) < ch.size() && ch[static_cast<size_t>(i)] &&
                !(self.collides & (1u << ch[static_cast<size_t>(i)]->layer)))
                return m_closestHitFraction;
        }
        const btVector3 n = normalInWorld
                                ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (r.m_hitFraction <= 1e-4f || n.dot(motion) >= 0.f) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
    const WorldImpl& world;
    const ObjTag& self;
    btVector3 motion;
};
}  // namespace

// A fast body that moved further than half its smallest extent in one step is stopped where a sphere of
// that size, swept along its path, first meets something solid; the next step's contact takes it from there.
void WorldImpl::sweepFastBodies() {
    for (auto& bp : bodies_) {
        BodyRec* b = bp.get();
        if (!b->dynamicInWorld || b->sweepRadius <= 0.f || !b->rb->isActive()) continue;
        btRigidBody* rb = b->rb.get();
        const btVector3 from = b->preT.getOrigin();
        btTransform to = rb->getWorldTransform();
        const btVector3 motion = to.getOrigin() - from;
        if (motion.length2() <= b->sweepRadius * b->sweepRadius) continue;
        btSphereShape probe(b->sweepRadius * 0.8f);
        SweepCallback cb(*this, b->tag, motion);
        world_->convexSweepTest(&probe, btTransform(btQuaternion::getIdentity(), from),
                                btTransform(btQuaternion::getIdentity(), to.getOrigin()), cb);
        if (!cb.hasHit()) continue;
        to.setOrigin(from + motion * cb.m_closestHitFraction);
        rb->setWorldTransform(to);
        rb->setInterpolationWorldTransform(to);
        world_->updateSingleAabb(rb);
    }
}

}  // namespace eng::physics_detail
