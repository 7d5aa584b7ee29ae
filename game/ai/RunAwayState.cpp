/*
 * Flees by writing the node's position directly each frame along the given direction, while the
 * heading eases toward the same way.
 */
#include "game/ai/RunAwayState.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/math/Math.h"
#include "game/ai/AIController.h"

namespace city {

void RunAwayState::MyEnter() {
    STATEInstance::MyEnter();
    stateName = AISTATE::RUNAWAY;
    CrossFade(ReadyClip());
}

void RunAwayState::MyUpdate() {
    STATEInstance::MyUpdate();
    if (!ai) return;
    eng::Node* n = ai->node();
    const float dt = Dt();
    n->setPos(n->pos() + direction * speed * dt);
    // Only the horizontal part steers the heading, so a climb or drop does not tilt the body; the
    // length test skips a purely vertical direction.
    const eng::vec3 flat = eng::safeNormal(eng::vec3(direction.x, 0.f, direction.z));
    if (eng::sqrLength(flat) > 0.f) TurnToward(n, flat, std::clamp(5.f * dt, 0.f, 1.f));
}

}  // namespace city
