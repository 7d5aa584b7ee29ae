// Bodies and shapes: registration, ownership (which body a shape belongs to), geometry, mass, flags and the
// body state calls.
#include "engine/physics/bullet/WorldImpl.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/math/Math.h"
#include "engine/physics/bullet/BulletUtil.h"

namespace eng::physics_detail {

namespace {

// Per-step damping factor (1 - drag*h) expressed as Bullet's damping, which applies (1 - d)^h.
float dampingOf(float drag) {
    // The negated test sends NaN to 0 together with zero and negative drag; a plain drag <= 0
    // would let NaN through.
    if (!(drag > 0.f)) return 0.f;
    const double k = 1.0 - static_cast<double>(drag) * WorldImpl::kStep;
    // From drag = 1/h up (50 at a step of 0.02) the factor would stop or reverse the velocity
    // within one step, so damping tops out at 1.
    if (k <= 0.0) return 1.f;
    // With a step of 0.02 and drag 5, k is 0.9 and the result is 1 - 0.9^50, about 0.995. Bullet
    // raises the remaining 0.005 to the power 0.02 and is back at 0.9 per step.
    return static_cast<float>(std::clamp(1.0 - std::pow(k, 1.0 / WorldImpl::kStep), 0.0, 1.0));
}

}  // namespace

// --- geometry ----------------------------------------------------------------------------------------------

float Geom::volume() const {
    constexpr float kPi = 3.14159265f;
    switch (kind) {
        case ShapeDims::Kind::Box:
            return 8.f * half.x * half.y * half.z;
        case ShapeDims::Kind::Sphere:
            return 4.f / 3.f * kPi * radius * radius * radius;
        case ShapeDims::Kind::Capsule:
            // halfLen is half the straight segment, so this is a cylinder of length 2 * halfLen
            // plus one whole sphere for the two caps. Radius 0.5 and halfLen 0.5 give 0.785 +
            // 0.524 = 1.309.
            return kPi * radius * radius * 2.f * halfLen + 4.f / 3.f * kPi * radius * radius * radius;
    }
    return 0.f;
}

// Thickness in the thinnest direction, from which applyBodyFlags derives the sweep radius of fast
// bodies. A capsule's segment can only add length, so its diameter is the answer.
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

// --- shapes ------------------------------------------------------------------------------------------------

void WorldImpl::rebuildGeom(ShapeRec* r) {
    // The node's world scale is baked into the Bullet shape below, so neither the shape nor the
    // compound holding it carries a scale, and a new scale needs a new build.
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
            // The floor gives a flat or zero-sized box a positive thickness: size 0 becomes a half
            // extent of 0.0001.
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
            // The authored height counts the caps, while Bullet's capsules take the distance
            // between the cap centres. Height 2 and radius 0.5 at scale 1 give halfLen 0.5 and
            // pass 1.0; a height under one diameter gives 0.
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
    // Leads from a Bullet shape back to its record; retire() clears it again when the shape is
    // replaced.
    bt->setUserPointer(r);
    r->geom = g;
    retire(std::move(r->bt));
    r->bt = std::move(bt);
    r->geomDirty = false;
}

// A Bullet shape may still sit in a compound until its body is rebuilt at the next sync.
void WorldImpl::retire(std::unique_ptr<btCollisionShape> bt) {
    if (!bt) return;
    // The record can be freed before the buried shape is, so the back pointer must not outlive
    // this call.
    bt->setUserPointer(nullptr);
    graveyard_.push_back(std::move(bt));
}

// Walks from the shape's own node toward the root, and the first body registered in this world
// wins. A Body whose rec_ is null is passed over, which removeBody relies on when it hands shapes
// on. Null means the shape has no body.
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
    // The slot is the record's index in shapes_, which lets removeShape find it without a search.
    // It must be read before the push_back below.
    r->slot = shapes_.size();
    s.rec_ = r;
    shapes_.push_back(std::move(rec));
    attachShape(r, resolveOwner(s));
}

