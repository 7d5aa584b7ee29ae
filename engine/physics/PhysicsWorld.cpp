/*
 * Forwards the engine-facing physics calls to the implementation object the world owns, which
 * holds the simulation state. Decided here are the default layer matrix and the rule that
 * installing twice yields the same module.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/physics/bullet/WorldImpl.h"

namespace eng {

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<physics_detail::WorldImpl>()) {}
// Defined here because destroying the unique_ptr needs the complete WorldImpl, which the header
// only forward-declares.
PhysicsWorld::~PhysicsWorld() = default;

// The step length passed in is ignored; the implementation works with its own fixed step.
void PhysicsWorld::physicsStep(Engine& e, float) {
    impl_->step(e);
}

// Shapes, bodies and joints leave in their onDisabled, which destruction runs before this notice.
void PhysicsWorld::nodeDestroyed(Node&) {}

bool PhysicsWorld::castRay(vec3 origin, vec3 dir, float maxDist, LayerMask mask, bool triggers, RayHit* out) {
    return impl_->castRay(origin, dir, maxDist, mask, triggers, out);
}

std::vector<RayHit> PhysicsWorld::castRayAll(vec3 origin, vec3 dir, float maxDist, LayerMask mask,
                                             bool triggers) {
    return impl_->castRayAll(origin, dir, maxDist, mask, triggers);
}

void PhysicsWorld::setLayerPair(int a, int b, bool on) {
    impl_->setLayerPair(a, b, on);
}
bool PhysicsWorld::layerPair(int a, int b) const {
    return impl_->layerPair(a, b);
}
void PhysicsWorld::resetLayerMatrix() {
    impl_->resetLayerMatrix();
}

bool PhysicsWorld::defaultLayerPair(int a, int b) {
    // Function statics look each name up once, on the first call, so layer ids are taken as fixed
    // from then on.
    static const int ragdoll = layerOf("Ragdoll");
    static const int player = layerOf("Player");
    static const int ai = layerOf("AI");
    static const int ui = layerOf("UI");
    static const int miniMap = layerOf("MiniMap");
    static const int mapUi = layerOf("MapUI");
    auto drawOnly = [&](int l) { return l == ui || l == miniMap || l == mapUi; };
    if (drawOnly(a) || drawOnly(b)) return false;
    // One-sided test: for (Player, Ragdoll) the call with (a, b) fails and the call with (b, a)
    // matches, so trying both orders keeps the matrix symmetric.
    auto ragdollPair = [&](int r, int o) { return r == ragdoll && (o == player || o == ai || o == ragdoll); };
    return !ragdollPair(a, b) && !ragdollPair(b, a);
}

vec3 PhysicsWorld::gravity() const {
    return impl_->gravity();
}
void PhysicsWorld::setGravity(vec3 g) {
    impl_->setGravity(g);
}
uint64_t PhysicsWorld::stepCount() const {
    return impl_->stepCount();
}
void PhysicsWorld::sync() {
    impl_->sync(false);
}

PhysicsWorld& installPhysics(Engine& e) {
    if (PhysicsWorld* w = e.get<PhysicsWorld>()) return *w;
    return *e.addModule(std::make_unique<PhysicsWorld>());
}

PhysicsWorld* physics(Engine& e) {
    return e.get<PhysicsWorld>();
}

}  // namespace eng
