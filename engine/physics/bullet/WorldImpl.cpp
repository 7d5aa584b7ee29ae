// The world itself: Bullet set-up, the layer matrix, pushing node changes to the simulation, the step and
// writing dynamic poses back.
#include "engine/physics/bullet/WorldImpl.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <LinearMath/btTransformUtil.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/math/Math.h"
#include "engine/physics/bullet/BulletUtil.h"

namespace eng::physics_detail {

namespace {

// Compound children filter by the layers of the two shapes; a trigger never pairs with its own body.
bool childPairAllowed(const btCollisionShape* a, const btCollisionShape* b) {
    auto* ra = static_cast<ShapeRec*>(a->getUserPointer());
    auto* rb = static_cast<ShapeRec*>(b->getUserPointer());
    if (!ra || !rb) return true;
    if (!ra->world->layerPair(ra->layer, rb->layer)) return false;
    if ((ra->trigger || rb->trigger) && ra->owner && ra->owner == rb->owner) return false;
    return true;
}

void surfaceOf(const btCollisionObjectWrapper* w, float& friction, float& bounce, bool& takeMinimum) {
    friction = Surface::kDefaultFriction;
    bounce = Surface::kDefaultBounce;
    takeMinimum = false;
    auto* r = static_cast<ShapeRec*>(w->getCollisionShape()->getUserPointer());
    if (!r || !r->shape) return;
    if (Surface* s = r->shape->surface()) {
        friction = s->friction;
        bounce = s->bounce;
        takeMinimum = s->takeMinimum;
    }
}

// Every contact point combines the two shapes' surfaces by the average (Bullet would multiply), or by the
// minimum when either side asks for it.
bool contactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                  const btCollisionObjectWrapper* w1, int, int) {
    float f0, b0, f1, b1;
    bool m0, m1;
    surfaceOf(w0, f0, b0, m0);
    surfaceOf(w1, f1, b1, m1);
    if (m0 || m1) {
        cp.m_combinedFriction = std::min(f0, f1);
        cp.m_combinedRestitution = std::min(b0, b1);
    } else {
        cp.m_combinedFriction = 0.5f * (f0 + f1);
        cp.m_combinedRestitution = 0.5f * (b0 + b1);
    }
    return true;
}

struct PairFilter : btOverlapFilterCallback {
    explicit PairFilter(const WorldImpl* w) : world(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        ObjTag* a = tagOf(static_cast<btCollisionObject*>(p0->m_clientObject));
        ObjTag* b = tagOf(static_cast<btCollisionObject*>(p1->m_clientObject));
        return a && b && world->pairAllowed(*a, *b);
    }
    const WorldImpl* world;
};

}  // namespace

// --- world -------------------------------------------------------------------------------------------------

WorldImpl::WorldImpl() {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get());
    world_->setGravity(toBt(gravity_));
    world_->getSolverInfo().m_numIterations = PhysicsWorld::kSolverIterations;
    // Static colliders never move by themselves; their bounds are refreshed when their node moves.
    world_->setForceUpdateAllAabbs(false);
    filter_ = std::make_unique<PairFilter>(this);
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // Process-wide hooks; they read only the records hanging off the shapes, so several worlds can coexist.
    gCompoundChildShapePairCallback = &childPairAllowed;
    gCompoundCompoundChildShapePairCallback = &childPairAllowed;
    gContactAddedCallback = &contactAdded;
    buckets_.resize(kBuckets);
    resetLayerMatrix();
}

WorldImpl::~WorldImpl() {
    for (auto& j : joints_) {
        removeJointFromWorld(j.get());
        j->joint->rec_ = nullptr;
        j->joint->world_ = nullptr;
    }
    for (auto& b : bodies_) {
        if (b->inWorld) world_->removeRigidBody(b->rb.get());
        b->body->rec_ = nullptr;
        b->body->world_ = nullptr;
    }
    for (auto& s : shapes_) {
        // The nodes outlive this world when the engine tears down; they must not call it afterwards.
        if (s->node->watch() == this) s->node->setWatch(nullptr);
        if (s->inWorld) world_->removeCollisionObject(s->obj.get());
        s->shape->rec_ = nullptr;
        s->shape->world_ = nullptr;
    }
    joints_.clear();
    world_.reset();
    bodies_.clear();
    shapes_.clear();
}

