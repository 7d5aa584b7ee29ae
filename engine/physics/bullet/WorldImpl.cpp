#include "engine/physics/bullet/WorldImpl.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <LinearMath/btTransformUtil.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/math/Math.h"

namespace eng::physics_detail {
namespace {

btVector3 toBt(vec3 v) {
    return btVector3(v.x, v.y, v.z);
}
vec3 toV(const btVector3& v) {
    return vec3(v.x(), v.y(), v.z());
}
btQuaternion toBt(quat q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
quat toQ(const btQuaternion& q) {
    return quat(q.w(), q.x(), q.y(), q.z());
}
std::pair<uint64_t, uint64_t> key(uint64_t a, uint64_t b) {
    return {a, b};
}

ObjTag* tagOf(const btCollisionObject* o) {
    return o ? static_cast<ObjTag*>(o->getUserPointer()) : nullptr;
}

// A pose with NaN or infinity (a bad write by game code) must not reach Bullet's trees.
bool finite(const btTransform& t) {
    const btVector3& o = t.getOrigin();
    const btQuaternion q = t.getRotation();
    return std::isfinite(o.x()) && std::isfinite(o.y()) && std::isfinite(o.z()) && std::isfinite(q.x()) &&
           std::isfinite(q.y()) && std::isfinite(q.z()) && std::isfinite(q.w());
}

// Where a collider waits whose node never had a finite pose: far off the map, out of every ray's way.
btTransform parked() {
    return btTransform(btQuaternion::getIdentity(), btVector3(1e9f, 0.f, 1e9f));
}

bool poseOk(const btTransform& t, const Node* n) {
    if (finite(t)) return true;
    Log::once("physics:nan:" + n->path(),
              "physics: " + n->path() + " has a non-finite pose; its collider keeps the last good one");
    return false;
}

// Per-step damping factor (1 - drag*h) expressed as Bullet's damping, which applies (1 - d)^h.
float dampingOf(float drag) {
    if (!(drag > 0.f)) return 0.f;
    const double k = 1.0 - static_cast<double>(drag) * WorldImpl::kStep;
    if (k <= 0.0) return 1.f;
    return static_cast<float>(std::clamp(1.0 - std::pow(k, 1.0 / WorldImpl::kStep), 0.0, 1.0));
}

// Compound children filter by the layers of the two shapes; a trigger never pairs with its own body.
bool childPairAllowed(const btCollisionShape* a, const btCollisionShape* b) {
    auto* ra = static_cast<ShapeRec*>(a->getUserPointer());
    auto* rb = static_cast<ShapeRec*>(b->getUserPointer());
    if (!ra || !rb) return true;
    if (!ra->world->layerPair(ra->layer, rb->layer)) return false;
    if ((ra->trigger || rb->trigger) && ra->owner && ra->owner == rb->owner) return false;
    return true;
}

void surfaceOf(const btCollisionObjectWrapper* w, float& friction, float& bounce) {
    friction = Surface::kDefaultFriction;
    bounce = Surface::kDefaultBounce;
    auto* r = static_cast<ShapeRec*>(w->getCollisionShape()->getUserPointer());
    if (!r || !r->shape) return;
    if (Surface* s = r->shape->surface()) {
        friction = s->friction;
        bounce = s->bounce;
    }
}

// Every contact point combines the two shapes' surfaces by the average (Bullet would multiply).
bool contactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                  const btCollisionObjectWrapper* w1, int, int) {
    float f0, b0, f1, b1;
    surfaceOf(w0, f0, b0);
    surfaceOf(w1, f1, b1);
    cp.m_combinedFriction = 0.5f * (f0 + f1);
    cp.m_combinedRestitution = 0.5f * (b0 + b1);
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

int depthOf(const Node* n) {
    int d = 0;
    for (const Node* p = n->parent(); p; p = p->parent()) ++d;
    return d;
}

template <class T>
void eraseValue(std::vector<T>& v, const T& x) {
    auto it = std::find(v.begin(), v.end(), x);
    if (it != v.end()) v.erase(it);
}

bool nearlySame(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-12f &&
           std::fabs(std::fabs(a.getRotation().dot(b.getRotation())) - 1.f) < 1e-7f;
}

// Delivers to every component of an active node; the node or a component may go away in between.
template <class F>
void deliver(const Ref<Node>& target, F&& f) {
    Node* n = target.get();
    if (!n || !n->isActive()) return;
    std::vector<Ref<Comp>> comps;
    comps.reserve(static_cast<size_t>(n->compCount()));
    for (int i = 0; i < n->compCount(); ++i) comps.emplace_back(n->comp(i));
    for (auto& rc : comps) {
        Comp* c = rc.get();
        Node* nn = target.get();
        if (!c || !nn || !nn->isActive()) continue;
        f(*c);
    }
}

}  // namespace

// --- geometry ---------------------------------------------------------------------------------------------

float Geom::volume() const {
    constexpr float kPi = 3.14159265f;
    switch (kind) {
        case ShapeDims::Kind::Box:
            return 8.f * half.x * half.y * half.z;
        case ShapeDims::Kind::Sphere:
            return 4.f / 3.f * kPi * radius * radius * radius;
        case ShapeDims::Kind::Capsule:
            return kPi * radius * radius * 2.f * halfLen + 4.f / 3.f * kPi * radius * radius * radius;
    }
    return 0.f;
}

float Geom::minExtent() const {
    switch (kind) {
        case ShapeDims::Kind::Box:
            return 2.f * std::min({half.x, half.y, half.z});
        case ShapeDims::Kind::Sphere:
        case ShapeDims::Kind::Capsule:
            return 2.f * radius;
    }
    return 0.f;
}

// --- world
// --------------------------------------------------------------------------------------------------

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

// --- transforms
// ---------------------------------------------------------------------------------------------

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

// --- shapes
// -------------------------------------------------------------------------------------------------

void WorldImpl::rebuildGeom(ShapeRec* r) {
    ShapeDims d = r->shape->dims();
    // Damaged authored values read as the defaults rather than reaching Bullet.
    const ShapeDims def;
    auto ok = [](vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
    if (!ok(d.centre)) d.centre = def.centre;
    if (!ok(d.size)) d.size = def.size;
    if (!std::isfinite(d.radius)) d.radius = def.radius;
    if (!std::isfinite(d.height)) d.height = def.height;
    vec3 s = glm::abs(r->node->worldScale());
    if (!ok(s)) s = vec3(1.f);
    r->scale = s;
    r->centre = d.centre;
    Geom g;
    g.kind = d.kind;
    std::unique_ptr<btCollisionShape> bt;
    constexpr float kMin = 1e-4f;
    switch (d.kind) {
        case ShapeDims::Kind::Box: {
            g.half = glm::max(glm::abs(d.size) * s * 0.5f, vec3(kMin));
            auto box = std::make_unique<btBoxShape>(toBt(g.half));
            // The margin lies inside a box; keep it smaller than the box.
            box->setMargin(std::min(0.04f, 0.5f * std::min({g.half.x, g.half.y, g.half.z})));
            bt = std::move(box);
            break;
        }
        case ShapeDims::Kind::Sphere:
            g.radius = std::max(std::fabs(d.radius) * std::max({s.x, s.y, s.z}), kMin);
            bt = std::make_unique<btSphereShape>(g.radius);
            break;
        case ShapeDims::Kind::Capsule: {
            g.axis = std::clamp(d.axis, 0, 2);
            const float radial = g.axis == 0   ? std::max(s.y, s.z)
                                 : g.axis == 1 ? std::max(s.x, s.z)
                                               : std::max(s.x, s.y);
            g.radius = std::max(std::fabs(d.radius) * radial, kMin);
            g.halfLen = std::max(0.f, 0.5f * std::fabs(d.height) * s[g.axis] - g.radius);
            if (g.axis == 0)
                bt = std::make_unique<btCapsuleShapeX>(g.radius, 2.f * g.halfLen);
            else if (g.axis == 1)
                bt = std::make_unique<btCapsuleShape>(g.radius, 2.f * g.halfLen);
            else
                bt = std::make_unique<btCapsuleShapeZ>(g.radius, 2.f * g.halfLen);
            break;
        }
    }
    bt->setUserPointer(r);
    r->geom = g;
    retire(std::move(r->bt));
    r->bt = std::move(bt);
    r->geomDirty = false;
}

// A Bullet shape may still sit in a compound until its body is rebuilt at the next sync.
void WorldImpl::retire(std::unique_ptr<btCollisionShape> bt) {
    if (!bt) return;
    bt->setUserPointer(nullptr);
    graveyard_.push_back(std::move(bt));
}

BodyRec* WorldImpl::resolveOwner(const Shape& s) const {
    for (const Node* n = s.node(); n; n = n->parent())
        for (int i = 0; i < n->compCount(); ++i)
            if (auto* b = dynamic_cast<Body*>(n->comp(i)); b && b->rec_ && b->rec_->world == this)
                return b->rec_;
    return nullptr;
}

void WorldImpl::addShape(Shape& s) {
    if (s.rec_) return;
    auto rec = std::make_unique<ShapeRec>();
    ShapeRec* r = rec.get();
    r->world = this;
    r->shape = &s;
    r->node = s.node();
    r->id = nextId_++;
    r->trigger = s.isTrigger();
    r->layer = r->node->layer();
    r->poseVer = r->node->poseVersion();
    r->slot = shapes_.size();
    s.rec_ = r;
    shapes_.push_back(std::move(rec));
    attachShape(r, resolveOwner(s));
}

void WorldImpl::removeShape(Shape& s) {
    ShapeRec* r = s.rec_;
    if (!r) return;
    dropPairsOfShape(r);
    detachShape(r);
    retire(std::move(r->bt));
    eraseValue(pending_, r);
    s.rec_ = nullptr;
    const size_t slot = r->slot;
    if (slot + 1 != shapes_.size()) {
        std::swap(shapes_[slot], shapes_.back());
        shapes_[slot]->slot = slot;
    }
    shapes_.pop_back();
}

void WorldImpl::shapeGeometryChanged(Shape& s) {
    ShapeRec* r = s.rec_;
    if (!r) return;
    if (s.isTrigger() != r->trigger) {
        // Becoming a trigger or a solid is a new collider: its pairs end silently.
        removeShape(s);
        addShape(s);
        return;
    }
    r->geomDirty = true;
    if (r->owner && !r->trigger)
        r->owner->structDirty = true;
    else if (std::find(pending_.begin(), pending_.end(), r) == pending_.end())
        pending_.push_back(r);
}

void WorldImpl::attachShape(ShapeRec* r, BodyRec* owner) {
    r->owner = owner;
    r->childIndex = -1;
    if (!r->bt || r->geomDirty) rebuildGeom(r);
    if (r->trigger) {
        r->tag.kind = ObjKind::Trigger;
        r->tag.body = owner;
        if (owner) owner->triggers.push_back(r);
        triggers_.push_back(r);
        addStandalone(r);
    } else if (owner) {
        owner->solids.push_back(r);
        owner->structDirty = true;
    } else {
        r->tag.kind = ObjKind::Static;
        r->tag.body = nullptr;
        statics_.push_back(r);
        ++staticsSinceOptimize_;
        quietSteps_ = 0;
        addStandalone(r);
    }
}

void WorldImpl::detachShape(ShapeRec* r) {
    if (r->trigger) {
        eraseValue(triggers_, r);
        if (r->owner) eraseValue(r->owner->triggers, r);
        removeStandalone(r);
    } else if (r->owner) {
        BodyRec* b = r->owner;
        eraseValue(b->solids, r);
        for (auto& c : b->children)
            if (c == r) c = nullptr;
        // The compound still holds the Bullet shape until the body is rebuilt.
        retire(std::move(r->bt));
        r->geomDirty = true;
        b->structDirty = true;
    } else {
        eraseValue(statics_, r);
        removeStandalone(r);
    }
    r->owner = nullptr;
    r->childIndex = -1;
}

void WorldImpl::addStandalone(ShapeRec* r) {
    const bool fresh = !r->obj;
    if (fresh) r->obj = std::make_unique<btCollisionObject>();
    btCollisionObject* o = r->obj.get();
    o->setCollisionShape(r->bt.get());
    o->setUserPointer(&r->tag);
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (r->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    flags |= (r->trigger && r->owner) ? btCollisionObject::CF_KINEMATIC_OBJECT
                                      : btCollisionObject::CF_STATIC_OBJECT;
    o->setCollisionFlags(flags);
    // A body's trigger follows it and must test against static colliders; static ones wait for bodies.
    o->forceActivationState(r->trigger && r->owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    btTransform t = standaloneTransform(r);
    if (!poseOk(t, r->node)) t = fresh ? parked() : o->getWorldTransform();
    o->setWorldTransform(t);
    o->setInterpolationWorldTransform(t);
    r->tag.shape = r;
    r->tag.id = r->id;
    r->tag.layers = 1u << r->layer;
    r->tag.collides = collideMaskOf(r->tag.layers);
    world_->addCollisionObject(o, 1, -1);
    r->inWorld = true;
    gridPut(&r->tag, o);
}

void WorldImpl::removeStandalone(ShapeRec* r) {
    gridRemove(&r->tag);
    if (r->inWorld) world_->removeCollisionObject(r->obj.get());
    r->inWorld = false;
}

void WorldImpl::reresolve(ShapeRec* r) {
    BodyRec* owner = resolveOwner(*r->shape);
    if (owner == r->owner) return;
    dropPairsOfShape(r);
    detachShape(r);
    attachShape(r, owner);
}

void WorldImpl::reresolveBelow(Node* n) {
    for (Shape* s : n->findAllBelow<Shape>())
        if (s->rec_ && s->rec_->world == this) reresolve(s->rec_);
}

void WorldImpl::dropPairsOfShape(ShapeRec* r) {
    for (auto it = trigPairs_.begin(); it != trigPairs_.end();)
        it = (it->second.trig == r || it->second.other == r) ? trigPairs_.erase(it) : std::next(it);
    Shape* s = r->shape;
    for (auto it = contactPairs_.begin(); it != contactPairs_.end();) {
        const ContactState& c = it->second;
        const bool hit = c.a == &r->tag || c.b == &r->tag || c.shapeA.get() == s || c.shapeB.get() == s;
        it = hit ? contactPairs_.erase(it) : std::next(it);
    }
}

void WorldImpl::dropPairsOfOwner(const ObjTag* t) {
    for (auto it = contactPairs_.begin(); it != contactPairs_.end();)
        it = (it->second.a == t || it->second.b == t) ? contactPairs_.erase(it) : std::next(it);
    if (t->kind == ObjKind::Body)
        for (auto it = trigPairs_.begin(); it != trigPairs_.end();)
            it = (it->second.trig->owner == t->body || it->second.other->owner == t->body)
                     ? trigPairs_.erase(it)
                     : std::next(it);
}

Body* WorldImpl::ownerOf(const Shape& s) const {
    return s.rec_ && s.rec_->owner ? s.rec_->owner->body : nullptr;
}

// --- bodies
// -------------------------------------------------------------------------------------------------

void WorldImpl::addBody(Body& b) {
    if (b.rec_) return;
    auto rec = std::make_unique<BodyRec>();
    BodyRec* r = rec.get();
    r->world = this;
    r->body = &b;
    r->node = b.node();
    r->id = nextId_++;
    r->depth = depthOf(r->node);
    r->tag.kind = ObjKind::Body;
    r->tag.body = r;
    r->tag.id = r->id;
    b.rec_ = r;
    bodies_.push_back(std::move(rec));
    bodiesUnsorted_ = true;
    reresolveBelow(r->node);
    for (auto& j : joints_) j->dirty = true;
}

void WorldImpl::removeBody(Body& b) {
    BodyRec* r = b.rec_;
    if (!r) return;
    dropPairsOfOwner(&r->tag);
    for (auto& j : joints_)
        if (j->a == r || j->b == r) {
            removeJointFromWorld(j.get());
            j->a = j->b = nullptr;
            j->dirty = true;
        }
    leaveWorld(r);
    b.rec_ = nullptr;  // the shapes now resolve past this body
    std::vector<ShapeRec*> owned = r->solids;
    owned.insert(owned.end(), r->triggers.begin(), r->triggers.end());
    for (ShapeRec* s : owned) {
        dropPairsOfShape(s);
        detachShape(s);
        attachShape(s, resolveOwner(*s->shape));
    }
    if (r->rb) r->rb->setUserPointer(nullptr);
    auto it = std::find_if(bodies_.begin(), bodies_.end(), [r](const auto& p) { return p.get() == r; });
    if (it != bodies_.end()) bodies_.erase(it);
}

void WorldImpl::bodySettingsChanged(Body& b) {
    BodyRec* r = b.rec_;
    if (!r) return;
    if (r->inWorld && r->dynamicInWorld == b.kinematic_)
        r->structDirty = true;  // kinematic switch: re-entered with new pairs
    else
        r->flagsDirty = true;
}

void WorldImpl::leaveWorld(BodyRec* b) {
    if (!b->inWorld) return;
    for (auto& j : joints_)
        if (j->a == b || j->b == b) {
            removeJointFromWorld(j.get());
            j->dirty = true;
        }
    if (b->dynamicInWorld) {
        b->body->vel_ = toV(b->rb->getLinearVelocity());
        b->body->angVel_ = toV(b->rb->getAngularVelocity());
    }
    world_->removeRigidBody(b->rb.get());
    gridRemove(&b->tag);
    b->inWorld = false;
    b->dynamicInWorld = false;
}

void WorldImpl::updateUnion(BodyRec* b) {
    uint32_t layers = 0;
    for (ShapeRec* c : b->children)
        if (c) layers |= 1u << c->layer;
    b->tag.layers = layers;
    b->tag.collides = collideMaskOf(layers);
}

// Volume-weighted centroid and a uniform-density inertia about it (its diagonal in the node's axes).
void WorldImpl::computeMass(BodyRec* b) {
    const Body& B = *b->body;
    float total = 0.f;
    vec3 centroid(0.f);
    for (ShapeRec* c : b->children) {
        const float v = std::max(c->geom.volume(), 1e-9f);
        total += v;
        centroid += toV(c->local.getOrigin()) * v;
    }
    if (total <= 0.f) total = 1.f;
    b->com = B.comSet_ ? B.com_ * glm::abs(b->node->worldScale()) : centroid / total;
    const float density = B.mass_ / total;
    btMatrix3x3 sum(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (ShapeRec* c : b->children) {
        const Geom& g = c->geom;
        const float m = density * std::max(g.volume(), 1e-9f);
        vec3 d;
        switch (g.kind) {
            case ShapeDims::Kind::Box:
                d = vec3(g.half.y * g.half.y + g.half.z * g.half.z, g.half.x * g.half.x + g.half.z * g.half.z,
                         g.half.x * g.half.x + g.half.y * g.half.y) *
                    (m / 3.f);
                break;
            case ShapeDims::Kind::Sphere:
                d = vec3(0.4f * m * g.radius * g.radius);
                break;
            case ShapeDims::Kind::Capsule: {
                const float r2 = g.radius * g.radius;
                const float along = 0.5f * m * r2;
                const float across = m * (0.25f * r2 + g.halfLen * g.halfLen / 3.f) + 0.4f * m * r2 * 0.5f;
                d = vec3(across);
                d[g.axis] = along;
                break;
            }
        }
        const btMatrix3x3 R = c->local.getBasis();
        btMatrix3x3 I = R.scaled(toBt(d)) * R.transpose();
        const btVector3 off = c->local.getOrigin() - toBt(b->com);
        const btScalar o2 = off.length2();
        I = I + btMatrix3x3(m * (o2 - off.x() * off.x()), -m * off.x() * off.y(), -m * off.x() * off.z(),
                            -m * off.y() * off.x(), m * (o2 - off.y() * off.y()), -m * off.y() * off.z(),
                            -m * off.z() * off.x(), -m * off.z() * off.y(), m * (o2 - off.z() * off.z()));
        sum = sum + I;
    }
    b->inertia = glm::max(vec3(sum[0][0], sum[1][1], sum[2][2]), vec3(1e-6f));
}

void WorldImpl::rebuildBody(BodyRec* b) {
    leaveWorld(b);
    b->structDirty = false;
    b->flagsDirty = false;
    b->readd = false;
    b->children.clear();
    for (ShapeRec* c : b->solids) {
        if (c->geomDirty || !c->bt) rebuildGeom(c);
        c->local = childLocal(c);
        c->poseVer = c->node->poseVersion();
        c->childIndex = static_cast<int>(b->children.size());
        b->children.push_back(c);
    }
    b->poseVer = b->node->poseVersion();
    if (b->children.empty()) {
        // No solid shape: out of the simulation, following the node, velocities kept.
        b->tag.layers = 0;
        if (b->rb) b->rb->setCollisionShape(nullptr);
        if (b->compound) graveCompounds_.push_back(std::move(b->compound));
        return;
    }
    computeMass(b);
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b->children.size()));
    for (ShapeRec* c : b->children) {
        btTransform t = c->local;
        t.setOrigin(t.getOrigin() - toBt(b->com));
        compound->addChildShape(t, c->bt.get());
    }
    const bool freshRb = !b->rb;
    if (freshRb) {
        btRigidBody::btRigidBodyConstructionInfo info(b->body->mass_, nullptr, compound.get(),
                                                      toBt(b->inertia));
        b->rb = std::make_unique<btRigidBody>(info);
        b->rb->setUserPointer(&b->tag);
        b->rb->setFlags(b->rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    } else {
        b->rb->setCollisionShape(compound.get());
    }
    if (b->compound) graveCompounds_.push_back(std::move(b->compound));
    b->compound = std::move(compound);
    updateUnion(b);
    applyBodyFlags(b);
    btTransform t = bodyTransform(b);
    if (!poseOk(t, b->node)) t = freshRb ? parked() : b->rb->getWorldTransform();
    b->rb->setWorldTransform(t);
    b->rb->setInterpolationWorldTransform(t);
    b->lastStepValid = false;
    b->wrotePos = b->node->localPos();
    b->wroteRot = b->node->localRot();
    b->wroteParent = b->node->parent();
    if (!b->body->kinematic_) {
        b->rb->setLinearVelocity(toBt(b->body->vel_));
        b->rb->setAngularVelocity(toBt(b->body->angVel_));
    } else {
        b->rb->setLinearVelocity(btVector3(0, 0, 0));
        b->rb->setAngularVelocity(btVector3(0, 0, 0));
    }
    world_->addRigidBody(b->rb.get(), 1, -1);
    gridPut(&b->tag, b->rb.get());
    b->inWorld = true;
    b->dynamicInWorld = !b->body->kinematic_;
    b->rb->activate(true);
    for (auto& j : joints_)
        if (j->a == b || j->b == b) j->dirty = true;
}

void WorldImpl::applyBodyFlags(BodyRec* b) {
    const Body& B = *b->body;
    btRigidBody* rb = b->rb.get();
    if (!rb) return;
    int flags = rb->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (B.kinematic_) {
        rb->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb->setMassProps(0.f, btVector3(0, 0, 0));
        rb->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        rb->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        rb->setMassProps(B.mass_, toBt(b->inertia));
        if (rb->getActivationState() == DISABLE_DEACTIVATION) rb->forceActivationState(ACTIVE_TAG);
        rb->activate(true);
    }
    rb->updateInertiaTensor();
    rb->setGravity(B.useGravity_ && !B.kinematic_ ? toBt(gravity_) : btVector3(0, 0, 0));
    rb->setDamping(dampingOf(B.drag_), dampingOf(B.angularDrag_));
    rb->setSleepingThresholds(0.1f, 0.1f);
    // Bullet sweeps only convex bodies; ours are compounds, so fast bodies get the module's own sweep.
    b->sweepRadius = 0.f;
    if (B.fast_)
        for (ShapeRec* c : b->children)
            if (c)
                b->sweepRadius = b->sweepRadius == 0.f ? c->geom.minExtent()
                                                       : std::min(b->sweepRadius, c->geom.minExtent());
    b->sweepRadius *= 0.5f;
}

void WorldImpl::bodyComChanged(Body& b) {
    BodyRec* r = b.rec_;
    if (!r) return;
    if (!r->inWorld || r->structDirty || !r->compound) {
        r->structDirty = true;
        return;
    }
    // In place: the children shift, the body frame moves by the same amount, the node stays.
    const btTransform nodeT =
        r->rb->getWorldTransform() * btTransform(btQuaternion::getIdentity(), -toBt(r->com));
    const vec3 oldCom = r->com;
    computeMass(r);
    for (ShapeRec* c : r->children) {
        if (!c) continue;
        btTransform t = c->local;
        t.setOrigin(t.getOrigin() - toBt(r->com));
        r->compound->updateChildTransform(c->childIndex, t, false);
    }
    r->compound->recalculateLocalAabb();
    btTransform t = nodeT;
    t.setOrigin(nodeT * toBt(r->com));
    r->rb->setWorldTransform(t);
    r->rb->setInterpolationWorldTransform(t);
    if (r->dynamicInWorld) {
        r->rb->setMassProps(b.mass_, toBt(r->inertia));
        r->rb->updateInertiaTensor();
    }
    // A kinematic body's implied velocity must not see the shift.
    if (r->lastStepValid)
        r->lastStepT.setOrigin(r->lastStepT.getOrigin() + r->lastStepT.getBasis() * toBt(r->com - oldCom));
    world_->updateSingleAabb(r->rb.get());
    gridPut(&r->tag, r->rb.get());
    for (auto& j : joints_)
        if (j->a == r || j->b == r) j->dirty = true;
}

// --- sync
// ---------------------------------------------------------------------------------------------------

void WorldImpl::syncStandalone(ShapeRec* r) {
    Node* n = r->node;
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
    if (relayered || r->geomDirty) {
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
    // Retired Bullet shapes may still be referenced by compounds rebuilt below; free them afterwards.
    for (ShapeRec* r : std::vector<ShapeRec*>(pending_)) {
        eraseValue(pending_, r);
        if (r->owner && !r->trigger) continue;
        syncStandalone(r);
    }
    int64_t frame = engine_ ? engine_->time().frame() : -1;
    if (forStep || frame != staticPollFrame_) {
        staticPollFrame_ = frame;
        for (size_t i = 0; i < statics_.size(); ++i) syncStandalone(statics_[i]);
    }
    for (size_t i = 0; i < triggers_.size(); ++i) syncStandalone(triggers_[i]);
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

// --- joints
// -------------------------------------------------------------------------------------------------

void WorldImpl::addJoint(SwingJoint& j) {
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
    removeJointFromWorld(r);
    j.rec_ = nullptr;
    auto it = std::find_if(joints_.begin(), joints_.end(), [r](const auto& p) { return p.get() == r; });
    if (it != joints_.end()) joints_.erase(it);
}

void WorldImpl::jointChanged(SwingJoint& j) {
    if (!j.rec_) return;
    j.rec_->dirty = true;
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
        vec3 y = safeNormal(J.swingAxis - x * dot(J.swingAxis, x));
        if (y == vec3(0.f))
            y = safeNormal(std::fabs(x.y) < 0.9f ? cross(vec3(0, 1, 0), x) : cross(vec3(1, 0, 0), x));
        const vec3 z = cross(x, y);
        btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
        const float mid = 0.5f * (J.lowTwist + J.highTwist) * kDeg2Rad;
        basis = basis * btMatrix3x3(btQuaternion(btVector3(1, 0, 0), mid));
        const vec3 anchor = J.anchor * glm::abs(a->node->worldScale());
        j->frameA = btTransform(basis, toBt(anchor));
        const btTransform world = nodeTransform(a->node) * j->frameA;
        j->frameB = b ? nodeTransform(b->node).inverse() * world : world;
        j->framesTaken = true;
    }
    btTransform fa = j->frameA;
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
    world_->addConstraint(j->c.get(), true);
    j->inWorld = true;
}

// --- the step
// -----------------------------------------------------------------------------------------------

void WorldImpl::step(Engine& e) {
    engine_ = &e;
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

// --- events
// -------------------------------------------------------------------------------------------------

ShapeRec* WorldImpl::shapeAt(ObjTag* t, int index) const {
    if (t->kind != ObjKind::Body) return t->shape;
    const auto& ch = t->body->children;
    if (index >= 0 && static_cast<size_t>(index) < ch.size()) return ch[static_cast<size_t>(index)];
    for (ShapeRec* c : ch)
        if (c) return c;
    return nullptr;
}

Node* WorldImpl::ownerNode(const ObjTag* t) {
    return t->kind == ObjKind::Body ? t->body->node : t->shape->node;
}

namespace {
enum class Phase { Begin, Persist, End };

struct TrigEvent {
    Phase phase;
    Ref<Shape> a, b;  // both must still be registered when delivered
    std::vector<std::pair<Ref<Node>, TriggerHit>> to;
};

struct ContactEvent {
    Phase phase;
    Ref<Shape> a, b;
    Ref<Node> nodeA, nodeB;
    Contact forA, forB;
};

// Whether any component of the node may handle physics events (the physics components themselves do not).
bool listens(const Node* n) {
    static const ClassInfo& shape = Shape::staticInfo();
    static const ClassInfo& body = Body::staticInfo();
    static const ClassInfo& joint = SwingJoint::staticInfo();
    for (int i = 0; i < n->compCount(); ++i) {
        const ClassInfo& ci = n->comp(i)->classInfo();
        if (!ci.isA(shape) && !ci.isA(body) && !ci.isA(joint)) return true;
    }
    return false;
}

TriggerHit hitFrom(ShapeRec* self, ShapeRec* other) {
    TriggerHit h;
    h.self = Ref<Shape>(self->shape);
    h.other = Ref<Shape>(other->shape);
    h.otherNode = Ref<Node>(other->node);
    h.otherBodyNode = Ref<Node>(other->owner ? other->owner->node : other->node);
    h.otherBody = Ref<Body>(other->owner ? other->owner->body : nullptr);
    return h;
}
}  // namespace

void WorldImpl::gatherEvents() {
    using Key = std::pair<uint64_t, uint64_t>;
    std::vector<std::pair<Key, TrigState>> nowTrig;
    std::vector<std::pair<Key, Touch>> nowTouch;  // one entry per manifold, merged below
    const int nm = dispatcher_->getNumManifolds();
    for (int i = 0; i < nm; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        ObjTag* t0 = tagOf(m->getBody0());
        ObjTag* t1 = tagOf(m->getBody1());
        if (!t0 || !t1) continue;
        const int np = m->getNumContacts();
        if (t0->kind == ObjKind::Trigger || t1->kind == ObjKind::Trigger) {
            for (int p = 0; p < np; ++p) {
                const btManifoldPoint& pt = m->getContactPoint(p);
                if (pt.getDistance() >= 0.f) continue;
                ShapeRec* s0 = shapeAt(t0, pt.m_index0);
                ShapeRec* s1 = shapeAt(t1, pt.m_index1);
                if (!s0 || !s1) continue;
                const bool first = s0->trigger && (!s1->trigger || s0->id < s1->id);
                ShapeRec* tr = first ? s0 : s1;
                ShapeRec* ot = first ? s1 : s0;
                nowTrig.emplace_back(key(tr->id, ot->id), TrigState{tr, ot});
            }
            continue;
        }
        const bool swapped = t1->id < t0->id;
        ObjTag* a = swapped ? t1 : t0;
        ObjTag* b = swapped ? t0 : t1;
        Touch* touch = nullptr;
        for (int p = 0; p < np; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            if (pt.getDistance() >= kTouch) continue;
            if (!touch) {
                nowTouch.emplace_back(key(a->id, b->id), Touch{a, b});
                touch = &nowTouch.back().second;
            }
            ShapeRec* sa = shapeAt(a, swapped ? pt.m_index1 : pt.m_index0);
            ShapeRec* sb = shapeAt(b, swapped ? pt.m_index0 : pt.m_index1);
            if (!touch->shapeA) touch->shapeA = sa;
            if (!touch->shapeB) touch->shapeB = sb;
            ContactPoint cp;
            cp.point = toV((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            // Bullet's normal points from body 1 toward body 0.
            cp.normal = toV(swapped ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB);
            cp.separation = pt.getDistance();
            touch->points.push_back(cp);
        }
    }
    auto byKey = [](const auto& x, const auto& y) { return x.first < y.first; };
    std::stable_sort(nowTrig.begin(), nowTrig.end(), byKey);
    nowTrig.erase(std::unique(nowTrig.begin(), nowTrig.end(),
                              [](const auto& x, const auto& y) { return x.first == y.first; }),
                  nowTrig.end());
    std::stable_sort(nowTouch.begin(), nowTouch.end(), byKey);
    if (!nowTouch.empty()) {
        size_t out = 0;
        for (size_t i = 1; i < nowTouch.size(); ++i) {
            if (nowTouch[i].first == nowTouch[out].first) {
                auto& dst = nowTouch[out].second.points;
                auto& src = nowTouch[i].second.points;
                dst.insert(dst.end(), src.begin(), src.end());
            } else if (++out != i) {
                nowTouch[out] = std::move(nowTouch[i]);
            }
        }
        nowTouch.resize(out + 1);
    }

    // Triggers: begin, persist and end per shape pair, in key order.
    std::vector<TrigEvent> tev;
    auto emitTrig = [&](Phase ph, ShapeRec* tr, ShapeRec* ot) {
        TrigEvent ev{ph, Ref<Shape>(tr->shape), Ref<Shape>(ot->shape), {}};
        if (listens(tr->node)) ev.to.emplace_back(Ref<Node>(tr->node), hitFrom(tr, ot));
        if (listens(ot->node)) ev.to.emplace_back(Ref<Node>(ot->node), hitFrom(ot, tr));
        if (ot->owner && ot->owner->node != ot->node && ot->owner->node != tr->node &&
            listens(ot->owner->node))
            ev.to.emplace_back(Ref<Node>(ot->owner->node), hitFrom(ot, tr));
        if (!ev.to.empty()) tev.push_back(std::move(ev));
    };
    {
        auto o = trigPairs_.begin();
        auto n = nowTrig.begin();
        while (o != trigPairs_.end() || n != nowTrig.end()) {
            if (n == nowTrig.end() || (o != trigPairs_.end() && o->first < n->first)) {
                emitTrig(Phase::End, o->second.trig, o->second.other);
                ++o;
            } else if (o == trigPairs_.end() || n->first < o->first) {
                emitTrig(Phase::Begin, n->second.trig, n->second.other);
                ++n;
            } else {
                emitTrig(Phase::Persist, n->second.trig, n->second.other);
                ++o;
                ++n;
            }
        }
        trigPairs_ = std::move(nowTrig);
    }

    // Contacts per owner pair.
    std::vector<ContactEvent> cev;
    auto velOf = [](const ObjTag* t) { return t->kind == ObjKind::Body ? t->body->preVel : vec3(0.f); };
    auto makeFor = [](const ObjTag* other, ShapeRec* self, ShapeRec* otherShape, vec3 relVel) {
        Contact c;
        c.self = Ref<Shape>(self ? self->shape : nullptr);
        c.other = Ref<Shape>(otherShape ? otherShape->shape : nullptr);
        c.otherNode = Ref<Node>(otherShape ? otherShape->node : nullptr);
        c.otherBodyNode = Ref<Node>(ownerNode(other));
        c.otherBody = Ref<Body>(other->kind == ObjKind::Body ? other->body->body : nullptr);
        c.relVel = relVel;
        return c;
    };
    std::vector<std::pair<std::pair<uint64_t, uint64_t>, ContactState>> next;
    next.reserve(nowTouch.size());
    auto emitContact = [&](Phase ph, const ContactState& st, const Touch* touch) {
        if (!listens(ownerNode(st.a)) && !listens(ownerNode(st.b))) return;
        ContactEvent ev;
        ev.phase = ph;
        ev.a = st.shapeA;
        ev.b = st.shapeB;
        ev.nodeA = Ref<Node>(ownerNode(st.a));
        ev.nodeB = Ref<Node>(ownerNode(st.b));
        ShapeRec* sa = st.shapeA.get() ? st.shapeA->rec_ : nullptr;
        ShapeRec* sb = st.shapeB.get() ? st.shapeB->rec_ : nullptr;
        ev.forA = makeFor(st.b, sa, sb, st.relVel);
        ev.forB = makeFor(st.a, sb, sa, -st.relVel);
        if (touch) {
            ev.forA.points = touch->points;
            ev.forB.points = touch->points;
            for (ContactPoint& p : ev.forB.points) p.normal = -p.normal;
        }
        cev.push_back(std::move(ev));
    };
    {
        auto o = contactPairs_.begin();
        auto n = nowTouch.begin();
        while (o != contactPairs_.end() || n != nowTouch.end()) {
            if (n == nowTouch.end() || (o != contactPairs_.end() && o->first < n->first)) {
                emitContact(Phase::End, o->second, nullptr);
                ++o;
            } else if (o == contactPairs_.end() || n->first < o->first) {
                const Touch& t = n->second;
                ContactState st{t.a, t.b, Ref<Shape>(t.shapeA ? t.shapeA->shape : nullptr),
                                Ref<Shape>(t.shapeB ? t.shapeB->shape : nullptr), velOf(t.a) - velOf(t.b)};
                emitContact(Phase::Begin, st, &t);
                next.emplace_back(n->first, st);
                ++n;
            } else {
                const Touch& t = n->second;
                ContactState st = o->second;
                st.shapeA = Ref<Shape>(t.shapeA ? t.shapeA->shape : nullptr);
                st.shapeB = Ref<Shape>(t.shapeB ? t.shapeB->shape : nullptr);
                emitContact(Phase::Persist, st, &t);
                next.emplace_back(n->first, st);
                ++o;
                ++n;
            }
        }
        contactPairs_ = std::move(next);
    }

    // Delivery. A pair whose shape was disabled or destroyed by an earlier handler is skipped silently.
    for (TrigEvent& ev : tev)
        for (auto& [node, hit] : ev.to) {
            if (!isRegistered(ev.a.get()) || !isRegistered(ev.b.get())) break;
            deliver(node, [&](Comp& c) {
                if (ev.phase == Phase::Begin)
                    c.onTriggerBegin(hit);
                else if (ev.phase == Phase::Persist)
                    c.onTriggerPersist(hit);
                else
                    c.onTriggerEnd(hit);
            });
        }
    for (ContactEvent& ev : cev) {
        const std::pair<Ref<Node>*, Contact*> sides[2] = {{&ev.nodeA, &ev.forA}, {&ev.nodeB, &ev.forB}};
        for (auto [node, contact] : sides) {
            if (!isRegistered(ev.a.get()) || !isRegistered(ev.b.get())) break;
            deliver(*node, [&](Comp& c) {
                if (ev.phase == Phase::Begin)
                    c.onContactBegin(*contact);
                else if (ev.phase == Phase::Persist)
                    c.onContactPersist(*contact);
                else
                    c.onContactEnd(*contact);
            });
        }
    }
}

// --- rays
// ---------------------------------------------------------------------------------------------------

namespace {

// Ray against a shape in its own frame: entry distance and normal; false on a miss or when the origin lies in
// (or on) the shape, which a ray never reports.
bool rayShape(const Geom& g, const vec3& o, const vec3& d, float& t, vec3& n) {
    constexpr float kEps = 1e-5f;
    switch (g.kind) {
        case ShapeDims::Kind::Box: {
            if (std::fabs(o.x) <= g.half.x + kEps && std::fabs(o.y) <= g.half.y + kEps &&
                std::fabs(o.z) <= g.half.z + kEps)
                return false;
            float tmin = -std::numeric_limits<float>::infinity();
            float tmax = std::numeric_limits<float>::infinity();
            int axis = -1;
            for (int i = 0; i < 3; ++i) {
                if (std::fabs(d[i]) < 1e-12f) {
                    if (std::fabs(o[i]) > g.half[i]) return false;
                    continue;
                }
                float t0 = (-g.half[i] - o[i]) / d[i];
                float t1 = (g.half[i] - o[i]) / d[i];
                if (t0 > t1) std::swap(t0, t1);
                if (t0 > tmin) {
                    tmin = t0;
                    axis = i;
                }
                tmax = std::min(tmax, t1);
                if (tmin > tmax) return false;
            }
            if (axis < 0 || tmin < 0.f) return false;
            t = tmin;
            n = vec3(0.f);
            n[axis] = d[axis] > 0.f ? -1.f : 1.f;
            return true;
        }
        case ShapeDims::Kind::Sphere: {
            const float c = dot(o, o) - g.radius * g.radius;
            if (c <= kEps) return false;
            const float b = dot(o, d);
            const float disc = b * b - c;
            if (b > 0.f || disc < 0.f) return false;
            t = -b - std::sqrt(disc);
            n = safeNormal(o + d * t);
            return t >= 0.f;
        }
        case ShapeDims::Kind::Capsule: {
            vec3 axis(0.f);
            axis[g.axis] = 1.f;
            auto closest = [&](const vec3& p) {
                return axis * std::clamp(dot(p, axis), -g.halfLen, g.halfLen);
            };
            if (sqrLength(o - closest(o)) <= g.radius * g.radius + kEps) return false;
            bool hit = false;
            float best = std::numeric_limits<float>::infinity();
            // The side: the ray against the infinite cylinder, kept where it lands between the caps.
            const vec3 op = o - axis * dot(o, axis);
            const vec3 dp = d - axis * dot(d, axis);
            const float a = dot(dp, dp);
            if (a > 1e-12f) {
                const float b = dot(op, dp);
                const float c = dot(op, op) - g.radius * g.radius;
                const float disc = b * b - a * c;
                if (disc >= 0.f) {
                    const float tc = (-b - std::sqrt(disc)) / a;
                    const float h = dot(o + d * tc, axis);
                    if (tc >= 0.f && std::fabs(h) <= g.halfLen) {
                        best = tc;
                        hit = true;
                    }
                }
            }
            for (float s : {-g.halfLen, g.halfLen}) {
                const vec3 oc = o - axis * s;
                const float c = dot(oc, oc) - g.radius * g.radius;
                const float b = dot(oc, d);
                const float disc = b * b - c;
                if (disc < 0.f) continue;
                const float ts = -b - std::sqrt(disc);
                if (ts >= 0.f && ts < best) {
                    best = ts;
                    hit = true;
                }
            }
            if (!hit) return false;
            t = best;
            const vec3 p = o + d * t;
            n = safeNormal(p - closest(p));
            return true;
        }
    }
    return false;
}

}  // namespace

void WorldImpl::rayQuery(vec3 o, vec3 d, float maxDist, LayerMask mask, bool triggers,
                         std::vector<RayCandidate>& out, bool closest) {
    auto test = [&](ShapeRec* s, const btTransform& t) {
        if (!s) return;
        const int layer = s->node->layer();
        if (!mask.has(layer)) return;
        const btVector3 lo = t.invXform(toBt(o));
        const btVector3 ld = t.getBasis().transpose() * toBt(d);
        float dist;
        vec3 n;
        if (!rayShape(s->geom, toV(lo), toV(ld), dist, n) || dist > maxDist) return;
        if (closest && !out.empty() && (dist > out[0].t || (dist == out[0].t && s->id > out[0].id))) return;
        RayCandidate c;
        c.t = dist;
        c.id = s->id;
        c.hit.point = o + d * dist;
        c.hit.normal = safeNormal(toV(t.getBasis() * toBt(n)));
        c.hit.distance = dist;
        c.hit.shape = Ref<Shape>(s->shape);
        c.hit.node = Ref<Node>(s->node);
        c.hit.body = Ref<Body>(s->owner ? s->owner->body : nullptr);
        c.hit.layer = layer;
        if (closest)
            out.assign(1, c);
        else
            out.push_back(c);
    };
    auto visit = [&](const btCollisionObject* obj) {
        ObjTag* tag = tagOf(obj);
        if (!obj) return;
        if (!tag || !(tag->layers & mask.bits)) return;
        if (tag->kind == ObjKind::Trigger && !triggers) return;
        if (tag->kind != ObjKind::Body) {
            test(tag->shape, obj->getWorldTransform());
            return;
        }
        BodyRec* b = tag->body;
        if (!b->compound) return;
        for (ShapeRec* c : b->children)
            if (c && !c->trigger)
                test(c, obj->getWorldTransform() * b->compound->getChildTransform(c->childIndex));
    };
    const uint32_t stamp = ++rayStamp_;
    auto consider = [&](ObjTag* t) {
        if (t->stamp == stamp) return;
        t->stamp = stamp;
        if (!(t->layers & mask.bits) || (t->kind == ObjKind::Trigger && !triggers)) return;
        // Slab test against the object's bounds before the exact shapes.
        float t0 = 0.f, t1 = maxDist;
        for (int i = 0; i < 3; ++i) {
            if (std::fabs(d[i]) < 1e-12f) {
                if (o[i] < t->aabbMin[i] || o[i] > t->aabbMax[i]) return;
                continue;
            }
            float a = (t->aabbMin[i] - o[i]) / d[i];
            float b = (t->aabbMax[i] - o[i]) / d[i];
            if (a > b) std::swap(a, b);
            t0 = std::max(t0, a);
            t1 = std::min(t1, b);
            if (t0 > t1) return;
        }
        if (closest && !out.empty() && t0 > out[0].t) return;
        visit(t->obj);
    };
    for (ObjTag* t : oversize_) consider(t);
    if (gx1_ < gx0_) return;
    // Walk the cells under the ray in order (x and z only), clipped to the part of the grid in use.
    const float lo[2] = {static_cast<float>(gx0_) * kCell, static_cast<float>(gz0_) * kCell};
    const float hi[2] = {static_cast<float>(gx1_ + 1) * kCell, static_cast<float>(gz1_ + 1) * kCell};
    const float p[2] = {o.x, o.z};
    const float v[2] = {d.x, d.z};
    float tBegin = 0.f, tEnd = maxDist;
    for (int i = 0; i < 2; ++i) {
        if (std::fabs(v[i]) < 1e-12f) {
            if (p[i] < lo[i] || p[i] > hi[i]) return;
            continue;
        }
        float a = (lo[i] - p[i]) / v[i];
        float b = (hi[i] - p[i]) / v[i];
        if (a > b) std::swap(a, b);
        tBegin = std::max(tBegin, a);
        tEnd = std::min(tEnd, b);
    }
    if (tBegin > tEnd) return;
    const float sx = o.x + d.x * tBegin, sz = o.z + d.z * tBegin;
    int cx = std::clamp(static_cast<int>(std::floor(sx / kCell)), gx0_, gx1_);
    int cz = std::clamp(static_cast<int>(std::floor(sz / kCell)), gz0_, gz1_);
    const int stepX = d.x > 0.f ? 1 : -1, stepZ = d.z > 0.f ? 1 : -1;
    const float inf = std::numeric_limits<float>::infinity();
    auto firstCross = [&](float pos, float dir, int c, int stepc) {
        if (std::fabs(dir) < 1e-12f) return inf;
        const float edge = static_cast<float>(c + (stepc > 0 ? 1 : 0)) * kCell;
        return (edge - pos) / dir;
    };
    float nextX = firstCross(o.x, d.x, cx, stepX);
    float nextZ = firstCross(o.z, d.z, cz, stepZ);
    const float dtX = std::fabs(d.x) < 1e-12f ? inf : kCell / std::fabs(d.x);
    const float dtZ = std::fabs(d.z) < 1e-12f ? inf : kCell / std::fabs(d.z);
    float tCell = tBegin;
    for (int guard = 0; guard < 1 << 20; ++guard) {
        if (closest && !out.empty() && out[0].t <= tCell) return;
        for (ObjTag* t : bucket(cx, cz))
            if (cx >= t->cx0 && cx <= t->cx1 && cz >= t->cz0 && cz <= t->cz1) consider(t);
        if (nextX < nextZ) {
            tCell = nextX;
            nextX += dtX;
            cx += stepX;
        } else {
            tCell = nextZ;
            nextZ += dtZ;
            cz += stepZ;
        }
        if (tCell > tEnd || cx < gx0_ || cx > gx1_ || cz < gz0_ || cz > gz1_) return;
    }
}

std::vector<ObjTag*>& WorldImpl::bucket(int cx, int cz) {
    const uint32_t h = static_cast<uint32_t>(cx) * 73856093u ^ static_cast<uint32_t>(cz) * 19349663u;
    return buckets_[h & (kBuckets - 1)];
}

void WorldImpl::gridPut(ObjTag* t, const btCollisionObject* o) {
    t->obj = o;
    btVector3 mn, mx;
    o->getCollisionShape()->getAabb(o->getWorldTransform(), mn, mx);
    if (!std::isfinite(mn.x() + mn.z() + mx.x() + mx.z() + mn.y() + mx.y()) || std::fabs(mn.x()) > 1e8f ||
        std::fabs(mn.z()) > 1e8f || std::fabs(mx.x()) > 1e8f || std::fabs(mx.z()) > 1e8f) {
        gridRemove(t);  // thrown off the map: no ray finds it until it is back
        return;
    }
    t->aabbMin = mn;
    t->aabbMax = mx;
    const int x0 = static_cast<int>(std::floor(mn.x() / kCell)),
              x1 = static_cast<int>(std::floor(mx.x() / kCell));
    const int z0 = static_cast<int>(std::floor(mn.z() / kCell)),
              z1 = static_cast<int>(std::floor(mx.z() / kCell));
    const bool big = static_cast<int64_t>(x1 - x0 + 1) * (z1 - z0 + 1) > kMaxCells;
    if (big) {
        if (t->oversize) return;
        gridRemove(t);
        t->oversize = true;
        oversize_.push_back(t);
        return;
    }
    if (!t->oversize && t->cx0 == x0 && t->cx1 == x1 && t->cz0 == z0 && t->cz1 == z1) return;
    gridRemove(t);
    t->cx0 = x0;
    t->cx1 = x1;
    t->cz0 = z0;
    t->cz1 = z1;
    for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z) bucket(x, z).push_back(t);
    if (gx1_ < gx0_) {
        gx0_ = x0, gx1_ = x1, gz0_ = z0, gz1_ = z1;
    } else {
        gx0_ = std::min(gx0_, x0), gx1_ = std::max(gx1_, x1);
        gz0_ = std::min(gz0_, z0), gz1_ = std::max(gz1_, z1);
    }
}

void WorldImpl::gridRemove(ObjTag* t) {
    if (t->oversize) {
        eraseValue(oversize_, t);
        t->oversize = false;
        return;
    }
    for (int x = t->cx0; x <= t->cx1; ++x)
        for (int z = t->cz0; z <= t->cz1; ++z) {
            auto& b = bucket(x, z);
            auto it = std::find(b.begin(), b.end(), t);
            if (it != b.end()) {
                *it = b.back();
                b.pop_back();
            }
        }
    t->cx0 = t->cz0 = 1;
    t->cx1 = t->cz1 = 0;
}

namespace {
bool rayArgsOk(vec3 o, vec3& d, float& maxDist) {
    const float len = length(d);
    if (!std::isfinite(o.x) || !std::isfinite(o.y) || !std::isfinite(o.z) || !(len > 1e-12f) ||
        !std::isfinite(len)) {
        Log::once("physics:badray", "physics: ray with a bad origin or a zero direction ignored");
        return false;
    }
    d /= len;
    if (std::isnan(maxDist) || maxDist < 0.f) return false;
    maxDist = std::min(maxDist, PhysicsWorld::kMaxRayDistance);
    return true;
}
}  // namespace

bool WorldImpl::castRay(vec3 origin, vec3 dir, float maxDist, LayerMask mask, bool triggers, RayHit* out) {
    if (out) *out = RayHit{};
    if (!rayArgsOk(origin, dir, maxDist)) return false;
    sync(false);
    std::vector<RayCandidate> c;
    rayQuery(origin, dir, maxDist, mask, triggers, c, true);
    if (c.empty()) return false;
    if (out) *out = c[0].hit;
    return true;
}

std::vector<RayHit> WorldImpl::castRayAll(vec3 origin, vec3 dir, float maxDist, LayerMask mask,
                                          bool triggers) {
    std::vector<RayHit> hits;
    if (!rayArgsOk(origin, dir, maxDist)) return hits;
    sync(false);
    std::vector<RayCandidate> c;
    rayQuery(origin, dir, maxDist, mask, triggers, c, false);
    std::sort(c.begin(), c.end(), [](const RayCandidate& a, const RayCandidate& b) {
        return a.t != b.t ? a.t < b.t : a.id < b.id;
    });
    hits.reserve(c.size());
    for (auto& x : c) hits.push_back(std::move(x.hit));
    return hits;
}

// --- body state
// ---------------------------------------------------------------------------------------------

vec3 WorldImpl::velocity(const Body& b) const {
    const BodyRec* r = b.rec_;
    return r && r->dynamicInWorld ? toV(r->rb->getLinearVelocity()) : b.vel_;
}

void WorldImpl::setVelocity(Body& b, vec3 v) {
    b.vel_ = v;
    BodyRec* r = b.rec_;
    if (r && r->dynamicInWorld) {
        r->rb->setLinearVelocity(toBt(v));
        r->rb->activate(true);
    }
}

vec3 WorldImpl::angularVelocity(const Body& b) const {
    const BodyRec* r = b.rec_;
    return r && r->dynamicInWorld ? toV(r->rb->getAngularVelocity()) : b.angVel_;
}

void WorldImpl::setAngularVelocity(Body& b, vec3 w) {
    b.angVel_ = w;
    BodyRec* r = b.rec_;
    if (r && r->dynamicInWorld) {
        r->rb->setAngularVelocity(toBt(w));
        r->rb->activate(true);
    }
}

vec3 WorldImpl::localCom(const Body& b) const {
    const BodyRec* r = b.rec_;
    if (!r || !r->compound) return b.com_;
    const vec3 s = glm::abs(b.node()->worldScale());
    return vec3(s.x > 0.f ? r->com.x / s.x : 0.f, s.y > 0.f ? r->com.y / s.y : 0.f,
                s.z > 0.f ? r->com.z / s.z : 0.f);
}

vec3 WorldImpl::worldCom(const Body& b) const {
    const BodyRec* r = b.rec_;
    if (r && r->inWorld) return toV(r->rb->getWorldTransform().getOrigin());
    const Node* n = b.node();
    const vec3 com = r && r->compound ? r->com : b.com_ * glm::abs(n->worldScale());
    return n->pos() + rotate(n->rot(), com);
}

void WorldImpl::impulse(Body& b, vec3 j, const vec3* worldPoint) {
    BodyRec* r = b.rec_;
    if (b.kinematic_) return;
    if (r && r->dynamicInWorld) {
        const btVector3 rel =
            worldPoint ? toBt(*worldPoint) - r->rb->getWorldTransform().getOrigin() : btVector3(0, 0, 0);
        r->rb->applyImpulse(toBt(j), rel);
        r->rb->activate(true);
        return;
    }
    // Not simulated yet (or out of the simulation): the stored velocity takes the change.
    b.vel_ += j / b.mass_;
}

void WorldImpl::angularImpulse(Body& b, vec3 j) {
    BodyRec* r = b.rec_;
    if (b.kinematic_) return;
    if (r && r->dynamicInWorld) {
        r->rb->applyTorqueImpulse(toBt(j));
        r->rb->activate(true);
    }
}

bool WorldImpl::sleeping(const Body& b) const {
    const BodyRec* r = b.rec_;
    return r && r->dynamicInWorld && r->rb->getActivationState() == ISLAND_SLEEPING;
}

void WorldImpl::wake(Body& b) {
    BodyRec* r = b.rec_;
    if (r && r->inWorld) r->rb->activate(true);
}

bool WorldImpl::simulated(const Body& b) const {
    return b.rec_ && b.rec_->inWorld;
}

}  // namespace eng::physics_detail
