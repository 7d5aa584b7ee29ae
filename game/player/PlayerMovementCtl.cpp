/*
 * Turns the stick or the keys into a smoothed, camera-relative direction each frame, and in each
 * physics step pushes the player's body toward the matching velocity and turns it. The frame
 * update writes tempX, tempY and movingDirection, which the physics step reads. MoveToTarget
 * replaces the stick with a walk to a node, whose arrival is reported to PlayerController. The
 * animation controller's aim and fight flags choose the speed and what the player faces.
 */
#include "game/player/PlayerMovementCtl.h"

#include <cmath>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "engine/physics/Body.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Shape.h"
#include "engine/physics/Surface.h"
#include "game/ai/AIController.h"
#include "game/gameui/MyVexuJoyStick.h"
#include "game/player/PlayerAnimationCtl.h"
#include "game/player/PlayerController.h"

namespace city {

ENG_REGISTER(PlayerMovementCtl)

void PlayerMovementCtl::reflect(eng::Reflect<PlayerMovementCtl>& r) {
    r.field("joyStick", &PlayerMovementCtl::joyStick)
        .field("camTarget", &PlayerMovementCtl::camTarget)
        .field("cam", &PlayerMovementCtl::cam)
        .field("animaCtl", &PlayerMovementCtl::animaCtl)
        .field("playerCtl", &PlayerMovementCtl::playerCtl)
        .field("walkingSpeed", &PlayerMovementCtl::walkingSpeed)
        .field("runningSpeed", &PlayerMovementCtl::runningSpeed)
        .field("aimingSpeed", &PlayerMovementCtl::aimingSpeed)
        .field("walkingSnappyness", &PlayerMovementCtl::walkingSnappyness)
        .field("aimMoveSpeed", &PlayerMovementCtl::aimMoveSpeed);
}

void PlayerMovementCtl::onCreate() {
    m_rigidbody = node()->find<eng::Body>();
    // The velocity chase moves the body; ground friction would only drag it below the chosen speed, and the
    // average with a floor's friction would still be half of it: this side takes the smaller.
    static const auto slick = std::make_shared<eng::Surface>("PlayerSlick", 0.f, 0.f, true);
    // Shapes that already have a surface keep it.
    for (eng::Shape* s : node()->findAll<eng::Shape>())
        if (!s->surface()) s->setSurface(slick.get());
}

// The stick is ignored from here until the player arrives or the target disappears; a second call
// simply replaces the target.
void PlayerMovementCtl::MoveToTarget(eng::Node* pos) {
    moveTarget = pos;
    moveToTargetFlag = true;
}

// Turns the short way round: from 350 to 10 the difference of -340 wraps to 20, so a fraction of
// 0.5 gives 360. The result is not wrapped back into 0..360, and a difference of exactly 180 turns
// in the positive direction.
float PlayerMovementCtl::TurnToward(float current, float wanted, float fraction) {
    float d = wanted - current;
    d = eng::clamp(d - 360.f * std::floor(d / 360.f), 0.f, 360.f);
    if (d > 180.f) d -= 360.f;
    return current + d * eng::clamp01(fraction);
}

void PlayerMovementCtl::onFrame() {
    if (disableMoveFlag) return;
    PlayerController* player = playerCtl.get();
    if (moveToTargetFlag) {
        eng::Node* target = moveTarget.get();
        if (!target) {
            moveToTargetFlag = false;  // the vehicle went back to its pool
            movingDirection = eng::vec3(0.f);
            return;
        }
        eng::vec3 d = target->pos() - node()->pos();
        // Height is ignored, so a get-on point above or below the player's origin can still be
        // reached.
        d.y = 0.f;
        movingDirection = d;
        const float sq = eng::sqrLength(d);
        if (sq < kArriveSqr) {
            moveToTargetFlag = false;
            if (player) player->OnGetOnCarMoveDone();
        } else if (sq > 1.f) {
            // Beyond one unit the direction has length 1. Closer in it keeps the remaining
            // distance as its length, so the player slows down on approach.
            movingDirection = eng::safeNormal(d);
        }
        return;
    }
    const float k = eng::clamp01(time().dt() * kSmoothRate);
    eng::vec2 stick = joyStick ? joyStick->position : eng::vec2(0.f);
    if (stick == eng::vec2(0.f))
        if (const auto* input = engine().get<eng::Input>())  // the desktop's keys when the stick is at rest
            stick = eng::vec2(input->axis("Horizontal"), input->axis("Vertical"));
    tempX += (stick.x - tempX) * k;
    tempY += (stick.y - tempY) * k;
    const PlayerAnimationCtl* anim = animaCtl.get();
    const bool frozen = (anim && anim->fightFlag) ||
                        (player && (player->punchedFlag || player->curState == PLAYERSTATE::DIE ||
                                    player->curState == PLAYERSTATE::CAR));
    // Clearing the smoothed values, not just the direction, makes movement build up from rest once
    // the freeze ends.
    if (frozen) tempX = tempY = 0.f;
    const eng::Node* pivot = camTarget.get();
    const eng::vec3 right = pivot ? pivot->right() : eng::vec3(1.f, 0.f, 0.f);
    const eng::vec3 fwd = pivot ? pivot->fwd() : eng::vec3(0.f, 0.f, 1.f);
    tempDir = right * tempX + fwd * tempY;
    // Caps diagonals, so (1, 1) is no faster than straight ahead; a partly pushed stick keeps its
    // shorter length.
    if (eng::length(tempDir) > 1.f) tempDir = eng::safeNormal(tempDir);
    movingDirection = tempDir;
}

void PlayerMovementCtl::Face(float yaw) {
    // Writing the pose moves the body to the node: only a real turn does, so a straight run keeps its pace.
    eng::Node* self = node();
    // Pitch and roll are checked too, so a tilted player is set upright even when the yaw already
    // fits.
    if (std::fabs(eng::deltaAngle(self->euler().y, yaw)) > 1e-3f || std::fabs(self->euler().x) > 1e-3f ||
        std::fabs(self->euler().z) > 1e-3f)
        self->setEuler(eng::vec3(0.f, yaw, 0.f));
}

void PlayerMovementCtl::onStep() {
    eng::Body* body = m_rigidbody.get();
    if (!body) return;
    eng::Node* self = node();
    const eng::vec3 v = body->velocity();
    if (std::fabs(tempX) < 0.005f && std::fabs(tempY) < 0.005f && v.y < 0.f) {
        // Idle on a slope: cancel the weight along the body's up axis so it does not slide.
        const eng::PhysicsWorld* world = eng::physics(engine());
        const float g = world ? world->gravity().y : -9.81f;
        // Gravity's y is negative, so the push points up: a mass of 70 at -9.81 gets about 687
        // along the body's up axis.
        body->push(-self->up() * body->mass() * g);
    }
    const PlayerAnimationCtl* anim = animaCtl.get();
    const bool aiming = anim && anim->needToAimFlag;
    float speed = runningSpeed;
    if (aiming)
        speed = aimingSpeed;
    else if (anim && anim->curState == PLAYERSTATE::FIGHT)
        speed = walkingSpeed;
    // The length counts twice, so a half-pushed stick gives a quarter of the speed, not half.
    targetVelocity = movingDirection * eng::length(movingDirection) * speed;
    deltaVelocity = targetVelocity - v;
    // Under gravity the vertical speed is left alone; otherwise the chase would brake falls.
    if (body->usesGravity()) deltaVelocity.y = 0.f;
    // As an acceleration the push does not depend on mass: a gap of 2 with a snappiness of 50 asks
    // for 100.
    body->push(deltaVelocity * walkingSnappyness, eng::PushMode::Accel);
    // Stops collisions from spinning the player; turning is left to Face.
    body->setAngularVelocityRad(eng::vec3(0.f));

    const float k = eng::clamp01(time().fixedStep() * kSmoothRate);
    const PlayerController* player = playerCtl.get();
    const bool punchingAtTarget = anim && anim->fightFlag && player && player->fireTarget;
    if (aiming || punchingAtTarget) {
        // Here the goal is the present yaw plus difAngle, not the walking direction, so the player
        // can move sideways while facing the target.
        playerFaceAngle = TurnToward(playerFaceAngle, self->euler().y + anim->difAngle, k);
        // Below a length of 0.1 the direction is too small to steer by, and the last facing is
        // kept.
        Face(playerFaceAngle);
    } else if (eng::sqrLength(movingDirection) > 0.01f) {
        const float wanted = eng::heading(eng::vec3(movingDirection.x, 0.f, movingDirection.z));
        playerFaceAngle = TurnToward(playerFaceAngle, wanted, k);
        Face(playerFaceAngle);
    }
}

}  // namespace city
