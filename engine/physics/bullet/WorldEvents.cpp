// Trigger and contact events: pair tracking over Bullet's manifolds and delivery to the nodes.
#include "engine/physics/bullet/WorldImpl.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/Node.h"
#include "engine/physics/bullet/BulletUtil.h"

namespace eng::physics_detail {

namespace {

std::pair<uint64_t, uint64_t> key(uint64_t a, uint64_t b) {
    return {a, b};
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

// --- events ------------------------------------------------------------------------------------------------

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

}  // namespace eng::physics_detail