bool WorldImpl::isRegistered(const Shape* s) {
    return s && s->rec_;
}

uint32_t WorldImpl::collideMaskOf(uint32_t layers) const {
    uint32_t m = 0;
    for (int i = 0; i < 32; ++i)
        if (layers & (1u << i)) m |= matrix_[static_cast<size_t>(i)];
    return m;
}

bool WorldImpl::layerPair(int a, int b) const {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return (matrix_[static_cast<size_t>(a)] >> b) & 1u;
}

bool WorldImpl::pairAllowed(const ObjTag& a, const ObjTag& b) const {
    if (a.kind == ObjKind::Trigger || b.kind == ObjKind::Trigger) {
        // Two static shapes never pair; neither does a trigger with its own body.
        if (!a.body && !b.body) return false;
        if (a.body && a.body == b.body) return false;
    } else {
        const bool dynA = a.kind == ObjKind::Body && a.body->dynamicInWorld;
        const bool dynB = b.kind == ObjKind::Body && b.body->dynamicInWorld;
        if (!dynA && !dynB) return false;
    }
    return (a.collides & b.layers) != 0 || (b.collides & a.layers) != 0;
}

void WorldImpl::resetLayerMatrix() {
    for (int a = 0; a < 32; ++a) {
        uint32_t row = 0;
        for (int b = 0; b < 32; ++b)
            if (PhysicsWorld::defaultLayerPair(a, b)) row |= 1u << b;
        matrix_[static_cast<size_t>(a)] = row;
    }
    refreshAllPairs();
}

void WorldImpl::setLayerPair(int a, int b, bool on) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) {
        Log::error("physics: layer pair out of range (" + std::to_string(a) + ", " + std::to_string(b) + ")");
        return;
    }
    if (layerPair(a, b) == on) return;
    auto set = [&](int x, int y) {
        if (on)
            matrix_[static_cast<size_t>(x)] |= 1u << y;
        else
            matrix_[static_cast<size_t>(x)] &= ~(1u << y);
    };
    set(a, b);
    set(b, a);
    refreshAllPairs();
}

// The broadphase decides pairs when bounds first overlap, so a new matrix re-enters every object; pairs that
// are no longer allowed end silently.
void WorldImpl::refreshAllPairs() {
    for (auto& s : shapes_) {
        s->tag.collides = collideMaskOf(s->tag.layers);
        if (s->inWorld) {
            world_->removeCollisionObject(s->obj.get());
            world_->addCollisionObject(s->obj.get(), 1, -1);
        }
    }
    for (auto& b : bodies_) {
        b->tag.collides = collideMaskOf(b->tag.layers);
        if (b->inWorld) b->readd = true;
    }
    dropForbiddenPairs();
}

void WorldImpl::dropForbiddenPairs() {
    for (auto it = trigPairs_.begin(); it != trigPairs_.end();) {
        const ShapeRec* t = it->second.trig;
        const ShapeRec* o = it->second.other;
        if (!layerPair(t->layer, o->layer))
            it = trigPairs_.erase(it);
        else
            ++it;
    }
    for (auto it = contactPairs_.begin(); it != contactPairs_.end();) {
        if (!pairAllowed(*it->second.a, *it->second.b))
            it = contactPairs_.erase(it);
        else
            ++it;
    }
}

void WorldImpl::setGravity(vec3 g) {
    gravity_ = g;
    world_->setGravity(toBt(g));
    for (auto& b : bodies_) b->flagsDirty = true;
}

