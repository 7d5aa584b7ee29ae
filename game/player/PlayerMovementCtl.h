#pragma once
// Moves the on-foot player: the stick turned into a pivot-relative direction, a force chasing the target
// velocity, the turn toward travel or toward the aimed target, and the walk to a get-on point.
#include "engine/core/Comp.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"

namespace eng {
class Body;
}

namespace city {

class MyVexuJoyStick;
class PlayerAnimationCtl;
class PlayerController;

class PlayerMovementCtl : public eng::Comp {
    ENG_COMP(PlayerMovementCtl, eng::Comp)
  public:
    static constexpr float kWalkingSpeed = 2.f;
    static constexpr float kRunningSpeed = 6.f;
    static constexpr float kAimingSpeed = 3.f;
    static constexpr float kSnappyness = 50.f;
    /// Fraction per second by which the smoothed stick and the facing close in.
    static constexpr float kSmoothRate = 5.f;
    /// Squared horizontal distance at which the walk to a get-on point ends.
    static constexpr float kArriveSqr = 0.1f;

    eng::Ref<MyVexuJoyStick> joyStick;
    eng::Ref<eng::Node> camTarget;  ///< the camera pivot: its axes are the stick's frame
    eng::Ref<eng::Node> cam;
    eng::Ref<PlayerAnimationCtl> animaCtl;
    eng::Ref<PlayerController> playerCtl;
    float playerFaceAngle = 0.f;  ///< the body's yaw, degrees
    float tempX = 0.f;
    float tempY = 1.f;
    float walkingSpeed = kWalkingSpeed;
    float runningSpeed = kRunningSpeed;
    float aimingSpeed = kAimingSpeed;
    float walkingSnappyness = kSnappyness;
    float aimMoveSpeed = kAimingSpeed;
    eng::vec3 movingDirection{0.f};
    eng::vec3 targetVelocity{0.f};
    eng::vec3 deltaVelocity{0.f};
    bool isGrounded = true;
    eng::Ref<eng::Node> moveTarget;  ///< where to walk to
    bool moveToTargetFlag = false;
    bool disableMoveFlag = false;  ///< stick input frozen (the missions' count-down)

    /// Walks to pos.
    void MoveToTarget(eng::Node* pos);
    /// current turned toward wanted along the shorter way by fraction.
    static float TurnToward(float current, float wanted, float fraction);

    static void reflect(eng::Reflect<PlayerMovementCtl>& r);
    void onCreate() override;
    void onFrame() override;
    void onStep() override;

  private:
    void Face(float yaw);
    eng::Ref<eng::Body> m_rigidbody;
    eng::vec3 tempDir{0.f};
};

}  // namespace city
