/*
 * Toggles a drawn gun with pointer button 0 and fires through GunCtl while a touch is held. A
 * press flips flag and starts the draw clip; onFrame waits for that clip to finish, records the
 * resting bone rotations once, then calls Shot on each frame. Shot casts a ray from the view
 * through the first touch into hit. The aiming in onLateFrame depends on shotFlag, on that hit and
 * on the recorded rotations.
 */
#include "game/player/PlayerAnimaShot.h"

#include <cmath>

#include "engine/anim/ClipPlayer.h"
#include "engine/anim/ClipState.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/View.h"
#include "game/player/GunCtl.h"

namespace city {

ENG_REGISTER(PlayerAnimaShot)

void PlayerAnimaShot::reflect(eng::Reflect<PlayerAnimaShot>& r) {
    r.field("up", &PlayerAnimaShot::up)
        .field("down", &PlayerAnimaShot::down)
        .field("left", &PlayerAnimaShot::left)
        .field("right", &PlayerAnimaShot::right)
        .field("getGun", &PlayerAnimaShot::getGun)
        .field("upArm", &PlayerAnimaShot::upArm)
        .field("gunDriection", &PlayerAnimaShot::gunDriection)
        .field("layer", &PlayerAnimaShot::layer)
        .field("gun", &PlayerAnimaShot::gun)
        .field("head", &PlayerAnimaShot::head)
        .field("shoulder", &PlayerAnimaShot::shoulder)
        .field("upShoulder", &PlayerAnimaShot::upShoulder)
        .field("downShoulder", &PlayerAnimaShot::downShoulder)
        .field("lerpSpeed", &PlayerAnimaShot::lerpSpeed)
        .field("anima", &PlayerAnimaShot::anima);
}

void PlayerAnimaShot::onStart() {
    if (!anima) anima = node()->find<eng::ClipPlayer>();
}

void PlayerAnimaShot::onFrame() {
    eng::ClipPlayer* a = anima.get();
    const auto* input = engine().get<eng::Input>();
    if (a && input && input->mouseDown(0)) {
        if (flag) {
            a->fadeTo("idle0", eng::ClipPlayer::kDefaultFade, eng::FadeMode::All);
        } else if (eng::ClipState* s = a->state(getGun)) {
            s->setEnabled(true);
            // Rewinds the clip so that a finished earlier draw does not pass the normTime test
            // below at once.
            s->setNormTime(0.f);
            a->fadeTo("getHandGun");
            defaultFlag = true;
        }
        // Flips even when there is no clip state, but the check on drawn then still holds back the
        // shot.
        flag = !flag;
    }
    if (!flag) {
        shotFlag = false;
        return;
    }
    const eng::ClipState* drawn = a ? a->state(getGun) : nullptr;
    // Blocks firing until the draw clip has played to its end.
    if (!drawn || drawn->normTime() < 1.f) return;
    if (defaultFlag) {
        defaultFlag = false;
        // Rotations multiplied by this inverse are relative to the character, so they can later be
        // put on top of an aim rotation. They are taken once per draw, after the clip has ended.
        const eng::quat own = eng::inverse(node()->rot());
        if (upArm) defaultRotation = own * upArm->rot(), preHandQua = upArm->localRot();
        if (head) defaultHeadRotation = own * head->rot(), preQuaternion = head->rot();
        if (shoulder) preShoulderQua = shoulder->rot();
    }
    Shot();
}

void PlayerAnimaShot::Shot() {
    const auto* input = engine().get<eng::Input>();
    const eng::View* view = eng::View::primary();
    eng::PhysicsWorld* w = eng::physics(engine());
    // A mouse press alone fires nothing here, because the ray needs a touch.
    if (!input || !view || !w || input->touchCount() == 0) return;
    const eng::ViewRay ray = view->rayFromPixel(input->touch(0).pos);
    if (w->castRay(ray.origin, ray.dir, 1000.f, layer, false, &hit))
        if (GunCtl* g = gun.get()) g->Shot(hit);
}

void PlayerAnimaShot::onLateFrame() {
    if (!shotFlag || !upArm || !head || !gunDriection) return;
    const float k = time().dt() * lerpSpeed;
    // Puts back the last smoothed rotations first, so each slerp goes on from its own result
    // rather than from the clip's pose.
    head->setRot(preQuaternion);
    upArm->setLocalRot(preHandQua);
    if (shoulder) shoulder->setRot(preShoulderQua);
    hitDir = hit.point - gunDriection->pos();
    angle = eng::lookRotation(hitDir);
    upArm->setRot(eng::slerp(upArm->rot(), angle * defaultRotation, k));
    head->setRot(eng::slerp(head->rot(), angle * defaultHeadRotation, k));
    const float len = eng::length(hitDir);
    // The clamp keeps rounding from pushing the ratio outside the range of asin, and a zero length
    // counts as level.
    yAngle = len > 0.f ? std::asin(eng::clamp(hitDir.y / len, -1.f, 1.f)) : 0.f;
    // Maps a pitch of -30 to 30 degrees onto 0 to 1, from downShoulder to upShoulder: level gives
    // 0.5 and 15 degrees gives 45 / 60 = 0.75.
    p = eng::clamp01((yAngle * 57.29578f + 30.f) / 60.f);
    if (shoulder && upShoulder && downShoulder)
        shoulder->setLocalRot(eng::slerp(shoulder->localRot(),
                                         eng::slerp(downShoulder->localRot(), upShoulder->localRot(), p), k));
    preQuaternion = head->rot();
    preHandQua = upArm->localRot();
    if (shoulder) preShoulderQua = shoulder->rot();
}

void PlayerAnimaShot::GetUpShoulderRotation(const std::string& clip, eng::Node* bone) {
    eng::ClipPlayer* a = anima.get();
    eng::ClipState* s = a ? a->state(clip) : nullptr;
    if (!s || !bone || !shoulder) return;
    const float was = s->time();
    // Moves to the clip's middle, 0.6 s of a 1.2 s clip, samples the shoulder there and then
    // restores the old time.
    s->setTime(s->length() * 0.5f);
    a->sample();
    bone->setLocalRot(shoulder->localRot());
    s->setTime(was);
}

eng::quat PlayerAnimaShot::LerpToTarget(eng::quat source, eng::quat target, bool isShoulder) const {
    // Shoulders turn at half the rate: at speed 5 and a 0.02 s frame the share is 0.05 instead of
    // 0.1.
    const float k = time().dt() * lerpSpeed * (isShoulder ? 0.5f : 1.f);
    return eng::slerp(source, target, k);
}

}  // namespace city