// --- transforms --------------------------------------------------------------------------------------------

btTransform WorldImpl::nodeTransform(const Node* n) const {
    return btTransform(toBt(n->rot()), toBt(n->pos()));
}

btTransform WorldImpl::bodyTransform(BodyRec* b) const {
    btTransform t = nodeTransform(b->node);
    t.setOrigin(t * toBt(b->com));
    return t;
}

btTransform WorldImpl::standaloneTransform(ShapeRec* r) const {
    return btTransform(toBt(r->node->rot()), toBt(r->node->toWorld(r->centre)));
}

// Pose of a shape relative to its owner's node origin and axes, in world units.
btTransform WorldImpl::childLocal(ShapeRec* r) const {
    const Node* bn = r->owner->node;
    if (r->node == bn) return btTransform(btQuaternion::getIdentity(), toBt(r->centre * r->scale));
    const quat inv = inverse(bn->rot());
    const vec3 p = rotate(inv, r->node->toWorld(r->centre) - bn->pos());
    return btTransform(toBt(normalize(inv * r->node->rot())), toBt(p));
}

// --- sync --------------------------------------------------------------------------------------------------

void WorldImpl::syncStandalone(ShapeRec* r) {
    Node* n = r->node;
    if (!r->inWorld && !r->trigger && !r->owner) {
        // A static collider added since the last sync.
        r->poseVer = n->poseVersion();
        if (resolveOwner(*r->shape)) {
            reresolve(r);
            return;
        }
        r->layer = n->layer();
        if (r->geomDirty || !r->bt) rebuildGeom(r);
        addStandalone(r);
        return;
    }
    const bool moved = n->poseVersion() != r->poseVer;
    const bool relayered = n->layer() != r->layer;
    if (!moved && !relayered && !r->geomDirty) return;
    r->poseVer = n->poseVersion();
    if (moved) {
        // A moved node may have been re-parented under or away from a body.
        const bool lost = r->owner ? !n->isUnder(r->owner->node) : resolveOwner(*r->shape) != nullptr;
        if (lost) {
            reresolve(r);
            return;
        }
        if (glm::abs(n->worldScale()) != r->scale) r->geomDirty = true;
    }
    if (r->geomDirty && !relayered && r->inWorld) {
        // A new size or kind keeps the object in the broadphase (re-entering it costs more than the whole
        // rebuild); only the pairs' algorithms, made for the old shape, are dropped.
        rebuildGeom(r);
        r->obj->setCollisionShape(r->bt.get());
        world_->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(r->obj->getBroadphaseHandle(),
                                                                                world_->getDispatcher());
    } else if (relayered || r->geomDirty) {
        if (relayered) {
            r->layer = n->layer();
            for (auto it = trigPairs_.begin(); it != trigPairs_.end();)
                it = ((it->second.trig == r || it->second.other == r) &&
                      !layerPair(it->second.trig->layer, it->second.other->layer))
                         ? trigPairs_.erase(it)
                         : std::next(it);
        }
        // A new shape or layer means new broadphase pairs: the object re-enters the world.
        removeStandalone(r);
        if (r->geomDirty) rebuildGeom(r);
        addStandalone(r);
        if (relayered) dropForbiddenPairs();
        return;
    }
    const btTransform t = standaloneTransform(r);
    if (!poseOk(t, n)) return;
    r->obj->setWorldTransform(t);
    r->obj->setInterpolationWorldTransform(t);
    world_->updateSingleAabb(r->obj.get());
    gridPut(&r->tag, r->obj.get());
}

