// Rays: the flat grid over x and z that finds candidates, and the exact tests against each shape.
#include "engine/physics/bullet/WorldImpl.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/math/Math.h"
#include "engine/physics/bullet/BulletUtil.h"

namespace eng::physics_detail {

// --- rays --------------------------------------------------------------------------------------------------

namespace {

// Ray against a shape in its own frame: entry distance and normal; false on a miss or when the origin lies in
// (or on) the shape, which a ray never reports.
bool rayShape(const Geom& g, const vec3& o, const vec3& d, float& t, vec3& n) {
    // The sphere and capsule formulas below leave out a division by dot(d, d), so d must have unit
    // length. rayArgsOk normalizes it, and the rotation into the shape's frame keeps its length.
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
                // A ray parallel to this pair of faces either lies outside them and misses, or
                // lies between them and puts no limit on t. Dividing by the tiny component would
                // give infinities or NaN.
                if (std::fabs(d[i]) < 1e-12f) {
                    if (std::fabs(o[i]) > g.half[i]) return false;
                    continue;
                }
                float t0 = (-g.half[i] - o[i]) / d[i];
                float t1 = (g.half[i] - o[i]) / d[i];
                if (t0 > t1) std::swap(t0, t1);
                // The ray is inside the box once it has passed the last of the three entry planes,
                // so the largest t0 wins and its axis gives the face. With half.x = 1, o.x = -3
                // and d.x = 1, x is entered at 2 and left at 4.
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
            // The normal points back against the ray: moving toward +x hits the -x face.
            n[axis] = d[axis] > 0.f ? -1.f : 1.f;
            return true;
        }
        case ShapeDims::Kind::Sphere: {
            const float c = dot(o, o) - g.radius * g.radius;
            if (c <= kEps) return false;
            const float b = dot(o, d);
            const float disc = b * b - c;
            // A positive b means the ray heads away from the centre. For radius 1, an origin 3
            // units away and a ray straight at the centre, c = 8, b = -3 and disc = 1, so the
            // entry is at t = 3 - 1 = 2.
            if (b > 0.f || disc < 0.f) return false;
            t = -b - std::sqrt(disc);
            n = safeNormal(o + d * t);
            return t >= 0.f;
        }
        case ShapeDims::Kind::Capsule: {
            vec3 axis(0.f);
            axis[g.axis] = 1.f;
            // The capsule is all points within the radius of a segment, so this nearest point on
            // the segment serves both the inside test and the final normal.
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
            // A ray along the capsule's axis cannot enter through the side, and a near zero would
            // make the division below useless; the end spheres decide that case.
            if (a > 1e-12f) {
                const float b = dot(op, dp);
                const float c = dot(op, op) - g.radius * g.radius;
                const float disc = b * b - a * c;
                if (disc >= 0.f) {
                    // Unlike d, its part across the axis is not of unit length, hence the division
                    // by a.
                    const float tc = (-b - std::sqrt(disc)) / a;
                    const float h = dot(o + d * tc, axis);
                    if (tc >= 0.f && std::fabs(h) <= g.halfLen) {
                        best = tc;
                        hit = true;
                    }
                }
            }
            // Whole spheres are tested, not just the outer halves. A ray reaching an inner half
            // has already come through the side, so the smaller distance still picks the true
            // surface.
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

// With closest set, out holds at most the nearest hit; otherwise it gets every hit within maxDist,
// in the order found and not by distance.
void WorldImpl::rayQuery(vec3 o, vec3 d, float maxDist, LayerMask mask, bool triggers,
                         std::vector<RayCandidate>& out, bool closest) {
    auto test = [&](ShapeRec* s, const btTransform& t) {
        if (!s) return;
        const int layer = s->node->layer();
        if (!mask.has(layer)) return;
        // The ray is brought into the shape's frame by rotation and translation alone, so the
        // distance found there is also the world distance.
        const btVector3 lo = t.invXform(toBt(o));
        const btVector3 ld = t.getBasis().transpose() * toBt(d);
        float dist;
        vec3 n;
        if (!rayShape(s->geom, toV(lo), toV(ld), dist, n) || dist > maxDist) return;
        // Equal distances go to the lower id: with ids 7 and 3 both at 4 units, 3 is kept
        // whichever is tested first.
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
        // The tag's layer bits are a quick filter for the whole object; test() still checks the
        // layer of each single shape.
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
    // An object is listed under every cell it covers. The stamp marks it as seen for this query,
    // so castRayAll does not report it once per cell.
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
        // Only a strictly later entry is skipped, because an equal one may still win by its lower
        // id.
        if (closest && !out.empty() && t0 > out[0].t) return;
        visit(t->obj);
    };
    // Oversize objects are in no cell, so they are tested for each ray, even when the grid is
    // empty.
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
    // A ray entering exactly at the far edge floors to one cell past the last, and rounding can do
    // the same elsewhere; the clamp brings the start back into the used range.
    int cx = std::clamp(static_cast<int>(std::floor(sx / kCell)), gx0_, gx1_);
    int cz = std::clamp(static_cast<int>(std::floor(sz / kCell)), gz0_, gz1_);
    const int stepX = d.x > 0.f ? 1 : -1, stepZ = d.z > 0.f ? 1 : -1;
    const float inf = std::numeric_limits<float>::infinity();
    // Crossings are measured from the ray's origin, not from tBegin, so they compare directly with
    // tCell and with hit distances. An edge 3 units ahead at dir = 0.5 is crossed at t = 6.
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
        // Anything first met in this or a later cell lies at tCell or beyond, so a hit at or
        // before that cannot be beaten.
        if (closest && !out.empty() && out[0].t <= tCell) return;
        // Different cells can hash to the same bucket, so the tag's own cell range is checked
        // before it counts as being here.
        for (ObjTag* t : bucket(cx, cz))
            if (cx >= t->cx0 && cx <= t->cx1 && cz >= t->cz0 && cz <= t->cz1) consider(t);
        // For a vertical ray both crossings are infinite; tCell then exceeds any finite tEnd and
        // the walk ends after its one cell.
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
    // Unsigned arithmetic lets negative cells wrap without undefined behaviour. The mask below
    // works as a modulo only while kBuckets is a power of two.
    const uint32_t h = static_cast<uint32_t>(cx) * 73856093u ^ static_cast<uint32_t>(cz) * 19349663u;
    return buckets_[h & (kBuckets - 1)];
}

void WorldImpl::gridPut(ObjTag* t, const btCollisionObject* o) {
    t->obj = o;
    btVector3 mn, mx;
    o->getCollisionShape()->getAabb(o->getWorldTransform(), mn, mx);
    // One infinite or NaN bound makes the whole sum non-finite, so a single test covers all six.
    // The size limits on x and z turn away huge values before they are cast to int cells.
    if (!std::isfinite(mn.x() + mn.z() + mx.x() + mx.z() + mn.y() + mx.y()) || std::fabs(mn.x()) > 1e8f ||
        std::fabs(mn.z()) > 1e8f || std::fabs(mx.x()) > 1e8f || std::fabs(mx.z()) > 1e8f) {
        gridRemove(t);  // thrown off the map: no ray finds it until it is back
        return;
    }
    // The bounds are stored before the early returns below, since a body moving within its cells
    // still needs fresh bounds for the slab test.
    t->aabbMin = mn;
    t->aabbMax = mx;
    const int x0 = static_cast<int>(std::floor(mn.x() / kCell)),
              x1 = static_cast<int>(std::floor(mx.x() / kCell));
    const int z0 = static_cast<int>(std::floor(mn.z() / kCell)),
              z1 = static_cast<int>(std::floor(mx.z() / kCell));
    // The product is taken in 64 bits: 50,000 by 50,000 cells is 2.5 billion, more than an int
    // holds.
    const bool big = static_cast<int64_t>(x1 - x0 + 1) * (z1 - z0 + 1) > kMaxCells;
    if (big) {
        if (t->oversize) return;
        // The removal must come before the flag is set; with oversize already true, gridRemove
        // would search the wrong list and leave the tag in its old buckets.
        gridRemove(t);
        t->oversize = true;
        oversize_.push_back(t);
        return;
    }
    if (!t->oversize && t->cx0 == x0 && t->cx1 == x1 && t->cz0 == z0 && t->cz1 == z1) return;
    // gridRemove works from the old cell range, so it has to run before the new one is written.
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
        // The used range only grows; gridRemove does not shrink it. Empty cells inside it cost a
        // ray time but not correctness.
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
                // Filling the gap with the last entry avoids shifting the rest, at the cost of the
                // bucket's order. If two of the tag's cells share a bucket it is listed there
                // twice, and each pass takes out one.
                b.pop_back();
            }
        }
    // The range 1 to 0 is empty, so removing the tag again does nothing and the next gridPut sees
    // its cells as changed.
    t->cx0 = t->cz0 = 1;
    t->cx1 = t->cz1 = 0;
}

namespace {
bool rayArgsOk(vec3 o, vec3& d, float& maxDist) {
    const float len = length(d);
    // Written as a negated comparison so that a NaN length is rejected too.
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
    // The result is cleared first, so a rejected ray or a miss does not leave an earlier hit in
    // the caller's struct.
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
    // The grid walk can find a long object before a nearer one, so the hits are put in order here,
    // with the id settling ties the same way as in the closest query.
    std::sort(c.begin(), c.end(), [](const RayCandidate& a, const RayCandidate& b) {
        return a.t != b.t ? a.t < b.t : a.id < b.id;
    });
    hits.reserve(c.size());
    for (auto& x : c) hits.push_back(std::move(x.hit));
    return hits;
}

}  // namespace eng::physics_detail
