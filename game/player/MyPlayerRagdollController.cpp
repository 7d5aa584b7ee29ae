/*
 * Moves the player through three states: animated, ragdolled and blendToAnim. onStart collects the
 * rig's bodies, shapes, joints and bones and freezes them; setRagdolled(true) frees them and
 * starts the lying timer in onFrame. When that timer ends, setRagdolled(false) stores the fallen
 * pose and starts a get-up clip, and onLateFrame blends from the stored pose to the clip. Only
 * when the blend is done does the state return to animated, and getUpDone follows near the clip's
 * end.
 */
#include "game/player/MyPlayerRagdollController.h"

#include <algorithm>

#include "engine/anim/ClipPlayer.h"
#include "engine/anim/Rig.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/math/Math.h"
#include "engine/physics/Body.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Shape.h"
#include "engine/physics/SwingJoint.h"
#include "game/foundation/GlobalInf.h"
#include "game/player/CamRotate.h"
#include "game/player/PlayerAnimationCtl.h"
#include "game/player/PlayerController.h"
#include "game/player/RagdollCheckPos.h"

namespace city {

ENG_REGISTER(MyPlayerRagdollController)

void MyPlayerRagdollController::reflect(eng::Reflect<MyPlayerRagdollController>& r) {
    r.field("upForward", &MyPlayerRagdollController::upForward)
        .field("upBackward", &MyPlayerRagdollController::upBackward)
        .field("ragdollToMecanimBlendTime", &MyPlayerRagdollController::ragdollToMecanimBlendTime)
        .field("mecanimToGetUpTransitionTime", &MyPlayerRagdollController::mecanimToGetUpTransitionTime)
        .field("anim", &MyPlayerRagdollController::anim)
        .field("leftFootTrans", &MyPlayerRagdollController::leftFootTrans)
        .field("rightFootTrans", &MyPlayerRagdollController::rightFootTrans)
        .field("headTrans", &MyPlayerRagdollController::headTrans)
        .field("hipsTrans", &MyPlayerRagdollController::hipsTrans);
}

float MyPlayerRagdollController::Now() const {
    return static_cast<float>(time().now());
}

eng::Node* MyPlayerRagdollController::Bone(const char* name) const {
    // A name without a rig path gives null, as does a missing clip player, so callers must check
    // the result.
    const std::string path = eng::rigPath(name);
    return anim && !path.empty() ? anim->node()->findPath(path) : nullptr;
}

void MyPlayerRagdollController::onStart() {
    GlobalInf::playerRagdollFlag = false;
    // The rig may be built by the animation at its creation; its clip player is then the one to drive.
    if (!anim)
        if (const PlayerAnimationCtl* a = node()->findBelow<PlayerAnimationCtl>(true)) anim = a->anima;
    // Last choice after the reflected reference and the one held by PlayerAnimationCtl.
    if (!anim) anim = node()->findBelow<eng::ClipPlayer>(true);
    if (!anim) return;
    for (auto [ref, bone] : {std::pair{&leftFootTrans, "FootL"},
                             {&rightFootTrans, "FootR"},
                             {&headTrans, "Head"},
                             {&hipsTrans, "Hips"}})
        if (!*ref) *ref = Bone(bone);
    rigidbodyList.clear();
    colliderList.clear();
    jointList.clear();
    anim->node()->visit([this](eng::Node* n) {
        if (eng::Body* b = n->find<eng::Body>()) {
            rigidbodyList.emplace_back(b);
            // The player's bones report their floor contacts.
            RagdollCheckPos* check = n->find<RagdollCheckPos>();
            if (!check) check = n->add<RagdollCheckPos>();
            check->myPlayerRagdollController = this;
        }
        if (eng::Shape* s = n->find<eng::Shape>()) colliderList.emplace_back(s);
        if (eng::SwingJoint* j = n->find<eng::SwingJoint>()) jointList.emplace_back(j);
    });
    // The character starts animated, so bodies and colliders must not act until the first fall.
    setKinematic(true);
    bodyParts.clear();
    // Only the first child's subtree is blended; the clip player's own node is left out.
    if (anim->node()->childCount() > 0)
        anim->node()->child(0)->visit([this](eng::Node* n) { bodyParts.push_back(BodyPart{n, {}, {}}); });
}

void MyPlayerRagdollController::setKinematic(bool newValue) {
    for (const eng::Ref<eng::Shape>& s : colliderList)
        if (s) s->setEnabled(!newValue);
    for (const eng::Ref<eng::Body>& b : rigidbodyList) {
        if (!b) continue;
        b->setKinematic(newValue);
        b->setGravity(!newValue);
        // A rig authored with its bodies off costs nothing until its first fall.
        if (!newValue) b->setEnabled(true);
    }
    if (!newValue)
        for (const eng::Ref<eng::SwingJoint>& j : jointList)
            if (j) j->setEnabled(true);
}

void MyPlayerRagdollController::setRagdolled(bool on) {
    if (on) {
        // A fall during the get-up blend is ignored, since the state is animated again only once
        // Blend has finished.
        if (state != RagdollState::animated) return;
        setKinematic(false);
        // Stops the clips so that they do not pose bones the physics now moves.
        if (anim) anim->stopAll();
        state = RagdollState::ragdolled;
        GlobalInf::playerRagdollFlag = true;
        ragdollStateFlag = true;
        ragdollStateTimeCount = 0.f;
        // Forgets contacts from before this fall, which would otherwise let the character get up
        // without having landed.
        floorFlag = false;
        return;
    }
    if (state != RagdollState::ragdolled) return;
    // Clears the character body's leftover motion so it does not drift while getting up.
    if (eng::Body* own = node()->find<eng::Body>()) {
        own->setVelocity(eng::vec3(0.f));
        own->setAngularVelocityRad(eng::vec3(0.f));
    }
    setKinematic(true);
    ragdollingEndTime = Now();
    if (anim) anim->setEnabled(true);
    state = RagdollState::blendToAnim;
    for (BodyPart& p : bodyParts) {
        if (!p.transform) continue;
        // World poses are stored before the get-up clip starts below, since Blend needs the fallen
        // pose after the clip has moved the bones.
        p.storedRotation = p.transform->rot();
        p.storedPosition = p.transform->pos();
    }
    const auto posOf = [](const eng::Ref<eng::Node>& n) { return n ? n->pos() : eng::vec3(0.f); };
    ragdolledFeetPosition = 0.5f * (posOf(leftFootTrans) + posOf(rightFootTrans));
    ragdolledHeadPosition = posOf(headTrans);
    ragdolledHipPosition = posOf(hipsTrans);
    startTime = Now();
    // With no hips bone the test fails and upBackward is chosen.
    targetAnima = hipsTrans && hipsTrans->up().y > 0.f ? upForward : upBackward;
    if (anim) anim->play(targetAnima);
    ragdollStateFlag = false;
    blendDoneFlag = false;
}

void MyPlayerRagdollController::onFrame() {
    if (ragdollStateFlag) {
        ragdollStateTimeCount += time().dt();
        // With a floor contact the character gets up just after 3 s, or at once if the contact
        // comes at 5 s; with none it waits until just after 7 s.
        if ((ragdollStateTimeCount > kFloorLieTime && floorFlag) || ragdollStateTimeCount > kMaxLieTime)
            setRagdolled(false);
    }
    if (blendDoneFlag) {
        const float len = anim ? anim->length(targetAnima) : 0.f;
        // Time runs from the clip's start, not from the blend's end: a 2 s clip raises the event
        // after 1.9 s. A length of 0 raises it on the first check.
        if (Now() - startTime > len - kGetUpLead) {
            blendDoneFlag = false;
            getUpDone.raise();
        }
    }
}

void MyPlayerRagdollController::onLateFrame() {
    // Runs in the late pass because the blend reads the pose the clip has given the bones and then
    // overwrites it.
    if (state == RagdollState::blendToAnim) Blend();
}

void MyPlayerRagdollController::Blend() {
    eng::Node* root = node();
    const float now = Now();
    const eng::Node* hips = hipsTrans.get();
    // Re-rooting is limited to this short window, 0.05 s by default, during which the blend below
    // is still 1 and the bones show the fallen pose.
    if (now <= ragdollingEndTime + mecanimToGetUpTransitionTime && hips) {
        // Stand the animated character where the ragdoll lies: under the fallen hips, on the highest thing
        // below that is not the character itself, and facing from its feet toward its head.
        const eng::vec3 newRoot = root->pos() + (ragdolledHipPosition - hips->pos());
        // Starting at 0 means the root is never placed below y = 0, even when the ray finds
        // nothing.
        float height = 0.f;
        if (eng::PhysicsWorld* w = eng::physics(engine()))
            for (const eng::RayHit& h : w->castRayAll(newRoot, eng::vec3(0.f, -1.f, 0.f))) {
                const eng::Node* n = h.node.get();
                // The character's own shapes would otherwise count as ground and lift it.
                if (!n || n == root || n->isUnder(root)) continue;
                height = std::max(height, h.point.y);
            }
        root->setPos(eng::vec3(newRoot.x, height, newRoot.z));
        const auto flat = [](eng::vec3 v) {
            v.y = 0.f;
            return eng::safeNormal(v);
        };
        const eng::vec3 feet = 0.5f * ((leftFootTrans ? leftFootTrans->pos() : eng::vec3(0.f)) +
                                       (rightFootTrans ? rightFootTrans->pos() : eng::vec3(0.f)));
        const eng::vec3 ragdolledDir = flat(ragdolledHeadPosition - ragdolledFeetPosition);
        const eng::vec3 animatedDir = flat((headTrans ? headTrans->pos() : eng::vec3(0.f)) - feet);
        // A direction with no horizontal part gives no heading, so the root then keeps its
        // rotation.
        if (eng::sqrLength(ragdolledDir) > 0.f && eng::sqrLength(animatedDir) > 0.f)
            root->setRot(root->rot() * eng::fromTo(animatedDir, ragdolledDir));
    }
    // Share of the fallen pose, clamped to 0..1. With the defaults, 0.3 s after the ragdoll's end
    // it is 1 - 0.25 / 0.5 = 0.5, and it reaches 0 at 0.55 s.
    const float blend = eng::clamp01(1.f - (now - ragdollingEndTime - mecanimToGetUpTransitionTime) /
                                               ragdollToMecanimBlendTime);
    for (const BodyPart& p : bodyParts) {
        eng::Node* t = p.transform.get();
        if (!t || t == root) continue;
        // Only the hips take a stored position; the other bones take rotations alone, which keeps
        // their offsets from their parents.
        if (t == hips) t->setPos(eng::lerp(t->pos(), p.storedPosition, blend));
        t->setRot(eng::slerp(t->rot(), p.storedRotation, blend));
    }
    // The exact comparison works because clamp01 returns 0 itself once the time is over.
    if (blend == 0.f) {
        state = RagdollState::animated;
        blendDoneFlag = true;
        if (const PlayerController* pc = PlayerController::instance.get())
            if (eng::Node* pivot = pc->cam.get())
                if (CamRotate* c = pivot->find<CamRotate>()) c->OnChangeTarget(false);
        // Set since the fall began, so other code sees the player as a ragdoll through the whole
        // blend too.
        GlobalInf::playerRagdollFlag = false;
    }
}

}  // namespace city
