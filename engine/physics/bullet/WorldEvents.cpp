// Trigger and contact events: pair tracking over Bullet's manifolds and delivery to the nodes.
#include "engine/physics/bullet/WorldImpl.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/Node.h"
#include "engine/physics/bullet/BulletUtil.h"

namespace eng::physics_detail {

namespace {

// The pair is not sorted here, so callers must pass the ids in a fixed order or one pair would
// appear under two keys.
std::pair<uint64_t, uint64_t> key(uint64_t a, uint64_t b) {
    return {a, b};
}

// Delivers to every component of an active node; the node or a component may go away in between.
template <class F>
void deliver(const Ref<Node>& target, F&& f) {
    Node* n = target.get();
    if (!n || !n->isActive()) return;
    // The components are copied to a list first because a handler may add or remove some, which
    // would shift the indices of a live loop.
    std::vector<Ref<Comp>> comps;
    comps.reserve(static_cast<size_t>(n->compCount()));
    for (int i = 0; i < n->compCount(); ++i) comps.emplace_back(n->comp(i));
    for (auto& rc : comps) {
        Comp* c = rc.get();
        // The node is looked up again for each component, since the previous handler may have
        // destroyed or deactivated it.
        Node* nn = target.get();
        if (!c || !nn || !nn->isActive()) continue;
        f(*c);
    }
}

}  // namespace

// --- events ------------------------------------------------------------------------------------------------

ShapeRec* WorldImpl::shapeAt(ObjTag* t, int index) const {
    // Only bodies have a child list; other objects carry a single shape and the index is ignored.
    if (t->kind != ObjKind::Body) return t->shape;
    const auto& ch = t->body->children;
    if (index >= 0 && static_cast<size_t>(index) < ch.size()) return ch[static_cast<size_t>(index)];
    // An index outside the list, such as -1, falls back to the first child that exists, so the
    // result is null only for a null slot or a body with no children.
    for (ShapeRec* c : ch)
        if (c) return c;
    return nullptr;
}

Node* WorldImpl::ownerNode(const ObjTag* t) {
    return t->kind == ObjKind::Body ? t->body->node : t->shape->node;
}

namespace {
enum class Phase { Begin, Persist, End };

struct TrigDelivery {
    Phase phase;
    Ref<Node> node;
    TriggerHit hit;
};

struct TrigEvent {
    Ref<Shape> a, b;  // both must still be registered when delivered
    std::vector<TrigDelivery> to;
};

// One touching owner pair with its data for both sides. The phases are separate because the sides
// can start listening at different times: A may get a persist in the step where B gets its begin.
struct ContactEvent {
    Ref<Shape> a, b;
    Ref<Node> nodeA, nodeB;
    bool toA = false, toB = false;
    Phase phaseA = Phase::Begin, phaseB = Phase::Begin;
    Contact forA, forB;
};

// Whether any component of the node may handle physics events (the physics components themselves do not).
bool listens(const Node* n) {
    static const ClassInfo& shape = Shape::staticInfo();
    static const ClassInfo& body = Body::staticInfo();
    static const ClassInfo& joint = SwingJoint::staticInfo();
    // One component of another class is enough, whether or not it overrides a handler. Classes
    // derived from the three physics ones do not count.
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
    // A shape without an owning body reports its own node as the body node, and a null body.
    h.otherBodyNode = Ref<Node>(other->owner ? other->owner->node : other->node);
    h.otherBody = Ref<Body>(other->owner ? other->owner->body : nullptr);
    return h;
}

// The third recipient of a trigger pair: the other shape's body node, when it is neither of the first two.
Node* otherBodyNode(const ShapeRec* trig, const ShapeRec* other) {
    if (!other->owner) return nullptr;
    Node* n = other->owner->node;
    // A shape on a child node of its body gives the body's node here; a shape on the body's own
    // node gives null, so that node isn't told twice.
    return n != other->node && n != trig->node ? n : nullptr;
}

// A recipient's phase this step, and whether it has now been told the begin.
bool advance(bool present, bool listens, bool& told, Phase& phase) {
    // For a listener present for two steps and then gone, the results are begin, persist, end. One
    // that stops listening gets no end, and if it listens again during the same overlap it gets a
    // new begin. The phase is written only when the result is true.
    if (!listens) {
        told = false;  // stopped listening: dropped silently
        return false;
    }
    if (!present) {
        if (!told) return false;
        told = false;
        phase = Phase::End;
        return true;
    }
    phase = told ? Phase::Persist : Phase::Begin;
    told = true;
    return true;
}
}  // namespace

// Worked out once per step per node: listeners come and go only through game code, which runs between steps
// or during delivery (seen the step after).
bool WorldImpl::listening(Node* n, ListenMemo& m) const {
    // The memo holds for as long as steps_ keeps its value, so repeated queries for a node with
    // many pairs scan its components once per memo.
    if (m.step != steps_) {
        m.step = steps_;
        m.on = listens(n);
    }
    return m.on;
}

bool WorldImpl::ownerListening(ObjTag* t) const {
    return t->kind == ObjKind::Body ? listening(t->body->node, t->body->listen)
                                    : listening(t->shape->node, t->shape->listen);
}

// Bit 1 is the trigger's node, 2 the other shape's node and 4 the other shape's body node.
// TrigState::told uses the same bits.
uint8_t WorldImpl::trigListeners(ShapeRec* trig, ShapeRec* other) const {
    uint8_t on = 0;
    if (listening(trig->node, trig->listen)) on |= 1;
    if (listening(other->node, other->listen)) on |= 2;
    if (otherBodyNode(trig, other) && listening(other->owner->node, other->owner->listen)) on |= 4;
    return on;
}

// Works in three stages: collect this step's pairs from the manifolds, compare them with the
// stored pairs to build events, then call the handlers. The stored pairs are already updated when
// the first handler runs.
void WorldImpl::gatherEvents() {
    using Key = std::pair<uint64_t, uint64_t>;
    // Only pairs someone listens to are gathered: the rest of the city's contacts cost one check each.
    std::vector<std::pair<Key, TrigState>> nowTrig;
    std::vector<std::pair<Key, Touch>> nowTouch;  // one entry per manifold, merged below
    const int nm = dispatcher_->getNumManifolds();
    for (int i = 0; i < nm; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int np = m->getNumContacts();
        // Bullet keeps manifolds for pairs whose bounds overlap even when they have no contact
        // points.
        if (np == 0) continue;
        ObjTag* t0 = tagOf(m->getBody0());
        ObjTag* t1 = tagOf(m->getBody1());
        if (!t0 || !t1) continue;
        if (t0->kind == ObjKind::Trigger || t1->kind == ObjKind::Trigger) {
            for (int p = 0; p < np; ++p) {
                const btManifoldPoint& pt = m->getContactPoint(p);
                // A trigger needs real overlap, while Bullet also reports points that are still
                // slightly apart.
                if (pt.getDistance() >= 0.f) continue;
                ShapeRec* s0 = shapeAt(t0, pt.m_index0);
                ShapeRec* s1 = shapeAt(t1, pt.m_index1);
                if (!s0 || !s1) continue;
                // The trigger goes first, and between two triggers the lower id does. Ids 7 and 3
                // give the key (3, 7) in whichever order Bullet lists them.
                const bool first = s0->trigger && (!s1->trigger || s0->id < s1->id);
                ShapeRec* tr = first ? s0 : s1;
                ShapeRec* ot = first ? s1 : s0;
                if (!trigListeners(tr, ot)) continue;
                nowTrig.emplace_back(key(tr->id, ot->id), TrigState{tr, ot});
            }
            continue;
        }
        if (!ownerListening(t0) && !ownerListening(t1)) continue;
        // Ordering by tag id keeps the key, and the meaning of sides A and B, the same from step
        // to step even if Bullet swaps the bodies.
        const bool swapped = t1->id < t0->id;
        ObjTag* a = swapped ? t1 : t0;
        ObjTag* b = swapped ? t0 : t1;
        Touch* touch = nullptr;
        for (int p = 0; p < np; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            if (pt.getDistance() >= kTouch) continue;
            // The entry is made at the first point that is close enough, so a manifold with only
            // distant points counts as not touching. The pointer stays valid because nothing else
            // is appended during this manifold.
            if (!touch) {
                nowTouch.emplace_back(key(a->id, b->id), Touch{a, b});
                touch = &nowTouch.back().second;
            }
            // Index 0 belongs to Bullet's body 0, which is side B when swapped.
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
    // Stored pairs must be empty too, since they may still be owed an end.
    if (nowTrig.empty() && nowTouch.empty() && trigPairs_.empty() && contactPairs_.empty()) return;
    auto byKey = [](const auto& x, const auto& y) { return x.first < y.first; };
    std::stable_sort(nowTrig.begin(), nowTrig.end(), byKey);
    nowTrig.erase(std::unique(nowTrig.begin(), nowTrig.end(),
                              [](const auto& x, const auto& y) { return x.first == y.first; }),
                  nowTrig.end());
    // The stable sort keeps manifolds of one pair in their original order, so the merged entry
    // takes its shapes from the first.
    std::stable_sort(nowTouch.begin(), nowTouch.end(), byKey);
    if (!nowTouch.empty()) {
        size_t out = 0;
        // Merges in place, with out as the last entry kept. For keys K, K, L the second K adds its
        // points to entry 0, then L moves to entry 1 and the size becomes 2.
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

    // Triggers: begin, persist and end per shape pair and recipient, in key order.
    std::vector<TrigEvent> tev;
    std::vector<std::pair<Key, TrigState>> nextTrig;
    nextTrig.reserve(nowTrig.size());
    // Returns the state with told updated. With told = 1 and both first bits listening, a present
    // pair sends persist to the trigger and begin to the other node, and returns told = 3.
    auto emitTrig = [&](bool present, TrigState st) {
        ShapeRec* tr = st.trig;
        ShapeRec* ot = st.other;
        const uint8_t on = trigListeners(tr, ot);
        TrigEvent ev{Ref<Shape>(tr->shape), Ref<Shape>(ot->shape), {}};
        for (uint8_t bit : {uint8_t{1}, uint8_t{2}, uint8_t{4}}) {
            bool told = st.told & bit;
            Phase ph;
            const bool send = advance(present, (on & bit) != 0, told, ph);
            st.told = static_cast<uint8_t>(told ? st.told | bit : st.told & ~bit);
            if (!send) continue;
            // Each recipient sees the hit from its own side: self is the trigger for bit 1 and the
            // other shape for bits 2 and 4.
            if (bit == 1)
                ev.to.push_back({ph, Ref<Node>(tr->node), hitFrom(tr, ot)});
            else
                ev.to.push_back({ph, Ref<Node>(bit == 2 ? ot->node : ot->owner->node), hitFrom(ot, tr)});
        }
        if (!ev.to.empty()) tev.push_back(std::move(ev));
        return st;
    };
    {
        auto o = trigPairs_.begin();
        auto n = nowTrig.begin();
        // Walks two lists sorted by key, so trigPairs_ must stay sorted. Stored keys 1 and 4
        // against current keys 4 and 6 give an end for 1, a persist for 4 and a begin for 6, if
        // the recipients listen throughout.
        while (o != trigPairs_.end() || n != nowTrig.end()) {
            if (n == nowTrig.end() || (o != trigPairs_.end() && o->first < n->first)) {
                emitTrig(false, o->second);
                ++o;
            } else if (o == trigPairs_.end() || n->first < o->first) {
                nextTrig.emplace_back(n->first, emitTrig(true, n->second));
                ++n;
            } else {
                TrigState st = n->second;
                // The shape records come from this step; only who has been told carries over.
                st.told = o->second.told;
                nextTrig.emplace_back(n->first, emitTrig(true, st));
                ++o;
                ++n;
            }
        }
        trigPairs_ = std::move(nextTrig);
    }

    // Contacts per owner pair and side.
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
    // Updates the told flags in the state it is given, so callers must store the state after this
    // call. A null touch means the pair has separated.
    auto emitContact = [&](ContactState& st, const Touch* touch) {
        ContactEvent ev;
        ev.toA = advance(touch != nullptr, ownerListening(st.a), st.toldA, ev.phaseA);
        ev.toB = advance(touch != nullptr, ownerListening(st.b), st.toldB, ev.phaseB);
        if (!ev.toA && !ev.toB) return;
        ev.a = st.shapeA;
        ev.b = st.shapeB;
        ev.nodeA = Ref<Node>(ownerNode(st.a));
        ev.nodeB = Ref<Node>(ownerNode(st.b));
        ShapeRec* sa = st.shapeA.get() ? st.shapeA->rec_ : nullptr;
        ShapeRec* sb = st.shapeB.get() ? st.shapeB->rec_ : nullptr;
        if (ev.toA) {
            ev.forA = makeFor(st.b, sa, sb, st.relVel);
            // An end carries no points.
            if (touch) ev.forA.points = touch->points;
        }
        if (ev.toB) {
            // Side B gets the mirrored view. If A moves at 5 and B at 2 along an axis, A is given
            // 3 and B is given -3.
            ev.forB = makeFor(st.a, sb, sa, -st.relVel);
            if (touch) {
                ev.forB.points = touch->points;
                // The stored normals point toward A; flipping B's copy makes them point toward B,
                // so each side sees normals facing itself.
                for (ContactPoint& p : ev.forB.points) p.normal = -p.normal;
            }
        }
        cev.push_back(std::move(ev));
    };
    {
        auto o = contactPairs_.begin();
        auto n = nowTouch.begin();
        while (o != contactPairs_.end() || n != nowTouch.end()) {
            if (n == nowTouch.end() || (o != contactPairs_.end() && o->first < n->first)) {
                emitContact(o->second, nullptr);
                ++o;
            } else if (o == contactPairs_.end() || n->first < o->first) {
                const Touch& t = n->second;
                ContactState st{t.a, t.b, Ref<Shape>(t.shapeA ? t.shapeA->shape : nullptr),
                                Ref<Shape>(t.shapeB ? t.shapeB->shape : nullptr), velOf(t.a) - velOf(t.b)};
                emitContact(st, &t);
                next.emplace_back(n->first, st);
                ++n;
            } else {
                const Touch& t = n->second;
                // Copying the old state keeps relVel from the step the pair was first recorded, so
                // persist and end report that velocity and not the current one. The shapes are
                // refreshed, so an end names the last ones that touched.
                ContactState st = o->second;
                st.shapeA = Ref<Shape>(t.shapeA ? t.shapeA->shape : nullptr);
                st.shapeB = Ref<Shape>(t.shapeB ? t.shapeB->shape : nullptr);
                emitContact(st, &t);
                next.emplace_back(n->first, st);
                ++o;
                ++n;
            }
        }
        contactPairs_ = std::move(next);
    }

    // Delivery. A pair whose shape was disabled or destroyed by an earlier handler is skipped silently.
    for (TrigEvent& ev : tev)
        for (TrigDelivery& d : ev.to) {
            // Checked before each recipient, and a failure drops the remaining ones because they
            // share both shapes. Between components of one node, deliver rechecks only the node
            // and the component.
            if (!isRegistered(ev.a.get()) || !isRegistered(ev.b.get())) break;
            deliver(d.node, [&](Comp& c) {
                if (d.phase == Phase::Begin)
                    c.onTriggerBegin(d.hit);
                else if (d.phase == Phase::Persist)
                    c.onTriggerPersist(d.hit);
                else
                    c.onTriggerEnd(d.hit);
            });
        }
    for (ContactEvent& ev : cev) {
        struct Side {
            bool on;
            Phase phase;
            Ref<Node>* node;
            Contact* contact;
        };
        const Side sides[2] = {{ev.toA, ev.phaseA, &ev.nodeA, &ev.forA},
                               {ev.toB, ev.phaseB, &ev.nodeB, &ev.forB}};
        // Side A is told before side B, and a handler on A that unregisters either shape cancels
        // B's call, even if it was an end.
        for (const Side& side : sides) {
            if (!isRegistered(ev.a.get()) || !isRegistered(ev.b.get())) break;
            if (!side.on) continue;
            deliver(*side.node, [&](Comp& c) {
                if (side.phase == Phase::Begin)
                    c.onContactBegin(*side.contact);
                else if (side.phase == Phase::Persist)
                    c.onContactPersist(*side.contact);
                else
                    c.onContactEnd(*side.contact);
            });
        }
    }
}

}  // namespace eng::physics_detail
