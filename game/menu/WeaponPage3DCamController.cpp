/*
 * Reads the first touch and the mouse each frame and hands them to Step, which updates two angles
 * in degrees and has Apply turn them into the target's rotation. A drag also records its last
 * movement as a per-frame speed, which Coast keeps adding after the release. While locked, Step
 * skips the input and eases from lerpRotationX and lerpRotationY, which it only reads, for as long
 * as lerpPercent is below 1.
 */
#include "game/menu/WeaponPage3DCamController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Math.h"

namespace city {

void WeaponPage3DCamController::reflect(eng::Reflect<WeaponPage3DCamController>& r) {
    r.field("target", &WeaponPage3DCamController::target)
        .field("nextTarget", &WeaponPage3DCamController::nextTarget)
        .field("speedx", &WeaponPage3DCamController::speedx)
        .field("speedy", &WeaponPage3DCamController::speedy)
        .field("rotationX", &WeaponPage3DCamController::rotationX)
        .field("rotationY", &WeaponPage3DCamController::rotationY)
        .field("sensitivityX", &WeaponPage3DCamController::sensitivityX)
        .field("sensitivityY", &WeaponPage3DCamController::sensitivityY)
        .field("lockCamera", &WeaponPage3DCamController::lockCamera);
}

void WeaponPage3DCamController::Apply(bool clampPitch) {
    // The stored angle itself is clamped, so a drag past 10 leaves no overshoot to undo before the
    // pitch turns back.
    if (clampPitch) rotationY = std::clamp(rotationY, -10.f, 10.f);
    eng::Node* t = target.get();
    if (!t) return;
    const eng::quat yaw = glm::angleAxis(glm::radians(rotationX), eng::vec3(0.f, 1.f, 0.f));
    // The model's own left axis after the yaw.
    const eng::vec3 left = yaw * eng::vec3(-1.f, 0.f, 0.f);
    const eng::quat pitch = glm::angleAxis(glm::radians(rotationY), left);
    t->setRot(pitch * yaw);
}

void WeaponPage3DCamController::Coast() {
    rotationX += speedx;
    rotationY += speedy;
    // The speed is added before it shrinks: from 2 the model turns 2, then 1.9, and about 40 in
    // total.
    speedx -= speedx / 20.f;
    speedy -= speedy / 20.f;
}

void WeaponPage3DCamController::Step(float dt, bool touchMoved, eng::vec2 touchDelta, bool touchEnded,
                                     bool rightHeld, bool rightUp, eng::vec2 mouseAxis) {
    // fmod keeps the sign, so -370 becomes -10; the signed range tests below count on that.
    rotationX = std::fmod(rotationX, 360.f);
    if (lockCamera) {
        if (lerpPercent < 1.f) {
            const float p = std::clamp(lerpPercent, 0.f, 1.f);
            // Both targets are the same front, 360 apart. From 300 the model turns back 152.5 to
            // 147.5 instead of 512.5 to -212.5.
            const float tx = rotationX > 0.f ? 147.5f : -212.5f;
            rotationX = lerpRotationX + (tx - lerpRotationX) * p;
            rotationY = lerpRotationY + (0.f - lerpRotationY) * p;
            lerpPercent = std::min(1.f, lerpPercent + 1.5f * dt);
            Apply(false);
        }
        return;
    }
    if (touchMoved) {
        preRotationX = rotationX;
        preRotationY = rotationY;
        rotationX -= touchDelta.x * sensitivityX;
        rotationY -= touchDelta.y * sensitivityY;
        flag = false;
        speedx = rotationX - preRotationX;
        speedy = rotationY - preRotationY;
    }
    if (touchEnded) flag = true;
    if (rightHeld) {
        preRotationX = rotationX;
        preRotationY = rotationY;
        rotationX -= mouseAxis.x * sensitivityX;
        // Beyond a quarter turn the yawed left axis points the other way, so the sign flips to
        // keep the tilt following the mouse.
        const bool away =
            (rotationX > 90.f && rotationX < 270.f) || (rotationX > -270.f && rotationX < -90.f);
        rotationY += (away ? 1.f : -1.f) * mouseAxis.y * sensitivityY;
        flag = false;
        speedx = rotationX - preRotationX;
        speedy = rotationY - preRotationY;
    }
    if (rightUp) {
        flag = true;
        Coast();
    } else if (flag) {
        Coast();
    }
    Apply(true);
}

void WeaponPage3DCamController::onFrame() {
    auto* in = engine().get<eng::Input>();
    bool moved = false, ended = false;
    eng::vec2 delta{0.f};
    if (in && in->touchCount() > 0) {
        const eng::Touch& t = in->touch(0);
        moved = t.phase == eng::TouchPhase::Moved;
        ended = t.phase == eng::TouchPhase::Ended;
        delta = t.delta;
    }
    const bool held = in && in->mouseHeld(1);
    const bool up = in && in->mouseUp(1);
    const eng::vec2 axis = in ? eng::vec2(in->axis("Mouse X"), in->axis("Mouse Y")) : eng::vec2(0.f);
    Step(time().dt(), moved, delta, ended, held, up, axis);
}

ENG_REGISTER(WeaponPage3DCamController)

}  // namespace city