void WorldImpl::syncBody(BodyRec* b, bool forStep) {
    Body& B = *b->body;
    Node* n = b->node;
    const bool moved = n->poseVersion() != b->poseVer;
    if (moved && depthOf(n) != b->depth) bodiesUnsorted_ = true;
    if (moved || forStep) {
        std::vector<ShapeRec*> lost;
        bool relayered = false;
        for (ShapeRec* c : b->children) {
            if (!c) continue;
            if (c->node->layer() != c->layer) {
                c->layer = c->node->layer();
                relayered = true;
            }
            if (c->node->poseVersion() == c->poseVer) continue;
            c->poseVer = c->node->poseVersion();
            if (c->node != n && !c->node->isUnder(n)) {
                lost.push_back(c);
                continue;
            }
            if (glm::abs(c->node->worldScale()) != c->scale) {
                c->geomDirty = true;
                b->structDirty = true;
                continue;
            }
            if (c->node == n || b->structDirty) continue;
            const btTransform local = childLocal(c);
            if (!nearlySame(local, c->local)) {
                // A child moved on its body (a door): shift it inside the compound.
                c->local = local;
                btTransform t = local;
                t.setOrigin(t.getOrigin() - toBt(b->com));
                b->compound->updateChildTransform(c->childIndex, t, true);
                if (b->inWorld) gridPut(&b->tag, b->rb.get());
            }
        }
        for (ShapeRec* c : lost) reresolve(c);
        if (relayered) {
            updateUnion(b);
            b->readd = true;
            for (auto it = trigPairs_.begin(); it != trigPairs_.end();)
                it = ((it->second.trig->owner == b || it->second.other->owner == b) &&
                      !layerPair(it->second.trig->layer, it->second.other->layer))
                         ? trigPairs_.erase(it)
                         : std::next(it);
        }
    }
    if (b->structDirty) {
        rebuildBody(b);
    } else {
        if (b->flagsDirty) {
            applyBodyFlags(b);
            b->flagsDirty = false;
        }
        if (b->readd && b->inWorld) {
            world_->removeRigidBody(b->rb.get());
            world_->addRigidBody(b->rb.get(), 1, -1);
            dropForbiddenPairs();
        }
        b->readd = false;
        if (b->inWorld && moved) {
            if (!b->dynamicInWorld) {
                const btTransform t = bodyTransform(b);
                if (!poseOk(t, n)) return;
                b->rb->setWorldTransform(t);
                world_->updateSingleAabb(b->rb.get());
                gridPut(&b->tag, b->rb.get());
            } else if (n->localPos() != b->wrotePos || n->localRot() != b->wroteRot ||
                       n->parent() != b->wroteParent) {
                // The node itself was written: a teleport that keeps the velocity. (A parent that moved
                // alone leaves the simulated pose in charge.)
                const btTransform t = bodyTransform(b);
                if (!poseOk(t, n)) return;
                b->rb->setWorldTransform(t);
                b->rb->setInterpolationWorldTransform(t);
                b->rb->activate(true);
                world_->updateSingleAabb(b->rb.get());
                gridPut(&b->tag, b->rb.get());
                b->wrotePos = n->localPos();
                b->wroteRot = n->localRot();
                b->wroteParent = n->parent();
            }
        }
        b->poseVer = n->poseVersion();
    }
    if (!forStep || !b->inWorld) return;
    btRigidBody* rb = b->rb.get();
    if (!b->dynamicInWorld) {
        // The implied velocity from the last step's pose pushes dynamic bodies; Bullet derives it from the
        // interpolation pose.
        const btTransform t = bodyTransform(b);
        if (!poseOk(t, n)) return;
        const btTransform prev = b->lastStepValid ? b->lastStepT : t;
        btVector3 lin, ang;
        btTransformUtil::calculateVelocity(prev, t, kStep, lin, ang);
        rb->setInterpolationWorldTransform(prev);
        rb->setWorldTransform(t);
        rb->setLinearVelocity(lin);
        rb->setAngularVelocity(ang);
        world_->updateSingleAabb(rb);
        gridPut(&b->tag, rb);
        b->lastStepT = t;
        b->lastStepValid = true;
        b->preVel = toV(lin);
        return;
    }
    b->preVel = toV(rb->getLinearVelocity());
    b->preT = rb->getWorldTransform();
    const vec3 force = B.forceAcc_ + B.accelAcc_ * B.mass_;
    vec3 torque = B.torqueAcc_;
    if (B.angAccelAcc_ != vec3(0.f)) {
        // Angular acceleration is mass-independent: turn it into a torque through the world inertia.
        const btMatrix3x3& basis = rb->getWorldTransform().getBasis();
        const btVector3 local = basis.transpose() * toBt(B.angAccelAcc_);
        torque += toV(basis * (local * toBt(b->inertia)));
    }
    if (force != vec3(0.f) || torque != vec3(0.f)) {
        rb->applyCentralForce(toBt(force));
        rb->applyTorque(toBt(torque));
        rb->activate(true);
    }
}

