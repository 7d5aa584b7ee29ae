/*
 * Steers a camera pivot in two stages per frame: RotateStep chooses the heading and camera height,
 * then MovePivot places the pivot on whatever tempTarget names. Touch events only store the press,
 * the drag and its delta for the next RotateStep. In a car the heading is kept on the followed
 * point, because MovePivot copies that point's whole pose; on foot it is kept on the pivot itself.
 * The OnChange methods swap tempTarget, with or without a half-second glide.
 */
#include "game/player/CamRotate.h"

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "engine/physics/Body.h"
#include "engine/ui/TapListener.h"
#include "game/ai/AIController.h"
#include "game/foundation/GlobalInf.h"
#include "game/player/PlayerAnimationCtl.h"
#include "game/player/PlayerController.h"
#include "game/player/RotateCamBtn.h"
#include "game/player/SmoothFollow.h"
#include "game/player/VechicleController.h"

namespace city {

ENG_REGISTER(CamRotate)

namespace {
// The frame time times n, as a fraction.
float k(float dt, float n) {
    // The clamp keeps a long frame from overshooting: 0.02 s with n = 5 gives 0.1, while 0.5 s
    // gives 1 rather than 2.5.
    return eng::clamp01(dt * n);
}
}  // namespace

void CamRotate::reflect(eng::Reflect<CamRotate>& r) {
    r.field("rotateArea", &CamRotate::rotateArea)
        .field("cam", &CamRotate::cam)
        .field("target", &CamRotate::target)
        .field("player", &CamRotate::player)
        .field("rotateAreaBtn", &CamRotate::rotateAreaBtn);
}

void CamRotate::onCreate() {
    if (SmoothFollow* c = cam.get()) height = c->height;
    if (PlayerController* p = player.get()) tempTarget = p->node();
    if (eng::TapListener* area = rotateAreaBtn.get()) {
        area->onPress.add(this, &CamRotate::OnPressArea);
        area->onDrag.add(this, &CamRotate::OnDragCam);
    }
    screenScale = eng::vec2(800.f / static_cast<float>(engine().screenW()),
                            480.f / static_cast<float>(engine().screenH()));
}

void CamRotate::OnPressArea(eng::Node*, bool press) {
    isPress = press;
    if (!press) dragDeta = eng::vec2(0.f);
}

void CamRotate::OnDragCam(eng::Node*, eng::vec2 delta) {
    // A drag overrides automatic aiming: the target is dropped so that RotateStep does not swing
    // back to it after release.
    dragDeta = delta;
    isDrag = true;
    PlayerController* p = player.get();
    if (!p) return;
    p->fireTarget = nullptr;
    if (p->curState == PLAYERSTATE::CAR) return;
    if (p->curState == PLAYERSTATE::FIGHT) {
        p->ChangeState(PLAYERSTATE::NORMAL);
    } else if (const PlayerAnimationCtl* a = p->animaCtl.get(); a && (a->isAimFlag || a->needToAimFlag)) {
        p->ChangeState(p->curState);  // re-entering the state drops the aim
    }
}

void CamRotate::Yaw(eng::Node* n, float deg) {
    const eng::vec3 e = n->euler();
    n->setEuler(eng::vec3(e.x, e.y + deg, e.z));
}

// A dead or ragdolled player no longer turns the pivot, but the pivot keeps following.
void CamRotate::onFrame() {
    const PlayerController* p = player.get();
    if (!(p && p->curState == PLAYERSTATE::DIE) && !GlobalInf::playerRagdollFlag) RotateStep();
    MovePivot();
}

void CamRotate::onLateFrame() {
    // A drag counts for one frame only; without this a finger held still would go on turning the
    // camera by the last delta.
    isDrag = false;
}

void CamRotate::RotateStep() {
    eng::Node* pivot = target.get();
    SmoothFollow* c = cam.get();
    PlayerController* p = player.get();
    if (!pivot || !c) return;
    const float dt = time().dt();
    if (inTheCarFlag) {
        if (isDrag) {
            // Dragging by +50 at 0.02 s lowers the camera by 0.1 * 50 * 0.1 = 0.5, held between 1
            // and 5.
            height = eng::clamp(c->tempHeight - 0.1f * dragDeta.y * k(dt, 5.f), 1.f, 5.f);
            c->tempHeight = height;
            if (eng::Node* point = tempTarget.get())
                point->setEuler(eng::vec3(0.f, point->euler().y + 2.f * dragDeta.x * k(dt, 10.f), 0.f));
        } else {
            c->tempHeight = SmoothFollow::kCarHeight;
        }
        VechicleController* car = p ? p->car.get() : nullptr;
        // Overrides the default height set just above, so a finger resting still keeps the dragged
        // height; on release the camera returns to kCarHeight.
        if (isPress) c->tempHeight = height;
        if (car) car->lockCamFlag = isPress;
        return;
    }
    if (isPress) {
        if (!isDrag) return;
        // Raising the camera also draws it in: with raduis 4 the height ends at 2, where the
        // distance is 4 - 0.5 * 2 = 3.
        height = eng::clamp(height - 0.1f * dragDeta.y * k(dt, 5.f), 0.f, c->raduis * 0.5f);
        c->tempHeight = height;
        c->distance = c->raduis - 0.5f * height;
        Yaw(pivot, 2.f * dragDeta.x * k(dt, 5.f));
        return;
    }
    if (!p) return;
    if (!p->fireTarget) {
        // Swing to look along the player's path, leading its sideways motion. Seen from the pivot itself the
        // direction would be the sideways lead alone, so a rig on the pivot measures from the camera.
        const eng::Node* eyeNode = (node() == pivot && c->node()) ? c->node() : node();
        const eng::vec3 eye = eyeNode->pos();
        camPosXZ = eng::vec3(eye.x, 0.f, eye.z);
        // Sideways speed in the pivot's own axes; moving right at 4 units per second shifts the
        // look point 1 unit to the right.
        float side = 0.f;
        if (const eng::Body* b = p->node()->find<eng::Body>()) side = pivot->dirToLocal(b->velocity()).x;
        const eng::vec3 lead = pivot->pos() + pivot->right() * (0.25f * side);
        camTargetPosXZ = eng::vec3(lead.x, 0.f, lead.z);
        const eng::vec3 dir = eng::safeNormal(camTargetPosXZ - camPosXZ);
        // With the eye straight above or below the look point there is no flat direction, so the
        // heading stays. The second length test covers a blend of opposite directions that cancels
        // out.
        if (eng::sqrLength(dir) > 0.f) {
            const eng::vec3 f = eng::lerp(pivot->fwd(), dir, k(dt, 5.f));
            if (eng::sqrLength(f) > 1e-10f) pivot->setFwd(f);
        }
        return;
    }
    const PlayerAnimationCtl* a = p->animaCtl.get();
    if (!a) return;
    const float angle = eng::signedAngle(pivot->fwd(), a->hitDir, eng::vec3(0.f, 1.f, 0.f));
    // Only the part beyond the dead zone is turned: 30 degrees leaves 10, and -15 leaves 0. The
    // camera therefore settles at the edge of the zone and not on the target.
    targetAngle = angle > kAimDeadZone    ? angle - kAimDeadZone
                  : angle < -kAimDeadZone ? angle + kAimDeadZone
                                          : 0.f;
    Yaw(pivot, targetAngle * k(dt, 15.f));
}

void CamRotate::MovePivot() {
    eng::Node* pivot = target.get();
    const eng::Node* follow = tempTarget.get();
    if (!pivot || !follow) return;
    const eng::vec3 goal = inTheCarFlag ? follow->pos() : follow->pos() + eng::vec3(0.f, kPivotHeight, 0.f);
    // The ragdoll goes before any glide: the pivot covers half the remaining distance each frame,
    // without the height offset, and keeps its rotation.
    if (GlobalInf::playerRagdollFlag) {
        pivot->setPos(eng::lerp(pivot->pos(), follow->pos(), 0.5f));
    } else if (!onChangeFlag) {
        if (inTheCarFlag)
            pivot->setPose(follow->pos(), follow->rot());
        else
            pivot->setPos(goal);
    } else {
        // Doubling the frame time makes the glide last half a second. The goal is read anew each
        // frame, so a moving target is still met at the end.
        lerpPercent += 2.f * time().dt();
        const float f = eng::clamp01(lerpPercent);
        pivot->setPose(eng::lerp(startLerpPos, goal, f), eng::slerp(startLerpQua, follow->rot(), f));
        if (lerpPercent >= 1.f) {
            onChangeFlag = false;
            lerpPercent = 0.f;
            // Later drags on foot start from height, so it takes over the camera's present value
            // to avoid a jump.
            if (const SmoothFollow* c = cam.get()) height = c->tempHeight;
        }
    }
}

void CamRotate::StartSwitch(bool isCarFlag) {
    inTheCarFlag = isCarFlag;
    PlayerController* p = player.get();
    eng::Node* point = (isCarFlag && p && p->car) ? p->car->camLookTra.get() : nullptr;
    if (point) {
        // The look point takes the pivot's rotation before it is followed, so entering a car does
        // not swing the view.
        if (const eng::Node* pivot = target.get()) point->setRot(pivot->rot());
        tempTarget = point;
    } else if (p) {
        tempTarget = p->node();
    }
    if (SmoothFollow* c = cam.get()) c->OnChangeTarget(isCarFlag);
}

// The glide starts from the pivot's present pose, so a switch made in the middle of another glide
// continues from where the pivot is.
void CamRotate::OnChangeTarget(bool isCarFlag) {
    StartSwitch(isCarFlag);
    onChangeFlag = true;
    lerpPercent = 0.f;
    if (const eng::Node* pivot = target.get()) {
        startLerpPos = pivot->pos();
        startLerpQua = pivot->rot();
    }
}

void CamRotate::OnChangeTartgetRightNow(bool isCarFlag) {
    StartSwitch(isCarFlag);
    // Also cancels a glide in progress; MovePivot then snaps to the new target on its next run.
    onChangeFlag = false;
}

void CamRotate::OnChangePlayerRagdollTarget() {
    inTheCarFlag = false;
    const PlayerController* p = player.get();
    const PlayerAnimationCtl* a = p ? p->animaCtl.get() : nullptr;
    // The animation's own object carries the rig; its first child is the root bone.
    const eng::Node* model = a && a->anima ? a->anima->node() : a ? a->node() : nullptr;
    // With no model, or a model without children, the earlier target stays in place.
    if (model && model->childCount() > 0) tempTarget = model->child(0);
}

void CamRotate::KestuRotate() {
    auto* input = engine().get<eng::Input>();
    eng::Node* pivot = target.get();
    SmoothFollow* c = cam.get();
    if (!input || !pivot || !c || !input->mouseHeld(1)) return;
    const float dt = time().dt();
    // Turning the pivot in a car would be lost, as MovePivot overwrites its rotation with that of
    // the followed point.
    eng::Node* turned = inTheCarFlag ? tempTarget.get() : pivot;
    if (turned) Yaw(turned, input->axis("Mouse X") * 100.f * k(dt, 10.f));
    const float lo = inTheCarFlag ? 1.f : 0.f;
    const float hi = inTheCarFlag ? 5.f : c->raduis * 0.5f;
    height = eng::clamp(height + input->axis("Mouse Y") * (inTheCarFlag ? -1.f : -0.2f) * k(dt, 5.f), lo, hi);
    c->tempHeight = height;
    if (!inTheCarFlag) c->distance = c->raduis - 0.5f * height;
}

void CamRotate::AndroidRotate() {
    const RotateCamBtn* area = rotateArea.get();
    eng::Node* turned = inTheCarFlag ? tempTarget.get() : target.get();
    if (!area || !turned || !area->isTouchInPos) return;
    // Only yaw is handled here; height and distance are left alone.
    Yaw(turned, area->touch.delta.x * (inTheCarFlag ? 2.f : 5.f) * k(time().dt(), 10.f));
}

}  // namespace city
