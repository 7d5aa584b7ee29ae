/*
 * Moves a node under a new parent without a visible jump: StartChange records the local pose left
 * after the attach, and onFrame blends that pose to the parent's origin.
 */
#include "game/player/CamChangeRoot.h"

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/math/Math.h"

namespace city {

ENG_REGISTER(CamChangeRoot)

void CamChangeRoot::reflect(eng::Reflect<CamChangeRoot>& r) {
    r.field("targetRoot", &CamChangeRoot::targetRoot).field("preRoot", &CamChangeRoot::preRoot);
}

void CamChangeRoot::StartChange(eng::Node* tar, float t) {
    if (!tar || targetRoot.get() == tar) return;
    changeRate = t > 0.f ? 1.f / t : 1e6f;  // no glide time: there on the next frame
    preRoot = targetRoot;
    targetRoot = tar;
    eng::Node* self = node();
    self->attach(tar);
    // Must follow the attach: these values are relative to the new parent, which the glide needs.
    startPos = self->localPos();
    startRot = self->localRot();
    count = 0.f;
    startFlag = true;
}

void CamChangeRoot::onFrame() {
    if (!startFlag) return;
    count += time().dt() * changeRate;
    const float k = eng::clamp01(count);
    node()->setLocalPose(eng::lerp(startPos, eng::vec3(0.f), k),
                         eng::slerp(startRot, eng::quat(1.f, 0.f, 0.f, 0.f), k));
    // By now k is clamped to 1, so the pose has landed exactly.
    if (count > 1.f) startFlag = false;
}

}  // namespace city
