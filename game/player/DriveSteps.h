#pragma once
// The driving steps the car and the motorbike share. Both declare the fields these read and write under the
// same names (the speed, the pedals, the torques, the camera look's swing), so the steps are written once,
// over either vehicle.
#include <array>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "engine/physics/Body.h"
#include "game/foundation/GlobalInf.h"
#include "game/player/CarController.h"
#include "game/player/WheelColliderSource.h"

namespace eng {
class BoxShape;
}

namespace city {

class DriveSteps {
  public:
    static constexpr float kBrakeSpinSpeed = CarController::kBrakeSpinSpeed;
    static constexpr float kSquealSpeed = CarController::kSquealSpeed;  ///< below it braking locks the fronts
    static constexpr float kNoThrottleSteerSpeed = CarController::kNoThrottleSteerSpeed;
    static constexpr float kLimiterPush = CarController::kLimiterPush;
    static constexpr float kReverseSwingSpeed = -20.f;
    static constexpr float kReverseLookAngle = 170.f;
    using Wheels = std::array<WheelColliderSource*, 4>;  ///< front-left, front-right, back-left, back-right

    /// The HUD's brake: the vehicle upright and a pedal against the motion, or a front wheel spinning at
    /// rest.
    static bool Braking(float pitch, float speed, bool acc, bool brake, float frontSpin) {
        const float p = eng::repeat(pitch, 360.f);
        const bool upright = p > 340.f || p < 30.f;
        return upright && ((speed > 0.f && brake) || (speed < 0.f && acc) ||
                           (speed == 0.f && std::fabs(frontSpin) > kBrakeSpinSpeed));
    }

    /// One step of the HUD's pedals on the wheels and the body: braking (torques on, the body pushed against
    /// the motion, the front wheels' motor off and locked below the squeal speed) or driving (the motor in
    /// the speed band, none above 50 km/h while steering, a coasting push, the limiter outside the band).
    /// Sets isBraking and returns it.
    template <class V>
    static bool Pedals(V& v, const Wheels& all) {
        eng::Body* rb = v.m_rigidbody.get();
        const eng::vec3 fwd = v.node()->fwd();
        auto pushFwd = [&](float f) {
            if (rb) rb->push(fwd * f);
        };
        auto front = [&](auto&& fn) {
            for (WheelColliderSource* w : {all[0], all[1]})
                if (w) fn(*w);
        };
        const float speed = v.currentSpeed;
        v.isBraking = Braking(v.node()->euler().x, speed, v.accBtnPressFlag, v.brakeBtnPressFlag,
                              all[0] ? all[0]->m_wheelAngularVelocity : 0.f);
        for (WheelColliderSource* w : all)
            if (w) w->m_wheelBrakeTorque = v.isBraking ? v.maxBrakeTorque : 0.f;
        if (v.isBraking) {
            pushFwd(speed > 0.f ? -v.brakeForce : v.brakeForce);
            front([](WheelColliderSource& w) { w.m_wheelMotorTorque = 0.f; });
            if (std::fabs(speed) < kSquealSpeed)
                front([](WheelColliderSource& w) { w.m_wheelAngularVelocity = 0.f; });
            return true;
        }
        float motor = 0.f;
        if (speed > -v.maxBackwardSpeed && speed < v.maxSpeed) {
            if (v.accBtnPressFlag)
                motor = speed > kNoThrottleSteerSpeed && v.directionFlag != 0 ? 0.f : v.maxTorque;
            else if (v.brakeBtnPressFlag)
                motor = -v.maxTorque;
            else if (speed > 0.f)
                pushFwd(-v.brakeForce);
        }
        front([motor](WheelColliderSource& w) { w.m_wheelMotorTorque = motor; });
        if (speed > v.maxSpeed)
            pushFwd(-kLimiterPush);
        else if (speed < -v.maxBackwardSpeed)
            pushFwd(kLimiterPush);
        return false;
    }

    /// The camera look's swing: accelerating eases it from its last angle back to straight ahead along
    /// camCurve; braking in reverse faster than 20 km/h eases it round to face backwards (170°).
    template <class V>
    static void LookSwing(V& v, bool accelerate, bool brake, float h) {
        eng::Node* look = v.camLookTra.get();
        if (accelerate && !v.lockCamFlag) {
            v.rotateTempTime -= h;
            v.brakeRotateTempTime = v.rotateTime;
            float a = eng::repeat(v.startAngle, 360.f);
            if (a > 180.f) a -= 360.f;
            v.camLookAngle = a * eng::clamp(v.camCurve.evaluate(v.rotateTempTime), 0.f, 1.f);
            if (look) look->setLocalEuler(eng::vec3(0.f, v.camLookAngle, 0.f));
            v.brakeStartAngle = v.camLookAngle;
        } else if (brake && !v.lockCamFlag && v.currentSpeed <= kReverseSwingSpeed) {
            v.brakeRotateTempTime -= h;
            v.rotateTempTime = v.rotateTime;
            v.camLookAngle = (v.brakeStartAngle - kReverseLookAngle) *
                                 eng::clamp(v.camCurve.evaluate(v.brakeRotateTempTime), 0.f, 1.f) +
                             kReverseLookAngle;
            if (look) look->setLocalEuler(eng::vec3(0.f, v.camLookAngle, 0.f));
            v.startAngle = v.camLookAngle;
        }
    }

    /// The steering of one step, -1..1: the HUD's arrows, or the tilt smoothed by floatQueue and shaped by
    /// gravityCurve. Sets directionFlag (and accelerationY for the tilt).
    template <class V>
    static float Steer(V& v, float h) {
        if (GlobalInf::carCtrlType == CARCTRLTYPE::BUTTON) {
            v.directionFlag = v.leftArrowPressFlag ? -1 : v.rightArrowPressFlag ? 1 : 0;
            return static_cast<float>(v.directionFlag);
        }
        float tilt = 0.f;
        if (auto* in = v.engine().template get<eng::Input>()) tilt = -in->acceleration().x;
        v.floatQueue.update(tilt, h);
        const float s = v.gravityCurve.evaluate(v.floatQueue.smoothValue);
        v.accelerationY = s;
        v.directionFlag = (s <= -0.1f || s >= 0.1f) ? 1 : 0;
        return s;
    }

    /// The driver takes the vehicle: the body collider's centre up at colliderY, the wheels on and still,
    /// the body free of drag and at rest with the given angular drag, its surface the default one.
    static void TakeBody(eng::Body* rb, eng::BoxShape* box, const Wheels& all, float colliderY,
                         float angularDrag);
    /// The driver leaves: the wheels off, the body at rest with drag 1, the collider's centre down at
    /// colliderY.
    static void ParkBody(eng::Body* rb, eng::BoxShape* box, const Wheels& all, float colliderY);
};

}  // namespace city