void WorldImpl::removeShape(Shape& s) {
    ShapeRec* r = s.rec_;
    if (!r) return;
    // Pairs go first, while the record's tag can still be compared. The pending entry has to go as
    // well, or the queue would keep a pointer to a freed record.
    dropPairsOfShape(r);
    detachShape(r);
    retire(std::move(r->bt));
    if (r->queued) eraseValue(pending_, r);
    s.rec_ = nullptr;
    const size_t slot = r->slot;
    // Swap and pop keeps the list dense: removing slot 1 of 4 moves record 3 into slot 1 and
    // rewrites its slot. The records are held by pointer, so the others keep their addresses.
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
    // Nothing is built here, so several setters in a row cost one rebuild. A solid on a body goes
    // through the body, whose mass and compound depend on it; triggers and static shapes are
    // queued on their own.
    r->geomDirty = true;
    if (r->owner && !r->trigger)
        r->owner->structDirty = true;
    else
        queue(r);
}

void WorldImpl::queue(ShapeRec* r) {
    // The flag keeps a record in pending_ at most once, so removeShape can erase a single entry
    // and be done.
    if (r->queued) return;
    r->queued = true;
    pending_.push_back(r);
}

void WorldImpl::nodeMoved(Node& n) {
    for (int i = 0; i < n.compCount(); ++i)
        if (auto* s = dynamic_cast<Shape*>(n.comp(i)); s && s->rec_ && s->rec_->world == this) queue(s->rec_);
}

void WorldImpl::nodeRelayered(Node& n) {
    // A layer change takes the same route as a move, so one pending entry stands for both.
    nodeMoved(n);
}

void WorldImpl::watchNode(ShapeRec* r) {
    // A node holds one watcher. Another system's watch is left in place and the collider is still
    // added; the log says that it may lag.
    NodeWatch* w = r->node->watch();
    if (w == this) return;
    if (w)
        Log::once("physics:watch:" + r->node->path(),
                  "physics: " + r->node->path() + " is watched by another system; its collider may lag");
    else
        r->node->setWatch(this);
}

// Stops watching the node once none of its standalone shapes but r is left.
void WorldImpl::unwatchNode(ShapeRec* r) {
    Node* n = r->node;
    if (n->watch() != this) return;
    // Solids owned by a body do not count, because attachShape sets a watch just for triggers and
    // for shapes without an owner.
    for (int i = 0; i < n->compCount(); ++i) {
        auto* s = dynamic_cast<Shape*>(n->comp(i));
        if (s && s != r->shape && s->rec_ && s->rec_->world == this && (s->rec_->trigger || !s->rec_->owner))
            return;
    }
    n->setWatch(nullptr);
}

// Gives the shape one of three roles. A trigger gets its own collision object at once, a solid
// with an owner becomes part of that body's compound at its next rebuild, and a solid without one
// becomes a static collider through the queue. The shape must not be attached already, or it would
// be listed twice.
void WorldImpl::attachShape(ShapeRec* r, BodyRec* owner) {
    r->owner = owner;
    r->childIndex = -1;
    if (!r->bt || r->geomDirty) rebuildGeom(r);
    if (r->trigger) {
        r->tag.kind = ObjKind::Trigger;
        r->tag.body = owner;
        if (owner) owner->triggers.push_back(r);
        watchNode(r);
        addStandalone(r);
    } else if (owner) {
        owner->solids.push_back(r);
        owner->structDirty = true;
    } else {
        r->tag.kind = ObjKind::Static;
        r->tag.body = nullptr;
        ++staticsSinceOptimize_;
        quietSteps_ = 0;
        watchNode(r);
        // Enters the broadphase at the next sync, so that sizing or placing it right after adding (a block
        // being loaded) costs one insertion; every query and step syncs first.
        queue(r);
    }
}

