#pragma once
// Rigid body on a node. It owns, as one compound, every live Shape on its node or on a descendant with no
// nearer body. The node pose stays authoritative: writing it teleports the body (keeping its velocity), and
// the simulated pose is written back after each step. A body with no enabled solid shape leaves the
// simulation, follows its node and keeps its velocities until a shape is enabled again.
#include "engine/core/Comp.h"
#include "engine/math/Types.h"

namespace eng {

class PhysicsWorld;
namespace physics_detail {
struct BodyRec;
class WorldImpl;
}  // namespace physics_detail

/// How a push is read. Force: Δv = F/m·h; Accel: Δv = a·h whatever the mass (both collected until the next
/// step); Impulse: Δv = J/m and DeltaV: Δv, both at once.
enum class PushMode { Force, Accel, Impulse, DeltaV };

class Body : public Comp {
    ENG_COMP(Body, Comp)
  public:
    static constexpr float kDefaultMass = 1.f;
    static constexpr float kDefaultDrag = 0.f;
    static constexpr float kDefaultAngularDrag = 0.05f;
    static constexpr float kDefaultMaxAngularSpeedRad = 7.f;
    static constexpr float kMinMass = 1e-4f;

    static void reflect(Reflect<Body>& r);
    ~Body() override;

    float mass() const { return mass_; }
    /// Values below kMinMass (and NaN) read as kMinMass.
    void setMass(float m);
    bool kinematic() const { return kinematic_; }
    /// A kinematic body follows its node each step and pushes dynamic ones; forces and gravity skip it.
    void setKinematic(bool on);
    bool usesGravity() const { return useGravity_; }
    void setGravity(bool on);
    /// Per step after forces and gravity: v ×= max(0, 1 − drag·h).
    float drag() const { return drag_; }
    void setDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);
    float maxAngularSpeedRad() const { return maxAngularSpeed_; }
    void setMaxAngularSpeedRad(float w);
    /// Swept collision tests for quick movers (vehicles, the player).
    bool fast() const { return fast_; }
    void setFast(bool on);

    vec3 velocity() const;
    void setVelocity(vec3 v);
    vec3 angularVelocityRad() const;
    void setAngularVelocityRad(vec3 w);
    /// Velocity of the body's material at a world point.
    vec3 velocityAt(vec3 worldPoint) const;

    /// Centre of mass in the node's local frame (the computed one unless set).
    vec3 centreOfMass() const;
    /// Overrides the centre of mass without moving the node.
    void setCentreOfMass(vec3 local);
    /// Back to the volume-weighted centroid of the enabled solid shapes.
    void resetCentreOfMass();
    vec3 worldCentreOfMass() const;

    void push(vec3 v, PushMode mode = PushMode::Force);
    /// Also turns the body by (worldPoint − centre of mass) × the push.
    void pushAt(vec3 v, vec3 worldPoint, PushMode mode = PushMode::Force);
    /// v in the node's local axes.
    void pushLocal(vec3 v, PushMode mode = PushMode::Force);
    void torque(vec3 t, PushMode mode = PushMode::Force);

    /// Moves node and body at once, keeping the velocities.
    void teleport(vec3 pos);
    void teleport(vec3 pos, quat rot);

    /// In the simulation: live with at least one enabled solid shape.
    bool simulated() const;
    bool sleeping() const;
    void wake();

    void onEnabled() override;
    void onDisabled() override;

  private:
    friend class physics_detail::WorldImpl;
    void settingsChanged();

    float mass_ = kDefaultMass;
    float drag_ = kDefaultDrag;
    float angularDrag_ = kDefaultAngularDrag;
    bool useGravity_ = true;
    bool kinematic_ = false;
    bool fast_ = false;
    float maxAngularSpeed_ = kDefaultMaxAngularSpeedRad;

    vec3 vel_{0.f};  // the velocities while out of the simulation or kinematic
    vec3 angVel_{0.f};
    vec3 com_{0.f};
    bool comSet_ = false;
    vec3 forceAcc_{0.f};  // collected Force and Accel pushes, applied across the next step
    vec3 accelAcc_{0.f};
    vec3 torqueAcc_{0.f};
    vec3 angAccelAcc_{0.f};

    physics_detail::BodyRec* rec_ = nullptr;
    PhysicsWorld* world_ = nullptr;
};

}  // namespace eng
