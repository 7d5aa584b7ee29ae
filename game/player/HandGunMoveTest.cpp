/*
 * Measures the body's motion in the fixed step, picks and fades clips from it in the frame, and
 * twists the bones in the late frame. The speed and local velocity from the step feed both later
 * stages. The lower-body directions run the other way: the late frame writes them and a later
 * frame compares them to decide on the turn clip.
 */
#include "game/player/HandGunMoveTest.h"

#include <cmath>

#include "engine/anim/ClipPlayer.h"
#include "engine/anim/ClipState.h"
#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/math/Math.h"
#include "engine/physics/Body.h"

namespace city {

ENG_REGISTER(HandGunMoveTest)

namespace {
const eng::vec3 kUp{0.f, 1.f, 0.f};
}

void HandGunMoveTest::reflect(eng::Reflect<HandGunMoveTest>& r) {
    r.field("rigid", &HandGunMoveTest::rigid)
        .field("rootBone", &HandGunMoveTest::rootBone)
        .field("upperBodyBone", &HandGunMoveTest::upperBodyBone)
        .field("maxIdleSpeed", &HandGunMoveTest::maxIdleSpeed)
        .field("minWalkSpeed", &HandGunMoveTest::minWalkSpeed)
        .field("idle", &HandGunMoveTest::idle)
        .field("turn", &HandGunMoveTest::turn)
        .field("shootAdditive", &HandGunMoveTest::shootAdditive)
        .field("moveAnimations", &HandGunMoveTest::moveAnimations)
        .field("animationComponent", &HandGunMoveTest::animationComponent);
}

void HandGunMoveTest::onStart() {
    if (!tr) tr = node();
    if (!animationComponent) animationComponent = node()->findBelow<eng::ClipPlayer>();
    for (MoveAnimation& m : moveAnimations) m.Init();
    // Without this start value the first step would read the distance from the origin as speed.
    lastPosition = tr->pos();
}

void HandGunMoveTest::onStep() {
    if (!tr) return;
    velocity = (tr->pos() - lastPosition) / time().fixedStep();
    localVelocity = tr->vecToLocal(velocity);
    localVelocity.y = 0.f;
    speed = eng::length(localVelocity);
    angle = MoveAnimation::HorizontalAngle(localVelocity);
    lastPosition = tr->pos();
}

void HandGunMoveTest::onFrame() {
    eng::ClipPlayer* a = animationComponent.get();
    const float dt = time().dt();
    // The limits run from walk to idle, so slower means nearer 1: with the defaults, speed 1.25
    // gives 0.5. The clamp keeps a frame longer than 0.1 s from overshooting.
    idleWeight +=
        (eng::inverseLerp(minWalkSpeed, maxIdleSpeed, speed) - idleWeight) * eng::clamp01(dt * 10.f);
    if (eng::ClipState* s = a ? a->state(idle) : nullptr) s->setWeight(idleWeight);
    if (speed > 0.f) {
        const MoveAnimation* best = nullptr;
        float smallest = 0.f;
        for (const MoveAnimation& m : moveAnimations) {
            float d = std::fabs(eng::deltaAngle(angle, m.angle));
            // The current clip's difference counts a tenth less, which stops flicker between
            // neighbours: 40 off counts as 36, and a rival must be below that.
            if (&m == bestAnimation) d *= 0.9f;
            if (!best || d < smallest) {
                best = &m;
                smallest = d;
            }
        }
        bestAnimation = best;
        if (best && a) a->fadeTo(best->clip);
    } else {
        bestAnimation = nullptr;
    }
    if (eng::sqrLength(lowerBodyForward - lowerBodyForwardTarget) >= 1e-10f && idleWeight >= 0.9f && a)
        a->fadeTo(turn, 0.05f);
    preBestAnima = bestAnimation;
    if (bestAnimation && idleWeight < 0.9f && a) {
        const eng::ClipState* s = a->state(bestAnimation->clip);
        const float n = s ? s->normTime() : 0.f;
        // This fraction runs twice per clip cycle and drops back to 0 at normalised times 0.45 and
        // 0.95; the test below reads that drop as a footstep.
        const float c = eng::clamp01(2.f * n + 0.1f - std::floor(2.f * n + 0.1f));
        const float now = static_cast<float>(time().now());
        if (lastAnimTime > c && now > lastFootstepTime + 0.1f) lastFootstepTime = now;
        lastAnimTime = c;
    }
}

void HandGunMoveTest::onLateFrame() {
    if (!tr) return;
    const float dt = time().dt();
    const eng::vec3 fwd = tr->fwd();
    if (eng::inverseLerp(minWalkSpeed, maxIdleSpeed, speed) < 1.f) {
        eng::vec3 animated(0.f);
        if (const eng::ClipPlayer* a = animationComponent.get())
            for (const MoveAnimation& m : moveAnimations) {
                const eng::ClipState* s = a->state(m.clip);
                if (s && s->weight() != 0.f && eng::dot(m.velocity, localVelocity) > 0.f)
                    animated += m.velocity * s->weight();
            }
        const float target =
            eng::deltaAngle(eng::heading(eng::rotate(tr->rot(), animated)), eng::heading(velocity));
        lowerBodyDeltaAngle += eng::deltaAngle(lowerBodyDeltaAngle, target) * eng::clamp01(dt * 10.f);
        lowerBodyForwardTarget = fwd;
        lowerBodyForward = eng::rotate(eng::angleAxis(lowerBodyDeltaAngle, kUp), fwd);
    } else {
        // While standing, the lower body holds its direction as the body turns. Once the twist
        // passes 80, as after a turn of 90, the body's forward becomes the new target for the
        // following frames.
        lowerBodyForward = eng::rotateTowards(lowerBodyForward, lowerBodyForwardTarget, 520.f * dt, 1.f);
        lowerBodyDeltaAngle = eng::deltaAngle(eng::heading(fwd), eng::heading(lowerBodyForward));
        if (std::fabs(lowerBodyDeltaAngle) > 80.f) lowerBodyForwardTarget = fwd;
    }
    // The twist goes on top of the current pose, so it would add up if the pose were not written
    // anew each frame. The inverse cancels the root's turn for an upper bone that hangs below it.
    const eng::quat q = eng::angleAxis(lowerBodyDeltaAngle, kUp);
    if (eng::Node* r = rootBone.get()) r->setRot(q * r->rot());
    if (eng::Node* u = upperBodyBone.get()) u->setRot(eng::inverse(q) * u->rot());
}

}  // namespace city