// Undoes attachShape by the same three roles. It reads the trigger flag kept in the record, not
// the component's, because setTrigger has already flipped the latter when the shape is removed and
// added again.
void WorldImpl::detachShape(ShapeRec* r) {
    if (r->trigger) {
        if (r->owner) eraseValue(r->owner->triggers, r);
        unwatchNode(r);
        removeStandalone(r);
    } else if (r->owner) {
        BodyRec* b = r->owner;
        eraseValue(b->solids, r);
        // The entry is nulled rather than erased, so the childIndex of the other shapes still
        // matches the compound. Loops over children must skip null until the rebuild; computeMass
        // does not, and relies on bodyComChanged backing out while structDirty is set.
        for (auto& c : b->children)
            if (c == r) c = nullptr;
        // The compound still holds the Bullet shape until the body is rebuilt.
        retire(std::move(r->bt));
        r->geomDirty = true;
        b->structDirty = true;
    } else {
        unwatchNode(r);
        removeStandalone(r);
    }
    r->owner = nullptr;
    r->childIndex = -1;
}

void WorldImpl::addStandalone(ShapeRec* r) {
    // The collision object survives removeStandalone and is used again. On reuse its current
    // transform serves as the last good pose if the node's pose is not finite; a fresh object has
    // none and is parked.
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
    // A standalone shape has a single layer, so its mask has one bit: layer 3 gives 8. The shift
    // needs layers in 0..31.
    r->tag.layers = 1u << r->layer;
    r->tag.collides = collideMaskOf(r->tag.layers);
    // Group 1 with mask -1 lets Bullet's own group test pass between these objects, which leaves
    // layer filtering to the masks in the tag.
    world_->addCollisionObject(o, 1, -1);
    r->inWorld = true;
    gridPut(&r->tag, o);
}

void WorldImpl::removeStandalone(ShapeRec* r) {
    gridRemove(&r->tag);
    // A static shape still waiting in the queue has never entered the world, hence the test.
    if (r->inWorld) world_->removeCollisionObject(r->obj.get());
    r->inWorld = false;
}

void WorldImpl::reresolve(ShapeRec* r) {
    BodyRec* owner = resolveOwner(*r->shape);
    // An unchanged owner must return here: going on would drop the shape's live pairs for nothing.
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
    // Pairs are erased without an event, so the components hear of no end.
    for (auto it = trigPairs_.begin(); it != trigPairs_.end();)
        it = (it->second.trig == r || it->second.other == r) ? trigPairs_.erase(it) : std::next(it);
    Shape* s = r->shape;
    for (auto it = contactPairs_.begin(); it != contactPairs_.end();) {
        const ContactState& c = it->second;
        // A side that is a body is recorded under the body's tag, not the shape's, so the touching
        // shapes are compared too. A hit drops the whole pair of owners, even if other shapes of
        // the body still touch.
        const bool hit = c.a == &r->tag || c.b == &r->tag || c.shapeA.get() == s || c.shapeB.get() == s;
        it = hit ? contactPairs_.erase(it) : std::next(it);
    }
}

void WorldImpl::dropPairsOfOwner(const ObjTag* t) {
    for (auto it = contactPairs_.begin(); it != contactPairs_.end();)
        it = (it->second.a == t || it->second.b == t) ? contactPairs_.erase(it) : std::next(it);
    // Trigger pairs hold shape records rather than owner tags, so a body is matched through the
    // owner of either side, which covers its solids and its own triggers.
    if (t->kind == ObjKind::Body)
        for (auto it = trigPairs_.begin(); it != trigPairs_.end();)
            it = (it->second.trig->owner == t->body || it->second.other->owner == t->body)
                     ? trigPairs_.erase(it)
                     : std::next(it);
}

Body* WorldImpl::ownerOf(const Shape& s) const {
    return s.rec_ && s.rec_->owner ? s.rec_->owner->body : nullptr;
}

