/*
 * Advances the emitter each frame by the real time since the last one; onStart sets lastTime
 * first, so time before the start is not counted.
 */
#include "game/foundation/NoTimeScaleParticle.h"

#include "engine/core/Engine.h"
#include "engine/core/Node.h"

namespace city {

void NoTimeScaleParticle::onCreate() {
    particle = node()->find<eng::Emitter>();
}
void NoTimeScaleParticle::onStart() {
    lastTime = time().realNow();
}

void NoTimeScaleParticle::onFrame() {
    const double now = time().realNow();
    if (particle) particle->advance(static_cast<float>(now - lastTime), false, false);
    lastTime = now;
}

ENG_REGISTER(NoTimeScaleParticle)

}  // namespace city