void WorldImpl::sync(bool forStep) {
    // Only standalone shapes whose node, layer or geometry changed since the last sync need work (nodeMoved).
    // Retired Bullet shapes may still be referenced by compounds rebuilt below; free them afterwards.
    for (size_t i = 0; i < pending_.size(); ++i) {
        ShapeRec* r = pending_[i];
        r->queued = false;
        if (r->owner && !r->trigger) continue;
        syncStandalone(r);
    }
    pending_.clear();
    if (bodiesUnsorted_) sortBodies();
    for (size_t i = 0; i < bodies_.size(); ++i) {
        BodyRec* b = bodies_[i].get();
        // Between steps only written nodes and changed settings need work.
        if (!forStep && !b->structDirty && !b->flagsDirty && !b->readd &&
            b->node->poseVersion() == b->poseVer)
            continue;
        syncBody(b, forStep);
    }
    for (auto& j : joints_) syncJoint(j.get());
    graveyard_.clear();
    graveCompounds_.clear();
}

void WorldImpl::sortBodies() {
    for (auto& b : bodies_) b->depth = depthOf(b->node);
    std::stable_sort(bodies_.begin(), bodies_.end(), [](const auto& x, const auto& y) {
        return x->depth != y->depth ? x->depth < y->depth : x->id < y->id;
    });
    bodiesUnsorted_ = false;
}

// --- the step ----------------------------------------------------------------------------------------------

void WorldImpl::step(Engine&) {
    sync(true);
    world_->stepSimulation(kStep, 0, kStep);
    ++steps_;
    sweepFastBodies();
    // After a load or a block swap, once the new static colliders have settled in the broadphase's fixed tree
    // (two steps), rebalance it so rays and pair searches stay shallow.
    if (staticsSinceOptimize_ > 256 && ++quietSteps_ >= 3) {
        broadphase_->optimize();
        staticsSinceOptimize_ = 0;
    }
    writeBack();
    for (auto& b : bodies_) {
        Body& B = *b->body;
        B.forceAcc_ = B.accelAcc_ = B.torqueAcc_ = B.angAccelAcc_ = vec3(0.f);
    }
    gatherEvents();
}

void WorldImpl::writeBack() {
    if (bodiesUnsorted_) sortBodies();
    for (auto& bp : bodies_) {
        BodyRec* b = bp.get();
        if (!b->dynamicInWorld || !b->rb->isActive()) continue;
        btRigidBody* rb = b->rb.get();
        const btVector3 w = rb->getAngularVelocity();
        const float cap = std::max(0.f, b->body->maxAngularSpeed_);
        if (w.length2() > cap * cap) rb->setAngularVelocity(w * (cap / w.length()));
        const btTransform& t = rb->getWorldTransform();
        const vec3 pos = toV(t.getOrigin() - t.getBasis() * toBt(b->com));
        Node* n = b->node;
        n->setPose(pos, toQ(t.getRotation()));
        b->wrotePos = n->localPos();
        b->wroteRot = n->localRot();
        b->wroteParent = n->parent();
        b->poseVer = n->poseVersion();
        gridPut(&b->tag, rb);
    }
}

}  // namespace eng::physics_detail