// --- bodies ------------------------------------------------------------------------------------------------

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
    // Must precede reresolveBelow, since resolveOwner recognises a body by its record. Shapes
    // below that belonged to a body further up, or to none, then move over to this one.
    b.rec_ = r;
    bodies_.push_back(std::move(rec));
    bodiesUnsorted_ = true;
    reresolveBelow(r->node);
    // Any joint may be waiting for the body that just arrived, so all of them are marked.
    for (auto& j : joints_) j->dirty = true;
}

void WorldImpl::removeBody(Body& b) {
    BodyRec* r = b.rec_;
    if (!r) return;
    dropPairsOfOwner(&r->tag);
    for (auto& j : joints_)
        if (j->a == r || j->b == r) {
            // The constraint goes before the rigid body it refers to, and both ends are cleared so
            // that no joint points at the record freed below.
            removeJointFromWorld(j.get());
            j->a = j->b = nullptr;
            j->dirty = true;
        }
    leaveWorld(r);
    b.rec_ = nullptr;  // the shapes now resolve past this body
    // Copied because detachShape erases from solids and triggers while the loop runs.
    std::vector<ShapeRec*> owned = r->solids;
    owned.insert(owned.end(), r->triggers.begin(), r->triggers.end());
    for (ShapeRec* s : owned) {
        dropPairsOfShape(s);
        detachShape(s);
        attachShape(s, resolveOwner(*s->shape));
    }
    if (r->rb) r->rb->setUserPointer(nullptr);
    // Freed last: detachShape above still writes to this record through each shape's owner.
    auto it = std::find_if(bodies_.begin(), bodies_.end(), [r](const auto& p) { return p.get() == r; });
    if (it != bodies_.end()) bodies_.erase(it);
}

void WorldImpl::bodySettingsChanged(Body& b) {
    BodyRec* r = b.rec_;
    if (!r) return;
    // dynamicInWorld says how the body entered, so equality means a mismatch: entered dynamic
    // (true) and now kinematic (true), or the reverse. Other settings can be applied without
    // leaving the world.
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
    // Bullet owns the velocity of a dynamic body, so it is saved here for rebuildBody to put back.
    // A kinematic body's stored values are left alone.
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
    // Bullet sees the body as one object, so its tag carries the layers of all children: layers 3
    // and 5 give 8 + 32 = 40. A match on the union therefore does not say which child it concerns.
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
        // The floor keeps tiny shapes from dividing by zero below. Volumes act as weights: 1 at x
        // = 0 and 3 at x = 4 put the centroid at 12 / 4 = 3.
        const float v = std::max(c->geom.volume(), 1e-9f);
        total += v;
        centroid += toV(c->local.getOrigin()) * v;
    }
    if (total <= 0.f) total = 1.f;
    // An explicit centre of mass is stored without scale and is scaled here; the centroid already
    // comes from scaled child poses. b->com is thus in scaled units along the node's axes.
    b->com = B.comSet_ ? B.com_ * glm::abs(b->node->worldScale()) : centroid / total;
    const float density = B.mass_ / total;
    btMatrix3x3 sum(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (ShapeRec* c : b->children) {
        const Geom& g = c->geom;
        const float m = density * std::max(g.volume(), 1e-9f);
        vec3 d;
        switch (g.kind) {
            case ShapeDims::Kind::Box:
                // With half extents the box formula divides by 3 instead of 12: mass 3 and half
                // extents of 1 give 2 about each axis.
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
                // An estimate that treats all the mass as a cylinder and adds 0.2 * m * r2 across
                // it for the round ends.
                const float across = m * (0.25f * r2 + g.halfLen * g.halfLen / 3.f) + 0.4f * m * r2 * 0.5f;
                d = vec3(across);
                d[g.axis] = along;
                break;
            }
        }
        const btMatrix3x3 R = c->local.getBasis();
        // Turns the child's own diagonal inertia into the body's axes (R * D * R transposed), so
        // that children with different rotations can be summed.
        btMatrix3x3 I = R.scaled(toBt(d)) * R.transpose();
        const btVector3 off = c->local.getOrigin() - toBt(b->com);
        const btScalar o2 = off.length2();
        // Parallel axis term for the child's distance from the centre of mass. Mass 2 at offset
        // (3, 0, 0) adds nothing about x and 18 about y and z.
        I = I + btMatrix3x3(m * (o2 - off.x() * off.x()), -m * off.x() * off.y(), -m * off.x() * off.z(),
                            -m * off.y() * off.x(), m * (o2 - off.y() * off.y()), -m * off.y() * off.z(),
                            -m * off.z() * off.x(), -m * off.z() * off.y(), m * (o2 - off.z() * off.z()));
        sum = sum + I;
    }
    // Bullet takes a diagonal inertia, so the products off the diagonal are dropped. The floor
    // keeps the inverse finite.
    b->inertia = glm::max(vec3(sum[0][0], sum[1][1], sum[2][2]), vec3(1e-6f));
}

