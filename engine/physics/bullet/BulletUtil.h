#pragma once
// Conversions and small helpers shared by the Bullet side's sources. Only those sources include this header.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/math/Types.h"
#include "engine/physics/bullet/WorldImpl.h"

namespace eng::physics_detail {

inline btVector3 toBt(vec3 v) {
    return btVector3(v.x, v.y, v.z);
}
inline vec3 toV(const btVector3& v) {
    return vec3(v.x(), v.y(), v.z());
}
inline btQuaternion toBt(quat q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline quat toQ(const btQuaternion& q) {
    return quat(q.w(), q.x(), q.y(), q.z());
}
inline ObjTag* tagOf(const btCollisionObject* o) {
    return o ? static_cast<ObjTag*>(o->getUserPointer()) : nullptr;
}

// A pose with NaN or infinity (a bad write by game code) must not reach Bullet's trees.
inline bool finite(const btTransform& t) {
    const btVector3& o = t.getOrigin();
    const btQuaternion q = t.getRotation();
    return std::isfinite(o.x()) && std::isfinite(o.y()) && std::isfinite(o.z()) && std::isfinite(q.x()) &&
           std::isfinite(q.y()) && std::isfinite(q.z()) && std::isfinite(q.w());
}

// Where a collider waits whose node never had a finite pose: far off the map, out of every ray's way.
inline btTransform parked() {
    return btTransform(btQuaternion::getIdentity(), btVector3(1e9f, 0.f, 1e9f));
}

inline bool poseOk(const btTransform& t, const Node* n) {
    if (finite(t)) return true;
    Log::once("physics:nan:" + n->path(),
              "physics: " + n->path() + " has a non-finite pose; its collider keeps the last good one");
    return false;
}

inline int depthOf(const Node* n) {
    int d = 0;
    for (const Node* p = n->parent(); p; p = p->parent()) ++d;
    return d;
}

template <class T>
void eraseValue(std::vector<T>& v, const T& x) {
    auto it = std::find(v.begin(), v.end(), x);
    if (it != v.end()) v.erase(it);
}

inline bool nearlySame(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-12f &&
           std::fabs(std::fabs(a.getRotation().dot(b.getRotation())) - 1.f) < 1e-7f;
}

}  // namespace eng::physics_detail
