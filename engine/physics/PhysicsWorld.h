#pragma once
// The physics world of one engine, a frame-loop module. Each physics step: pending pose writes go to the
// simulation, one step of exactly 0.02 s with 10 solver iterations runs, dynamic poses are written back to
// their nodes (parents first), then trigger events, then contact events are delivered. Queries push pending
// body poses first, so a teleport is seen at once.
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Module.h"
#include "engine/math/Types.h"
#include "engine/physics/RayHit.h"

namespace eng {

class Engine;
namespace physics_detail {
class WorldImpl;
}

class PhysicsWorld : public Module {
  public:
    static constexpr int kSolverIterations = 10;
    /// Longest ray; longer (and infinite) rays are clamped to it.
    static constexpr float kMaxRayDistance = 100000.f;
    static constexpr float kInf = std::numeric_limits<float>::infinity();

    PhysicsWorld();
    ~PhysicsWorld() override;

    void physicsStep(Engine& e, float h) override;
    void nodeDestroyed(Node& n) override;

    /// First hit along dir (normalised here) within maxDist on the mask's layers; skips disabled shapes,
    /// triggers unless asked, and shapes containing the origin. A miss leaves *out default.
    bool castRay(vec3 origin, vec3 dir, float maxDist = kInf, LayerMask mask = LayerMask::all(),
                 bool triggers = false, RayHit* out = nullptr);
    /// One hit per shape, nearest first, with the same rules.
    std::vector<RayHit> castRayAll(vec3 origin, vec3 dir, float maxDist = kInf,
                                   LayerMask mask = LayerMask::all(), bool triggers = false);

    /// Whether shapes on layers a and b collide (symmetric). Pairs it stops end silently.
    void setLayerPair(int a, int b, bool on);
    bool layerPair(int a, int b) const;
    /// Back to the default matrix.
    void resetLayerMatrix();
    /// The default matrix: everything collides except Ragdoll with Player, AI and Ragdoll, and UI, MiniMap
    /// and MapUI with anything.
    static bool defaultLayerPair(int a, int b);

    vec3 gravity() const;
    void setGravity(vec3 g);

    /// Physics steps run so far.
    uint64_t stepCount() const;
    /// Pushes pending changes to the simulation (queries and steps do it themselves).
    void sync();

    physics_detail::WorldImpl& impl() { return *impl_; }

  private:
    std::unique_ptr<physics_detail::WorldImpl> impl_;
};

/// Adds the physics module to an engine (once; a second call returns the first).
PhysicsWorld& installPhysics(Engine& e);
/// The engine's physics world, or null when none is installed.
PhysicsWorld* physics(Engine& e);

}  // namespace eng