void WorldImpl::rebuildBody(BodyRec* b) {
    // Comes first because it saves the velocities that are restored further down, and because
    // shape, mass and flags are replaced while the body is out of the world.
    leaveWorld(b);
    b->structDirty = false;
    b->flagsDirty = false;
    b->readd = false;
    b->children.clear();
    for (ShapeRec* c : b->solids) {
        if (c->geomDirty || !c->bt) rebuildGeom(c);
        c->local = childLocal(c);
        c->poseVer = c->node->poseVersion();
        // The index equals the position in children, and the compound is filled in that same
        // order, so it also names the compound's child.
        c->childIndex = static_cast<int>(b->children.size());
        b->children.push_back(c);
    }
    b->poseVer = b->node->poseVersion();
    if (b->children.empty()) {
        // No solid shape: out of the simulation, following the node, velocities kept.
        b->tag.layers = 0;
        // The rigid body is kept for later use but must let go of the compound before that is
        // retired.
        if (b->rb) b->rb->setCollisionShape(nullptr);
        if (b->compound) graveCompounds_.push_back(std::move(b->compound));
        return;
    }
    computeMass(b);
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b->children.size()));
    for (ShapeRec* c : b->children) {
        btTransform t = c->local;
        // Bullet's body origin is the centre of mass, so children are stored relative to it: a
        // child at x = 3 with the centre at x = 2 sits at 1.
        t.setOrigin(t.getOrigin() - toBt(b->com));
        compound->addChildShape(t, c->bt.get());
    }
    const bool freshRb = !b->rb;
    if (freshRb) {
        btRigidBody::btRigidBodyConstructionInfo info(b->body->mass_, nullptr, compound.get(),
                                                      toBt(b->inertia));
        b->rb = std::make_unique<btRigidBody>(info);
        b->rb->setUserPointer(&b->tag);
        // Without this flag, adding the body to the world would overwrite the gravity that
        // applyBodyFlags sets for it.
        b->rb->setFlags(b->rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    } else {
        b->rb->setCollisionShape(compound.get());
    }
    // The old compound is buried once the rigid body points at the new one.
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
    // leaveWorld took the constraints out and the body frame may have moved with the centre of
    // mass, so the joints have to be built again.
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
        // Zero mass means infinite mass to Bullet, so no contact or joint can push a kinematic
        // body.
        rb->setMassProps(0.f, btVector3(0, 0, 0));
        rb->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        rb->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        rb->setMassProps(B.mass_, toBt(b->inertia));
        // DISABLE_DEACTIVATION resists ordinary state changes, so a body that was kinematic needs
        // the forced one, or it would never sleep again.
        if (rb->getActivationState() == DISABLE_DEACTIVATION) rb->forceActivationState(ACTIVE_TAG);
        rb->activate(true);
    }
    rb->updateInertiaTensor();
    rb->setGravity(B.useGravity_ && !B.kinematic_ ? toBt(gravity_) : btVector3(0, 0, 0));
    rb->setDamping(dampingOf(B.drag_), dampingOf(B.angularDrag_));
    rb->setSleepingThresholds(0.1f, 0.1f);
    // Bullet sweeps only convex bodies; ours are compounds, so fast bodies get the module's own sweep.
    b->sweepRadius = 0.f;
    // Zero means both "no value yet" and "no sweep". The thinnest child decides: a box with half
    // extents 0.5, 0.1 and 0.5 has thickness 0.2, halved below to a radius of 0.1.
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
    // A body that is out of the world or due for a rebuild gets its centre of mass there. This
    // also keeps null children away from computeMass.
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
        // False puts off the bounds update, which is done once after the loop.
        r->compound->updateChildTransform(c->childIndex, t, false);
    }
    r->compound->recalculateLocalAabb();
    btTransform t = nodeT;
    // Node at x = 10, centre moving from 1 to 2: the body origin goes from 11 to 12 while a child
    // at local 3 shifts from 2 to 1, so the child stays at 13.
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
    // The body frame jumped outside a step, so its box in the broadphase and its grid entry are
    // refreshed here.
    world_->updateSingleAabb(r->rb.get());
    gridPut(&r->tag, r->rb.get());
    for (auto& j : joints_)
        if (j->a == r || j->b == r) j->dirty = true;
}

