/*
 * Places this node behind and above the pivot each late frame, then turns it to face the pivot.
 * Distance and tempHeight are the shared state: onCreate and SetHeight set them directly, while
 * OnChangeTarget switches the height at once and lets onLateFrame ease the distance.
 */
#include "game/player/SmoothFollow.h"

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/math/Math.h"

namespace city {

ENG_REGISTER(SmoothFollow)

void SmoothFollow::reflect(eng::Reflect<SmoothFollow>& r) {
    r.field("target", &SmoothFollow::target)
        .field("distance", &SmoothFollow::distance)
        .field("height", &SmoothFollow::height)
        .field("heightDamping", &SmoothFollow::heightDamping)
        .field("rotationDamping", &SmoothFollow::rotationDamping);
}

void SmoothFollow::onCreate() {
    // With the defaults 3 and 1, raduis is 4 and the distance becomes 4 - 0.5 = 3.5.
    raduis = distance + height;
    tempHeight = height;
    distance = raduis - 0.5f * height;
}

void SmoothFollow::SetHeight(float h) {
    tempHeight = h;
    distance = raduis - 0.5f * h;
}

void SmoothFollow::OnChangeTarget(bool isCar) {
    onChangeFlag = true;
    tempHeight = isCar ? kCarHeight : kFootHeight;
    // Starting from the present distance keeps a change made halfway through another one free of a
    // jump.
    startDistance = distance;
    targetDistance = isCar ? kCarDistance : kFootDistance;
    onChangePercent = 0.f;
}

void SmoothFollow::onLateFrame() {
    const eng::Node* pivot = target.get();
    if (!pivot) return;
    const float dt = time().dt();
    if (onChangeFlag) {
        onChangePercent += dt;
        // The clamp stops a long last frame from overshooting targetDistance.
        distance = startDistance + (targetDistance - startDistance) * eng::clamp01(onChangePercent);
        if (onChangePercent >= 1.f) onChangeFlag = false;
    }
    const eng::vec3 p = pivot->pos();
    wantedRotationAngle = pivot->euler().y;
    // A pivot looking down lifts the camera so it keeps looking at the pivot over its shoulder.
    wantedHeight = p.y + tempHeight + eng::clamp(-pivot->fwd().y * distance, 0.f, 999.f);
    eng::Node* self = node();
    const eng::vec3 own = self->pos();
    // The fraction is clamped so a long frame lands on the wanted angle at most; at damping 3 and
    // dt 0.02 it closes 6% of the gap.
    currentRotationAngle =
        eng::lerpAngle(self->euler().y, wantedRotationAngle, eng::clamp01(rotationDamping * dt));
    currentHeight = eng::lerp(own.y, wantedHeight, eng::clamp01(heightDamping * dt));
    currentRotation = eng::angleAxis(currentRotationAngle, eng::vec3(0.f, 1.f, 0.f));
    eng::vec3 at = p - eng::rotate(currentRotation, eng::vec3(0.f, 0.f, 1.f)) * distance;
    at.y = currentHeight;
    self->setPos(at);
    // Faces the pivot only after the move, since the direction depends on the new position.
    self->face(p);
}

}  // namespace city
