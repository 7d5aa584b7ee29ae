/*
 * Rerolls the node's uniform scale and z angle on each frame, keeping x and y at the values in
 * angle.
 */
#include "game/player/MuzzleFlash.h"

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/core/Rnd.h"
#include "engine/core/Time.h"

namespace city {

ENG_REGISTER(MuzzleFlash)

void MuzzleFlash::reflect(eng::Reflect<MuzzleFlash>& r) {
    r.field("angle", &MuzzleFlash::angle);
}

void MuzzleFlash::onFrame() {
    // A paused game holds the last size and roll instead of flickering.
    if (time().scale() == 0.f) return;
    const float s = eng::rnd().rangeFloat(0.5f, 1.5f);
    node()->setLocalScale(eng::vec3(s));
    node()->setLocalEuler(eng::vec3(angle.x, angle.y, eng::rnd().rangeFloat(0.f, 90.f)));
}

}  // namespace city
