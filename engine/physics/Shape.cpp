/*
 * Ties a collider component to the physics world: enabling finds the world and registers the
 * shape, setters report changes, and disabling or destruction takes it out again. A non-null rec_
 * marks a registered shape; the world sets and clears it, so calls into the world test it first.
 * worldBounds() works from the node and dims() alone.
 */
#include "engine/physics/Shape.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/math/Math.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/bullet/WorldImpl.h"

namespace eng {

ENG_REGISTER(Shape)

void Shape::reflect(Reflect<Shape>& r) {
    r.field("centre", &Shape::centre_).field("trigger", &Shape::trigger_).field("surface", &Shape::surface_);
}

// After onDisabled rec_ is already null and this does nothing. The derived part is gone by now, so
// the removal path must not call dims().
Shape::~Shape() {
    if (rec_ && world_) world_->impl().removeShape(*this);
}

void Shape::onEnabled() {
    world_ = physics(engine());
    if (!world_) {
        Log::once("physics:none", "physics: no physics world installed; colliders do nothing");
        return;
    }
    world_->impl().addShape(*this);
}

void Shape::onDisabled() {
    if (rec_ && world_) world_->impl().removeShape(*this);
}

void Shape::geometryChanged() {
    if (rec_ && world_) world_->impl().shapeGeometryChanged(*this);
}

void Shape::setCentre(vec3 c) {
    centre_ = c;
    geometryChanged();
}

void Shape::setTrigger(bool on) {
    // A real change registers the shape anew and drops its pairs, so an equal value must not get
    // that far.
    if (trigger_ == on) return;
    trigger_ = on;
    geometryChanged();
}

Body* Shape::body() const {
    return world_ && rec_ ? world_->impl().ownerOf(*this) : nullptr;
}

Bounds Shape::worldBounds() const {
    const Node* n = node();
    if (!n) return {};
    const ShapeDims d = dims();
    const vec3 s = glm::abs(n->worldScale());
    const quat q = n->rot();
    const vec3 c = n->toWorld(d.centre);
    vec3 ext(0.f);
    switch (d.kind) {
        case ShapeDims::Kind::Box: {
            const vec3 h = glm::abs(d.size) * s * 0.5f;
            const mat3 m = glm::mat3_cast(q);
            // Column i is the box's own axis i in world space. A cube of size 2 turned 45 degrees
            // about y reaches 0.707 + 0.707 = 1.414 along x.
            for (int i = 0; i < 3; ++i) ext += glm::abs(m[i]) * h[i];
            break;
        }
        case ShapeDims::Kind::Sphere:
            ext = vec3(std::fabs(d.radius) * std::max({s.x, s.y, s.z}));
            break;
        case ShapeDims::Kind::Capsule: {
            const int a = std::clamp(d.axis, 0, 2);
            const float radial = a == 0   ? std::max(s.y, s.z)
                                 : a == 1 ? std::max(s.x, s.z)
                                          : std::max(s.x, s.y);
            const float r = std::fabs(d.radius) * radial;
            // Height includes the caps: height 2 and radius 0.5 at scale 1 leave a half segment of
            // 0.5. Below one diameter it clamps to 0, a sphere.
            const float half = std::max(0.f, 0.5f * std::fabs(d.height) * s[a] - r);
            vec3 axis(0.f);
            axis[a] = 1.f;
            ext = glm::abs(rotate(q, axis)) * half + vec3(r);
            break;
        }
    }
    return Bounds{c - ext, c + ext};
}

}  // namespace eng
