/*
 * Turns driver input into wheel torque, steering and body pushes for one car, and takes the car
 * through damage, wreck and door sequences. enableFlag gates the driving: OnEnableCar sets it,
 * OnDisableCar clears it, and onStep and the contact handlers test it. Each driven step measures
 * currentSpeed first, derives the steering limit from it, and only then runs AndroidControl, which
 * reads both. A wreck starts from the health controller's OnDestroy event, and a closing door ends
 * in ResetPoint by timer.
 */
#include "game/player/CarController.h"

#include <cmath>

#include "engine/anim/ClipPlayer.h"
#include "engine/anim/ClipState.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxShape.h"
#include "game/ai/AICarMotor.h"
#include "game/ai/AIsystem_script.h"
#include "game/city/InsideNPCPool.h"
#include "game/city/TempObjControllor.h"
#include "game/foundation/AudioController.h"
#include "game/foundation/GlobalInf.h"
#include "game/gameui/GameUIController.h"
#include "game/player/DriveSteps.h"
#include "game/player/EffectPlay.h"
#include "game/player/HealthController.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerMovementCtl.h"
#include "game/player/VehicleContacts.h"
#include "game/player/WheelColliderSource.h"

namespace city {

ENG_REGISTER(CarController)

void CarController::reflect(eng::Reflect<CarController>& r) {
    r.field("maxBrakeTorque", &CarController::maxBrakeTorque)
        .field("maxTorque", &CarController::maxTorque)
        .field("wheelForwardFriction", &CarController::wheelForwardFriction)
        .field("wheelSidewaysFriction", &CarController::wheelSidewaysFriction)
        .field("centerOfMassY", &CarController::centerOfMassY)
        .field("maxBackwardSpeed", &CarController::maxBackwardSpeed)
        .field("camCurve", &CarController::camCurve)
        .field("rotateTime", &CarController::rotateTime)
        .field("rotateCurve", &CarController::rotateCurve)
        .field("gravityCurve", &CarController::gravityCurve)
        .field("FrontRight", &CarController::FrontRight)
        .field("FrontLeft", &CarController::FrontLeft)
        .field("BackRight", &CarController::BackRight)
        .field("BackLeft", &CarController::BackLeft)
        .field("FrontRightWheel", &CarController::FrontRightWheel)
        .field("FrontLeftWheel", &CarController::FrontLeftWheel)
        .field("BackRightWheel", &CarController::BackRightWheel)
        .field("BackLeftWheel", &CarController::BackLeftWheel)
        .field("defaultGetOnPoint", &CarController::defaultGetOnPoint)
        .field("openDoor", &CarController::openDoor)
        .field("closeDoor", &CarController::closeDoor)
        .field("robCarOpenDoor", &CarController::robCarOpenDoor)
        .field("AIFlag", &CarController::AIFlag)
        .field("smokeFlag", &CarController::smokeFlag)
        .method("ResetPoint", &CarController::ResetPoint)
        .method("RecycleInsideNPC", &CarController::RecycleInsideNPC);
}

// Converts metres per second to whole km/h, negative when moving against forward: 10 m/s gives 36,
// or -36 in reverse. Rounding makes a creeping car read exactly 0, which the standstill test in
// KestuControl relies on.
float CarController::SignedKmh(eng::vec3 velocity, eng::vec3 forward) {
    float kmh = eng::roundHalfEven(eng::length(velocity) * 3.6f);
    if (eng::dot(velocity, forward) < 0.f) kmh = -kmh;
    return kmh + 0.f;  // never −0
}

// The order is front left, front right, back left, back right. An entry is null when its wheel is
// not set, so loops over the result test each one.
std::array<WheelColliderSource*, 4> CarController::wheels() const {
    return {FrontLeftWheel.get(), FrontRightWheel.get(), BackLeftWheel.get(), BackRightWheel.get()};
}

// Reads the pre copies and not the public fields, so a caller must copy the new values across
// first.
void CarController::BuildFriction() {
    for (WheelColliderSource* w : wheels())
        if (w) w->Init(preWheelForwardFriction, preWheelSidewaysFriction);
}

void CarController::SetWheelsEnabled(bool on) {
    for (WheelColliderSource* w : wheels())
        if (w) w->setEnabled(on);
}

eng::BoxShape* CarController::BodyBox() const {
    eng::Node* b = body.get();
    return b ? b->find<eng::BoxShape>() : nullptr;
}

void CarController::onCreate() {
    VechicleController::onCreate();
    // A car starts parked, with enableFlag clear, until OnEnableCar hands it to the player.
    OnDisableCar();
    if (HealthController* h = carHealth.get()) h->OnDestroy.add(this, &CarController::DestroyCar);
    preWheelForwardFriction = wheelForwardFriction;
    preWheelSidewaysFriction = wheelSidewaysFriction;
    BuildFriction();
    floatQueue.reset();
    if (AIsystem_script* ai = AICarCtl.get()) ai->SetDefaultValStart();
}

void CarController::onEnabled() {
    // A re-enabled car spends its next driven step placing the centre of mass again.
    initFlag = false;
}

void CarController::onFrame() {
    if (GlobalInf::soundFlag) {
        ++countPitch;
        // The pitch is adjusted on every third frame with sound on. Its goal runs from 0.5 / 1.5,
        // about 0.33, at rest to 1 at full speed, and each adjustment closes half the gap.
        if (countPitch % 3 == 0) {
            countPitch = 0;
            if (AudioController* a = AudioController::instance.get())
                if (eng::Voice* v = a->audioEngine.get()) {
                    const float p = v->pitch();
                    v->setPitch(p + ((speedPercent + 0.5f) / 1.5f - p) * 0.5f);
                }
        }
    }
    // Wheels are rebuilt only when a friction value has changed since the last build, so the
    // fields can be altered while the game runs.
    if (wheelForwardFriction != preWheelForwardFriction ||
        wheelSidewaysFriction != preWheelSidewaysFriction) {
        preWheelForwardFriction = wheelForwardFriction;
        preWheelSidewaysFriction = wheelSidewaysFriction;
        BuildFriction();
    }
}

void CarController::onStep() {
    const float h = time().dt();
    eng::Body* rb = m_rigidbody.get();
    if (enableFlag && rb) {
        if (!initFlag) {
            // The first step after the player took the car only places the centre of mass.
            initFlag = true;
            rb->setCentreOfMass(eng::vec3(0.f, centerOfMassY, 0.f));
        } else {
            const eng::vec3 fwd = node()->fwd();
            currentSpeed = SignedKmh(rb->velocity(), fwd);
            // Reversing clamps to 0 and so keeps the full steering angle; a maxSpeed of zero or
            // less also gives 0 and avoids the division.
            speedPercent = maxSpeed > 0.f ? eng::clamp(currentSpeed / maxSpeed, 0.f, 1.f) : 0.f;
            // The steering limit narrows as speed rises: with limits of 30 and 10 degrees, half of
            // maxSpeed gives 30 - 20 * 0.5 = 20.
            speedControlledMaxSteerAngle =
                maxSteerAngle - (maxSteerAngle - maxSpeedSteerAngle) * speedPercent;
            AndroidControl();
            if (currentSpeed > kDragSpeed) rb->push(fwd * -kDragPush);
            // km/h times seconds over 3600 is kilometres: 36 km/h for 0.02 s adds 0.0002. The
            // absolute value makes reversing count too.
            dis = std::fabs(currentSpeed) * h / 3600.f;
            GlobalInf::drivingDistance += dis;
            GlobalInf::curDistance += dis;
            GlobalInf::dailyDriveDis += dis;
        }
    }
    // Pedestrians ahead of the player's car learn of it from its driver's rays; the traffic driver casts its
    // own on its ray timer.
    if (enableFlag && time().frame() % 2 == 0)
        if (AIsystem_script* ai = AICarCtl.get()) ai->SendRay();
    GameUIController* ui = GameUIController::instance.get();
    // A negative up.y means the car has tipped more than 90 degrees. The time must build up
    // without a break, as any step with the roof above level clears it.
    if (node()->up().y < 0.f) {
        if (ui) ui->rolloverFlag = true;
        countRolloverTime += h;
        if (countRolloverTime > kRolloverTime) {
            countRolloverTime = 0.f;
            // Lifts the car by 1 and keeps only its heading, dropping pitch and roll, so that it
            // comes down on its wheels.
            const eng::vec3 p = node()->pos() + eng::vec3(0.f, 1.f, 0.f);
            const eng::quat q = eng::fromEuler(eng::vec3(0.f, node()->euler().y, 0.f));
            if (rb)
                rb->teleport(p, q);
            else
                node()->setPose(p, q);
        }
    } else {
        if (ui) ui->rolloverFlag = false;
        countRolloverTime = 0.f;
    }
}

void CarController::AndroidControl() {
    const float h = time().dt();
    WheelColliderSource* fl = FrontLeftWheel.get();
    WheelColliderSource* fr = FrontRightWheel.get();
    auto front = [&](auto&& fn) {
        if (fl) fn(*fl);
        if (fr) fn(*fr);
    };

    // The result of Pedals picks the branch. While it is true the squeal plays at most once,
    // because brakeAudioFlag is cleared only on a step where it is false.
    if (DriveSteps::Pedals(*this, wheels())) {
        if (std::fabs(currentSpeed) >= kSquealSpeed && !brakeAudioFlag) {
            brakeAudioFlag = true;
            if (AudioController* a = AudioController::instance.get()) a->play(AudioType::BRAKE);
        }
    } else {
        LookSwing(accBtnPressFlag, brakeBtnPressFlag, h);
        brakeAudioFlag = false;
    }

    // One steering value feeds both the front wheels and the body's lean, so the two agree in
    // direction.
    const float s = SteerValue(h);
    front([this, s](WheelColliderSource& w) { w.m_wheelSteerAngle = speedControlledMaxSteerAngle * s; });
    // The lean trails the steering: a 0.02 s step closes a tenth of the gap, so quick taps do not
    // jerk the body.
    preAngle += (s - preAngle) * eng::clamp(5.f * h, 0.f, 1.f);
    // The lean grows with forward speed up to 30 km/h: at 15 it takes half of preAngle, and
    // standing or reversing it takes 0.
    RotateSelf(preAngle * eng::clamp(currentSpeed / 30.f, 0.f, 1.f));
}

void CarController::LookSwing(bool accelerate, bool brake, float h) {
    DriveSteps::LookSwing(*this, accelerate, brake, h);
}

float CarController::SteerValue(float h) {
    return DriveSteps::Steer(*this, h);
}

void CarController::RotateSelf(float val) {
    // Sets the whole local rotation, so any pitch or yaw the body node had is replaced by 0.
    if (eng::Node* b = body.get()) b->setLocalEuler(eng::vec3(0.f, 0.f, rotateCurve.evaluate(val) * 4.f));
}

// Drives the car from the input axes, which stay 0 when there is no input service. It uses
// currentSpeed and speedControlledMaxSteerAngle as onStep last left them.
void CarController::KestuControl() {
    const float h = time().dt();
    eng::Body* rb = m_rigidbody.get();
    const eng::vec3 fwd = node()->fwd();
    float vertical = 0.f, horizontal = 0.f;
    if (auto* in = engine().get<eng::Input>()) {
        vertical = in->axis("Vertical");
        horizontal = in->axis("Horizontal");
    }
    // Wraps the pitch so that a small negative angle passes the test: -10 becomes 350 and counts
    // as upright, while 100 does not. A car outside this window cannot enter the braking branch.
    const float pitch360 = eng::repeat(node()->euler().x, 360.f);
    const bool upright = pitch360 > 340.f || pitch360 < 30.f;
    const float frontSpin = FrontLeftWheel ? FrontLeftWheel->m_wheelAngularVelocity : 0.f;
    // Braking means input against the direction of travel, so the same axis value brakes a car
    // rolling forward and drives one that stands or reverses. A standing car also brakes while its
    // front left wheel still spins fast.
    const bool brake =
        upright && ((currentSpeed > 0.f && vertical < 0.f) || (currentSpeed < 0.f && vertical > 0.f) ||
                    (currentSpeed == 0.f && std::fabs(frontSpin) > 500.f));
    auto front = [&](auto&& fn) {
        if (FrontLeftWheel) fn(*FrontLeftWheel);
        if (FrontRightWheel) fn(*FrontRightWheel);
    };
    if (brake) {
        isBraking = true;
        for (WheelColliderSource* w : wheels())
            if (w) w->m_wheelBrakeTorque = maxBrakeTorque;
        if (rb) rb->push(fwd * (currentSpeed > 0.f ? -brakeForce : brakeForce));
        front([](WheelColliderSource& w) { w.m_wheelMotorTorque = 0.f; });
        // At low speed the front spin is cleared as well, so leftover spin does not hold a car
        // that has stopped in the braking branch.
        if (std::fabs(currentSpeed) < kSquealSpeed)
            front([](WheelColliderSource& w) { w.m_wheelAngularVelocity = 0.f; });
        if (std::fabs(currentSpeed) >= 10.f && !brakeAudioFlag) {
            brakeAudioFlag = true;
            if (AudioController* a = AudioController::instance.get()) a->play(AudioType::BRAKE);
        }
    } else {
        isBraking = false;
        for (WheelColliderSource* w : wheels())
            if (w) w->m_wheelBrakeTorque = 0.f;
        float motor = maxTorque * vertical;
        // The throttle is cut at either speed limit, and also in a hard turn above
        // kNoThrottleSteerSpeed. The cut ignores the sign of the input; the pushes below bring a
        // car beyond a limit back into range.
        if (!(currentSpeed > -maxBackwardSpeed && currentSpeed < maxSpeed) ||
            (std::fabs(horizontal) > 0.5f && currentSpeed > kNoThrottleSteerSpeed))
            motor = 0.f;
        front([motor](WheelColliderSource& w) { w.m_wheelMotorTorque = motor; });
        if (currentSpeed > maxSpeed && rb)
            rb->push(fwd * -kLimiterPush);
        else if (currentSpeed < -maxBackwardSpeed && rb)
            rb->push(fwd * kLimiterPush);
        LookSwing(vertical > 0.f, vertical < 0.f, h);
        // The camera point takes the car's pitch and keeps its own yaw, so the direction the
        // player dragged to survives; roll is held at 0.
        if (eng::Node* look = camLookTra.get())
            look->setLocalEuler(eng::vec3(node()->euler().x, look->localEuler().y, 0.f));
        brakeAudioFlag = false;
    }
    front([this, horizontal](WheelColliderSource& w) {
        w.m_wheelSteerAngle = speedControlledMaxSteerAngle * horizontal;
    });
}

// Takes a finished wheel angle, not a -1 to 1 share, so the speed-dependent steering limit is not
// applied here. The caller chooses between braking and driving through isBraking.
void CarController::AICtl(float steerAngle) {
    eng::Body* rb = m_rigidbody.get();
    const eng::vec3 fwd = node()->fwd();
    auto front = [&](auto&& fn) {
        if (FrontLeftWheel) fn(*FrontLeftWheel);
        if (FrontRightWheel) fn(*FrontRightWheel);
    };
    if (isBraking) {
        for (WheelColliderSource* w : wheels())
            if (w) w->m_wheelBrakeTorque = maxBrakeTorque;
        if (currentSpeed > 0.f) {
            if (rb) rb->push(fwd * -brakeForce);
        } else {
            if (rb) rb->push(fwd * brakeForce);
            // Set once braking has brought the car to a standstill or into reverse, not while it
            // still rolls forward.
            rotateTempTime = rotateTime;
        }
        front([](WheelColliderSource& w) { w.m_wheelMotorTorque = 0.f; });
    } else {
        // Full torque or none: there is no partial throttle, and the torque drops to 0 once the
        // speed reaches either limit.
        const float motor = currentSpeed > -maxBackwardSpeed && currentSpeed < maxSpeed ? maxTorque : 0.f;
        front([motor](WheelColliderSource& w) { w.m_wheelMotorTorque = motor; });
    }
    front([steerAngle](WheelColliderSource& w) { w.m_wheelSteerAngle = steerAngle; });
}

// Hands the car to the player. The traffic motor is switched off so that it does not drive the
// same wheels, and clearing initFlag makes the next step place the centre of mass.
void CarController::OnEnableCar() {
    DriveSteps::TakeBody(m_rigidbody.get(), BodyBox(), wheels(), kEnabledColliderY, kDrivenAngularDrag);
    enableFlag = true;
    initFlag = false;
    ResetOcclusion();
    if (AIsystem_script* ai = AICarCtl.get())
        if (AICarMotor* m = ai->motor.get()) m->setEnabled(false);
}

// Parks the car and ends player control. The traffic motor stays as it is, so a car going back to
// traffic needs it enabled elsewhere.
void CarController::OnDisableCar() {
    DriveSteps::ParkBody(m_rigidbody.get(), BodyBox(), wheels(), kDisabledColliderY);
    if (eng::Body* rb = m_rigidbody.get()) rb->setAngularDrag(1.f);
    enableFlag = false;
    ResetOcclusion();
}

// Clears drive torque and spin only; brake torque and steering angle keep their values.
void CarController::ResetWheel() {
    for (WheelColliderSource* w : wheels())
        if (w) {
            w->m_wheelMotorTorque = 0.f;
            w->m_wheelAngularVelocity = 0.f;
        }
}

void CarController::EnableCarWheelRay() {
    for (WheelColliderSource* w : wheels())
        if (w) w->useRay = true;
}

void CarController::OnDisableWheelRay() {
    for (WheelColliderSource* w : wheels())
        if (w) w->useRay = false;
}

// --- damage, wreck and doors -------------------------------------------------------------------------

namespace {
// Asked without the player's log line for an unknown name: a car may have no door clips.
bool HasClip(const eng::ClipPlayer* a, const std::string& name) {
    // Refusing a null player here lets callers use the pointer without another test once this
    // returns true.
    if (!a || name.empty()) return false;
    for (int i = 0; i < a->clipCount(); ++i)
        if (const eng::ClipState* s = a->stateAt(i); s && s->name() == name) return true;
    return false;
}
}  // namespace

// Looks on the car's own node and may return null; callers test it, directly or through HasClip.
eng::ClipPlayer* CarController::Anim() const {
    return node()->find<eng::ClipPlayer>();
}

// Does nothing while health is at or above kSmokeHealth, so it can be called after every hit and
// every reset.
void CarController::StartSmoke() {
    HealthController* h = carHealth.get();
    TempObjControllor* fx = TempObjControllor::instance.get();
    if (!h || !fx || h->healthVal >= kSmokeHealth) return;
    // One shared smoke: while it smokes any car, a second damaged car does not smoke.
    if (eng::Node* sm = fx->smoke.get(); !sm || sm->isActive()) return;
    eng::Node* sm = fx->GetSmoke(this);
    if (!sm) return;
    sm->attachAtOrigin(node());
    sm->setLocalEuler(eng::vec3(-90.f, 0.f, 0.f));
    PlayEffects(sm);
}

void CarController::Damage(float val) {
    if (HealthController* h = carHealth.get()) h->Damaged(val);
    // Comes after the hit is applied, so the very hit that takes health below the threshold starts
    // the smoke.
    StartSmoke();
}

// Swaps the intact car for the wreck, puts the player out, and plays the explosion. The wreck is
// attached to this node, so it stands exactly where the car was and moves with it.
void CarController::DestroyCar() {
    TempObjControllor* fx = TempObjControllor::instance.get();
    if (fx) {
        tempBrokenCar = fx->GetBrokenCar(this);
        if (eng::Node* w = tempBrokenCar.get()) {
            w->setActiveTree(true);
            w->attachAtOrigin(node());
        }
    }
    // Hides the body and wheel nodes one by one, since switching off the car's own node would hide
    // the attached wreck as well.
    for (eng::Node* n : {body.get(), FrontLeft.get(), BackLeft.get(), FrontRight.get(), BackRight.get()})
        if (n) n->setActiveTree(false);
    node()->setName("Broken");
    PlayerController* player = PlayerController::instance.get();
    // The camera and the player leave the car before OnDisableCar parks it, and the explosion's
    // damage is dealt before the health test further down.
    if (player) {
        player->CamFollowVehicle(false);
        player->GetOffCarDone();
        if (HealthController* ph = player->healCtl.get()) ph->Damaged(kExplosionDamage);
    }
    OnDisableCar();
    eng::Node* rest = defaultGetOnPoint.get();
    // The door point may have been moved, so it goes back to its rest pose.
    if (eng::Node* door = getOnPoint.get(); door && rest) door->setPose(rest->pos(), rest->rot());
    if (player && rest) {
        // The player is put at the rest point facing the opposite way: a rest yaw of 90 gives 270.
        player->TeleportTo(rest->pos(), eng::vec3(0.f, rest->euler().y + 180.f, 0.f));
        // Only a killing explosion leaves the player unable to move.
        HealthController* ph = player->healCtl.get();
        if (ph && ph->healthVal <= 0.f)
            if (PlayerMovementCtl* m = player->moveCtl.get()) m->setEnabled(false);
    }
    if (fx) {
        if (eng::Node* ex = fx->GetExplosion()) {
            // Half a unit along the car's own up axis, so on an overturned car the blast sits
            // below the node's origin.
            ex->setPos(node()->pos() + 0.5f * node()->up());
            ex->setActiveTree(true);
            PlayEffects(ex);
        }
        fx->RecycleSmoke();
    }
    if (AudioController* a = AudioController::instance.get()) a->play(AudioType::EXPLODE);
    // Comes last, after the smoke is given back, so the next user of this car does not begin with
    // the health that wrecked it.
    if (HealthController* h = carHealth.get()) h->Reset();
}

void CarController::ResetPlayerCar() {
    node()->setActiveTree(true);
    if (TempObjControllor* fx = TempObjControllor::instance.get())
        if (fx->curBrokenCar.get() == this)
            if (eng::Node* w = fx->brokenCar.get()) w->setActiveTree(false);
    startAngle = brakeStartAngle = 0.f;
    if (AIsystem_script* ai = AICarCtl.get())
        if (eng::Node* inside = ai->carInsideObj.get()) inside->setActiveTree(false);
    if (HealthController* h = carHealth.get()) h->Reset();
    // Must follow the health reset, or the old damage would start the smoke again.
    StartSmoke();
    ResetPoint();
}

void CarController::OnOpenDoor() {
    // The interior is shown while the door can be open; ResetPoint hides it again.
    if (AIsystem_script* ai = AICarCtl.get())
        if (eng::Node* inside = ai->carInsideObj.get()) inside->setActiveTree(true);
    if (eng::ClipPlayer* a = Anim(); HasClip(a, openDoor)) a->play(openDoor);
}

void CarController::OnRobCarOpenDoor() {
    AIsystem_script* ai = AICarCtl.get();
    if (ai)
        if (eng::Node* inside = ai->carInsideObj.get()) inside->setActiveTree(true);
    // The door clip plays even on a car without a traffic driver; only the steps after it need
    // one.
    if (eng::ClipPlayer* a = Anim(); HasClip(a, robCarOpenDoor)) a->play(robCarOpenDoor);
    if (!ai) return;
    InsideNPCPool* pool = InsideNPCPool::instance.get();
    eng::Node* driver = pool ? pool->GetInsideNPC() : nullptr;
    // Stored even when the pool gives none, so a driver from an earlier robbery is not kept.
    ai->insideNPC = driver;
    if (driver) {
        driver->setActiveTree(true);
        if (eng::Node* seat = ai->insiceNPCSeatPos.get()) driver->setPose(seat->pos(), seat->rot());
        if (eng::ClipPlayer* da = driver->findBelow<eng::ClipPlayer>(); da && !ai->robCarNpcAnima.empty())
            da->play(ai->robCarNpcAnima);
    }
    ai->moveFlag = false;
    // The delayed call goes by name, so the string must match the one registered in reflect.
    after("RecycleInsideNPC", kRobbedDriverTime);
}

// Hides the robbed driver and drops the reference, so a second call finds nothing left to do.
void CarController::RecycleInsideNPC() {
    AIsystem_script* ai = AICarCtl.get();
    if (!ai) return;
    if (eng::Node* driver = ai->insideNPC.get()) driver->setActiveTree(false);
    ai->insideNPC = nullptr;
}

void CarController::OnCloseDoor() {
    eng::ClipPlayer* a = Anim();
    // Without a closing clip the delay stays 0 and ResetPoint is still scheduled, so the interior
    // and door point are restored either way.
    float len = 0.f;
    if (HasClip(a, closeDoor)) {
        a->play(closeDoor);
        len = a->length(closeDoor);
    }
    after("ResetPoint", len);
}

void CarController::ResetPoint() {
    if (eng::ClipPlayer* a = Anim()) {
        // A door clip still under way ends in its own last pose first (the door shut): stopping it alone
        // would leave the door ajar where the last frame left it.
        for (int i = 0; i < a->clipCount(); ++i)
            if (eng::ClipState* s = a->stateAt(i); s && s->enabled()) s->setTime(s->length());
        // Writes the end poses to the nodes; it must run after the times are set and before
        // stopAll ends the clips.
        a->sample();
        a->stopAll();
    }
    eng::Node* rest = defaultGetOnPoint.get();
    if (eng::Node* door = getOnPoint.get(); door && rest) door->setPose(rest->pos(), rest->rot());
    if (AIsystem_script* ai = AICarCtl.get())
        if (eng::Node* inside = ai->carInsideObj.get()) inside->setActiveTree(false);
}

// --- contacts while the player drives ------------------------------------------------------------

void CarController::ResetOcclusion() {
    // Run whenever control changes hands, because contacts that end while the handlers are gated
    // off never reach the count and would leave it too high.
    vehicle_contacts::Reset(occlusionCount);
}

void CarController::onContactBegin(const eng::Contact& c) {
    // The three handlers share this gate, so begins and ends are counted under the same
    // conditions; a car marked with AIFlag is left out even when enabled.
    if (!enableFlag || AIFlag) return;
    vehicle_contacts::Begin(c, AICarCtl.get(), occlusionCount);
}

void CarController::onContactPersist(const eng::Contact& c) {
    if (!enableFlag || AIFlag) return;
    vehicle_contacts::Persist(c);
}

void CarController::onContactEnd(const eng::Contact& c) {
    if (!enableFlag || AIFlag) return;
    vehicle_contacts::End(c, occlusionCount);
}

}  // namespace city
