#pragma once
// Cone-twist joint from this node's body to `connected` (none: the world), authored in templates (ragdolls).
// Twist turns about `axis`; swing1 is the limit about `swingAxis`, swing2 about axis × swingAxis. The twist
// range is symmetric about the midpoint of lowTwist and highTwist. Angles in degrees; jointed bodies never
// collide with each other.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"

namespace eng {

class Body;
class PhysicsWorld;
namespace physics_detail {
struct JointRec;
class WorldImpl;
}  // namespace physics_detail

class SwingJoint : public Comp {
    ENG_COMP(SwingJoint, Comp)
  public:
    static void reflect(Reflect<SwingJoint>& r);
    ~SwingJoint() override;

    Ref<Body> connected;
    vec3 anchor{0.f};          ///< in this node's local frame
    vec3 axis{1.f, 0.f, 0.f};  ///< twist axis, local
    vec3 swingAxis{0.f, 1.f, 0.f};
    float lowTwist = -20.f;
    float highTwist = 70.f;
    float swing1 = 40.f;
    float swing2 = 40.f;

    /// Rebuilds the joint from the fields at the next step (the rest pose is taken again then).
    void rebuild();

    void onEnabled() override;
    void onDisabled() override;

  private:
    friend class physics_detail::WorldImpl;
    physics_detail::JointRec* rec_ = nullptr;
    PhysicsWorld* world_ = nullptr;
};

}  // namespace eng
