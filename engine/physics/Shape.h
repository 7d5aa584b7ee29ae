#pragma once
// Collider base. A shape belongs to the nearest live Body on its node or an ancestor (one compound per body);
// with none it is a static collider. Its layer is its own node's layer, honoured per shape by contact
// filtering and by rays. Enabling and disabling is the component's own flag; disabling ends its pairs
// silently.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/math/Types.h"
#include "engine/physics/Surface.h"

namespace eng {

class Body;
class PhysicsWorld;
namespace physics_detail {
struct ShapeRec;
class WorldImpl;
}  // namespace physics_detail

/// The unscaled geometry of a shape in its node's frame (each kind fills what it uses).
struct ShapeDims {
    enum class Kind { Box, Sphere, Capsule } kind = Kind::Box;
    vec3 centre{0.f};
    vec3 size{1.f};       ///< box: full size
    float radius = 0.5f;  ///< sphere, capsule
    float height = 2.f;   ///< capsule: total height, caps included
    int axis = 1;         ///< capsule: 0 x, 1 y, 2 z
};

class Shape : public Comp {
    ENG_COMP(Shape, Comp)
  public:
    static void reflect(Reflect<Shape>& r);
    ~Shape() override;

    /// The geometry before the node's scale.
    virtual ShapeDims dims() const = 0;

    /// Centre in the node's local frame.
    vec3 centre() const { return centre_; }
    void setCentre(vec3 c);
    /// A trigger reports overlaps and pushes nothing.
    bool isTrigger() const { return trigger_; }
    /// Changing it ends the shape's pairs silently.
    void setTrigger(bool on);
    /// The shared surface, or null (defaults 0.6 and 0).
    Surface* surface() const { return surface_.get(); }
    void setSurface(Surface* s) { surface_ = Ref<Surface>(s); }
    /// Bounds of the shape in world space as last pushed to the simulation (the node's pose when not
    /// registered).
    Bounds worldBounds() const;
    /// The body this shape is part of, or null for a static or unregistered shape.
    Body* body() const;

    void onEnabled() override;
    void onDisabled() override;

  protected:
    /// Geometry changed (centre, size, radius): rebuilt before the next step or query.
    void geometryChanged();

    vec3 centre_{0.f};
    bool trigger_ = false;
    Ref<Surface> surface_;

  private:
    friend class physics_detail::WorldImpl;
    physics_detail::ShapeRec* rec_ = nullptr;
    PhysicsWorld* world_ = nullptr;
};

}  // namespace eng