// --- body state --------------------------------------------------------------------------------------------

vec3 WorldImpl::velocity(const Body& b) const {
    const BodyRec* r = b.rec_;
    // While a dynamic body is in the world Bullet holds the current value; vel_ is then just the
    // last one stored and can be stale.
    return r && r->dynamicInWorld ? toV(r->rb->getLinearVelocity()) : b.vel_;
}

void WorldImpl::setVelocity(Body& b, vec3 v) {
    // Stored in either case, so a velocity set before the body enters the world is applied by
    // rebuildBody.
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
    // Same rule as for the linear velocity: the stored copy takes effect when the body enters the
    // world.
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
    // Undoes the scaling done in computeMass: 3 at scale 2 reads as 1.5. An axis scaled to zero
    // reads as 0 instead of dividing by it.
    return vec3(s.x > 0.f ? r->com.x / s.x : 0.f, s.y > 0.f ? r->com.y / s.y : 0.f,
                s.z > 0.f ? r->com.z / s.z : 0.f);
}

vec3 WorldImpl::worldCom(const Body& b) const {
    const BodyRec* r = b.rec_;
    // The rigid body's origin is its centre of mass, so no offset is needed. Outside the world the
    // point is worked out from the node's pose.
    if (r && r->inWorld) return toV(r->rb->getWorldTransform().getOrigin());
    const Node* n = b.node();
    const vec3 com = r && r->compound ? r->com : b.com_ * glm::abs(n->worldScale());
    return n->pos() + rotate(n->rot(), com);
}

void WorldImpl::impulse(Body& b, vec3 j, const vec3* worldPoint) {
    BodyRec* r = b.rec_;
    if (b.kinematic_) return;
    if (r && r->dynamicInWorld) {
        // Bullet wants the lever arm from the centre of mass in world axes. Without a point it is
        // zero and the impulse adds no spin.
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
    // Outside the simulation the call has no effect; unlike impulse(), it leaves the stored
    // velocity as it is.
    if (r && r->dynamicInWorld) {
        r->rb->applyTorqueImpulse(toBt(j));
        r->rb->activate(true);
    }
}

bool WorldImpl::sleeping(const Body& b) const {
    const BodyRec* r = b.rec_;
    // A kinematic body or one outside the world reports false, whatever its activation state.
    return r && r->dynamicInWorld && r->rb->getActivationState() == ISLAND_SLEEPING;
}

void WorldImpl::wake(Body& b) {
    BodyRec* r = b.rec_;
    if (r && r->inWorld) r->rb->activate(true);
}

bool WorldImpl::simulated(const Body& b) const {
    // Kinematic bodies count as well; a body without solid shapes does not, because rebuildBody
    // leaves it out.
    return b.rec_ && b.rec_->inWorld;
}

}  // namespace eng::physics_detail
