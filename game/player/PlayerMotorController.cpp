/*
 * Runs the player's motorbike. While enableFlag is set, each physics step reads the vertical axis,
 * works out the speed and the steering limit, leaves pedals and steering to the shared DriveSteps
 * routines and then poses the two visible wheels. OnEnableCar and OnDisableCar switch between
 * ridden and parked; the riding step, the engine pitch and the contact callbacks do nothing while
 * parked. The get-on point, which carries the rider, moves between a remembered rest pose and the
 * seat's line on a timer that the frame update advances. Contacts maintain the wall count and, at
 * speed, hand the rider over to PlayerController.
 */
#include "game/player/PlayerMotorController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxShape.h"
#include "engine/physics/Contact.h"
#include "game/ai/AICarMotor.h"
#include "game/ai/AIsystem_script.h"
#include "game/foundation/AudioController.h"
#include "game/foundation/GlobalInf.h"
#include "game/player/CarController.h"
#include "game/player/DriveSteps.h"
#include "game/player/HealthController.h"
#include "game/player/PlayerController.h"
#include "game/player/VehicleContacts.h"
#include "game/player/WheelColliderSource.h"

namespace city {

ENG_REGISTER(PlayerMotorController)

void PlayerMotorController::reflect(eng::Reflect<PlayerMotorController>& r) {
    r.field("maxBackwardSpeed", &PlayerMotorController::maxBackwardSpeed)
        .field("maxTorque", &PlayerMotorController::maxTorque)
        .field("maxBrakeTorque", &PlayerMotorController::maxBrakeTorque)
        .field("wheelForwardFriction", &PlayerMotorController::wheelForwardFriction)
        .field("wheelSidewaysFriction", &PlayerMotorController::wheelSidewaysFriction)
        .field("frontLeftWheel", &PlayerMotorController::frontLeftWheel)
        .field("frontRightWheel", &PlayerMotorController::frontRightWheel)
        .field("backLeftWheel", &PlayerMotorController::backLeftWheel)
        .field("backRightWheel", &PlayerMotorController::backRightWheel)
        .field("frontWheelTrans", &PlayerMotorController::frontWheelTrans)
        .field("backWheelTrans", &PlayerMotorController::backWheelTrans)
        .field("frontWheelMeshDummyPos", &PlayerMotorController::frontWheelMeshDummyPos)
        .field("backWheelMeshDummyPos", &PlayerMotorController::backWheelMeshDummyPos)
        .field("playerRagdollController", &PlayerMotorController::playerRagdollController)
        .field("rotateTime", &PlayerMotorController::rotateTime)
        .field("camCurve", &PlayerMotorController::camCurve)
        .field("gravityCurve", &PlayerMotorController::gravityCurve);
}

// Unset wheels come out as null entries, so the loops over this array test each one before use.
std::array<WheelColliderSource*, 4> PlayerMotorController::wheels() const {
    return {frontLeftWheel.get(), frontRightWheel.get(), backLeftWheel.get(), backRightWheel.get()};
}

eng::BoxShape* PlayerMotorController::BodyBox() const {
    eng::Node* b = body.get();
    return b ? b->find<eng::BoxShape>() : nullptr;
}

// The pre values are copied before the wheels are built, so the comparison in onFrame finds no
// difference and does not build them again at once.
void PlayerMotorController::Init() {
    isCrash = false;
    massCenterPos = kMassCenter;
    preWheelForwardFriction = wheelForwardFriction;
    preWheelSidewaysFriction = wheelSidewaysFriction;
    for (WheelColliderSource* w : wheels())
        if (w) w->Init(preWheelForwardFriction, preWheelSidewaysFriction);
    floatQueue.reset();
}

// Only a false argument restores the centre of mass; true leaves the present offset in place.
// Either way the body gets massCenterPos at the next riding step, not here.
void PlayerMotorController::SetCenterOfMass(bool crash) {
    isCrash = crash;
    if (!crash) massCenterPos = kMassCenter;
}

void PlayerMotorController::onCreate() {
    VechicleController::onCreate();
    Init();
    // A parked bike does not move.
    if (eng::Body* rb = m_rigidbody.get()) rb->setKinematic(true);
}

void PlayerMotorController::onStart() {
    if (eng::Body* rb = m_rigidbody.get()) rb->setAngularDrag(kAngularDrag);
}

void PlayerMotorController::onFrame() {
    // Comes before the enableFlag test because the mount slide belongs to the time before riding:
    // OnEnableCar cancels any slide still running.
    if (mountSlide_ >= 0.f) SlideOnToTheSeat(time().dt());
    if (!enableFlag) return;
    if (GlobalInf::soundFlag) {
        ++countPitch;
        // The pitch is adjusted on every third frame only, so its rate of change follows the frame
        // rate.
        if (countPitch % 3 == 0) {
            countPitch = 0;
            if (AudioController* a = AudioController::instance.get())
                if (eng::Voice* v = a->audioEngine.get()) {
                    const float p = v->pitch();
                    // Closes half the gap to a target of a third at standstill and 1 at top speed.
                    // From 0.33 at full speed, successive updates give about 0.67, then 0.83.
                    v->setPitch(p + ((speedPercent + 0.5f) / 1.5f - p) * 0.5f);
                }
        }
    }
    // Friction values changed while riding take effect here; the wheels are rebuilt only on a
    // difference, not every frame.
    if (wheelForwardFriction != preWheelForwardFriction ||
        wheelSidewaysFriction != preWheelSidewaysFriction) {
        preWheelForwardFriction = wheelForwardFriction;
        preWheelSidewaysFriction = wheelSidewaysFriction;
        for (WheelColliderSource* w : wheels())
            if (w) w->Init(preWheelForwardFriction, preWheelSidewaysFriction);
    }
}

void PlayerMotorController::onStep() {
    if (!enableFlag) return;
    // Cleared first so that a missing input service gives a neutral axis instead of the last
    // step's value. It must be set before AndroidDrive, which shifts the centre of mass by it.
    accel = 0.f;
    if (auto* in = engine().get<eng::Input>()) accel = in->axis("Vertical");
    AndroidDrive();
}

void PlayerMotorController::AndroidDrive() {
    const float h = time().dt();
    eng::Body* rb = m_rigidbody.get();
    const eng::vec3 fwd = node()->fwd();
    WheelColliderSource* fl = frontLeftWheel.get();
    WheelColliderSource* fr = frontRightWheel.get();
    auto front = [&](auto&& fn) {
        if (fl) fn(*fl);
        if (fr) fn(*fr);
    };

    currentSpeed = rb ? CarController::SignedKmh(rb->velocity(), fwd) : 0.f;
    speedPercent = maxSpeed > 0.f ? eng::clamp(currentSpeed / maxSpeed, 0.f, 1.f) : 0.f;
    // Narrows the steering range as speed rises: limits of 40 and 10 degrees would give 25 at half
    // of top speed. Reversing clamps speedPercent to 0 and so keeps the full range.
    speedControlledMaxSteerAngle = maxSteerAngle - (maxSteerAngle - maxSpeedSteerAngle) * speedPercent;

    if (!DriveSteps::Pedals(*this, wheels())) LookSwing(accBtnPressFlag, brakeBtnPressFlag, h);

    const float s = DriveSteps::Steer(*this, h);
    front([this, s](WheelColliderSource& w) { w.m_wheelSteerAngle = speedControlledMaxSteerAngle * s; });
    // Eases toward the steering value by 5 per second: a 0.02 s step covers a tenth of the gap.
    // The clamp stops a step longer than 0.2 s from overshooting.
    preAngle += (s - preAngle) * eng::clamp(5.f * h, 0.f, 1.f);

    // The shift of the vertical axis takes effect from the next step.
    if (rb) rb->setCentreOfMass(massCenterPos);
    // A full forward axis gives z -0.2 and a full backward one +0.2; x and y keep their values.
    massCenterPos.z = accel * kMassShift;
    FollowWheels();
}

// Spin and steering come from the left wheel alone, while the height uses the mean suspension
// travel of the pair: 0.1 and 0.3 put the visible wheel 0.2 below its dummy. Without a dummy the
// wheel still turns but keeps its position.
void PlayerMotorController::FollowWheels() {
    auto follow = [](eng::Node* visible, const eng::Node* dummy, const WheelColliderSource* a,
                     const WheelColliderSource* b) {
        if (!visible || !a) return;
        visible->setLocalEuler(eng::vec3(a->m_wheelRotationAngle, a->m_wheelSteerAngle, 0.f));
        if (!dummy) return;
        const float ext = b ? (a->curSuspensionDis + b->curSuspensionDis) * 0.5f : a->curSuspensionDis;
        visible->setLocalPos(dummy->localPos() - eng::vec3(0.f, ext, 0.f));
    };
    follow(frontWheelTrans.get(), frontWheelMeshDummyPos.get(), frontLeftWheel.get(), frontRightWheel.get());
    follow(backWheelTrans.get(), backWheelMeshDummyPos.get(), backLeftWheel.get(), backRightWheel.get());
}

void PlayerMotorController::LookSwing(bool accelerate, bool brake, float h) {
    DriveSteps::LookSwing(*this, accelerate, brake, h);
}

void PlayerMotorController::KestuDrive() {
    eng::Body* rb = m_rigidbody.get();
    const eng::vec3 fwd = node()->fwd();
    float vertical = 0.f, horizontal = 0.f;
    if (auto* in = engine().get<eng::Input>()) {
        vertical = in->axis("Vertical");
        horizontal = in->axis("Horizontal");
    }
    currentSpeed = rb ? CarController::SignedKmh(rb->velocity(), fwd) : 0.f;
    speedPercent = maxSpeed > 0.f ? eng::clamp(currentSpeed / maxSpeed, 0.f, 1.f) : 0.f;
    speedControlledMaxSteerAngle = maxSteerAngle - (maxSteerAngle - maxSpeedSteerAngle) * speedPercent;
    // Wrapping to 0..360 makes a pitch of -10 read as 350, so the test below accepts tilts between
    // -20 and 30 degrees. Outside that range this step never brakes.
    const float pitch360 = eng::repeat(node()->euler().x, 360.f);
    const bool upright = pitch360 > 340.f || pitch360 < 30.f;
    const float backSpin = backLeftWheel ? backLeftWheel->m_wheelAngularVelocity : 0.f;
    // Braking means the axis opposes the direction of travel, or the bike stands exactly still
    // while the back left wheel spins faster than 500.
    const bool brake =
        upright && ((currentSpeed > 0.f && vertical < 0.f) || (currentSpeed < 0.f && vertical > 0.f) ||
                    (currentSpeed == 0.f && backSpin > 500.f));
    auto front = [&](auto&& fn) {
        if (frontLeftWheel) fn(*frontLeftWheel);
        if (frontRightWheel) fn(*frontRightWheel);
    };
    if (brake) {
        isBraking = true;
        for (WheelColliderSource* w : wheels())
            if (w) w->m_wheelBrakeTorque = maxBrakeTorque;
        if (rb) rb->push(fwd * (currentSpeed > 0.f ? -brakeForce : brakeForce));
        front([](WheelColliderSource& w) { w.m_wheelMotorTorque = 0.f; });
    } else {
        isBraking = false;
        // Brake torque stays on a wheel until it is overwritten, so it has to be released here
        // before the motor can drive.
        for (WheelColliderSource* w : wheels())
            if (w) w->m_wheelBrakeTorque = 0.f;
        float motor = maxTorque * vertical;
        // No drive outside the open range from -maxBackwardSpeed to maxSpeed, nor when steering
        // past half above the no-throttle speed.
        if (!(currentSpeed > -maxBackwardSpeed && currentSpeed < maxSpeed) ||
            (std::fabs(horizontal) > 0.5f && currentSpeed > CarController::kNoThrottleSteerSpeed))
            motor = 0.f;
        front([motor](WheelColliderSource& w) { w.m_wheelMotorTorque = motor; });
        LookSwing(vertical > 0.f, vertical < 0.f, time().dt());
        if (eng::Node* look = camLookTra.get())
            look->setLocalEuler(eng::vec3(node()->euler().x, look->localEuler().y, 0.f));
    }
    front([this, horizontal](WheelColliderSource& w) {
        w.m_wheelSteerAngle = speedControlledMaxSteerAngle * horizontal;
    });
    massCenterPos.z = accel * kMassShift;
}

// The bike may already be disabled when this returns, which is why onContactBegin tests enableFlag
// a second time after calling it.
void PlayerMotorController::CrashMotor() {
    if (PlayerController* p = PlayerController::instance.get()) p->CrashFromMotor();
}

void PlayerMotorController::Damage(float val) {
    if (PlayerController* p = PlayerController::instance.get())
        if (HealthController* h = p->healCtl.get()) h->Damaged(val);
}

void PlayerMotorController::OnEnableCar() {
    if (eng::Body* rb = m_rigidbody.get()) rb->setKinematic(false);  // a parked bike is held still
    DriveSteps::TakeBody(m_rigidbody.get(), BodyBox(), wheels(), kEnabledColliderY, kAngularDrag);
    enableFlag = true;
    initFlag = false;
    ResetOcclusion();
    if (AIsystem_script* ai = AICarCtl.get())
        if (AICarMotor* m = ai->motor.get()) m->setEnabled(false);
    // Removes the shift left in the body by an earlier ride; from the first riding step on,
    // AndroidDrive writes massCenterPos over it.
    if (eng::Body* rb = m_rigidbody.get()) rb->setCentreOfMass(kMassCenter);
    SeatGetOnPoint(true);
}

// The first call with a get-on point records its rest pose, so it must happen before anything
// moves the point. Ridden, x becomes 0, z is taken from the NPC seat if there is one, and the
// height stays: a rest of (-0.8, 0.5, 0.1) with a seat z of -0.2 gives (0, 0.5, -0.2).
eng::vec3 PlayerMotorController::SeatPose(bool ridden) {
    if (eng::Node* point = getOnPoint.get(); point && !getOnRestKnown_) {
        getOnRest_ = point->localPos();
        getOnRestKnown_ = true;
    }
    eng::vec3 seat = getOnRest_;
    if (ridden) {
        seat.x = 0.f;
        if (AIsystem_script* ai = AICarCtl.get())
            if (const eng::Node* s = ai->insiceNPCSeatPos.get()) seat.z = s->localPos().z;
    }
    return seat;
}

void PlayerMotorController::SeatGetOnPoint(bool ridden) {
    // Cancels a slide under way; otherwise the next frame would pull the point off the pose set
    // here.
    mountSlide_ = -1.f;
    if (eng::Node* point = getOnPoint.get()) point->setLocalPos(SeatPose(ridden));
}

void PlayerMotorController::OnOpenDoor() {
    if (getOnPoint) {
        SeatPose(false);  // learns the rest pose before the point moves
        mountSlide_ = 0.f;
    }
}

void PlayerMotorController::OnRobCarOpenDoor() {
    OnOpenDoor();
}

// Smoothstep easing over kMountSlideTime: 0.125 s in, u is 0.25 and the point has covered about
// 16% of the way; at 0.25 s it is halfway. Capping u at 1 makes a long frame end exactly on the
// seat pose, after which the timer goes negative and the slide stops.
void PlayerMotorController::SlideOnToTheSeat(float dt) {
    eng::Node* point = getOnPoint.get();
    if (!point) {
        mountSlide_ = -1.f;
        return;
    }
    mountSlide_ += dt;
    const float u = std::min(mountSlide_ / kMountSlideTime, 1.f);
    point->setLocalPos(eng::lerp(SeatPose(false), SeatPose(true), u * u * (3.f - 2.f * u)));
    if (u >= 1.f) mountSlide_ = -1.f;
}

// Returns the get-on point to its rest pose beside the bike, so the next rider mounts from there,
// and disables the component last.
void PlayerMotorController::OnDisableCar() {
    DriveSteps::ParkBody(m_rigidbody.get(), BodyBox(), wheels(), kDisabledColliderY);
    if (eng::Body* rb = m_rigidbody.get()) rb->setKinematic(false);  // left to the physics from now on
    enableFlag = false;
    ResetOcclusion();
    SeatGetOnPoint(false);
    setEnabled(false);
}

// Called on both enabling and disabling: end contacts are ignored while enableFlag is false, so
// walls still touched at that moment would never be counted down.
void PlayerMotorController::ResetOcclusion() {
    vehicle_contacts::Reset(occlusionCount);
}

void PlayerMotorController::onContactBegin(const eng::Contact& c) {
    if (!enableFlag) return;
    using vehicle_contacts::OtherBodyOn;
    // currentSpeed is the signed value of the last riding step, so backing into a wall never
    // throws the rider, and neither does a hit at exactly 50 km/h.
    if (currentSpeed > kCrashSpeed && (OtherBodyOn(c, "BUILDING") || OtherBodyOn(c, "Car") ||
                                       OtherBodyOn(c, "OutSideWall") || OtherBodyOn(c, "PlayerWall")))
        CrashMotor();
    // Off the bike already: a wall touched in the throw must not hold the marker (the count was reset).
    if (!enableFlag && (OtherBodyOn(c, "OutSideWall") || OtherBodyOn(c, "PlayerWall"))) return;
    vehicle_contacts::Begin(c, AICarCtl.get(), occlusionCount);
}

void PlayerMotorController::onContactPersist(const eng::Contact& c) {
    if (!enableFlag) return;
    vehicle_contacts::Persist(c);
}

void PlayerMotorController::onContactEnd(const eng::Contact& c) {
    if (!enableFlag) return;
    vehicle_contacts::End(c, occlusionCount);
}

}  // namespace city
