/*
 * Collects the emitters below its node once, then switches them together whenever the requested
 * state differs from the current one.
 */
#include "game/player/GunParticles.h"

#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/render/Emitter.h"

namespace city {

ENG_REGISTER(GunParticles)

void GunParticles::reflect(eng::Reflect<GunParticles>& r) {
    r.field("curState", &GunParticles::curState);
}

void GunParticles::onEnabled() {
    // Enabling again must not collect a second time, or each emitter would be listed twice.
    if (collected_) return;
    collected_ = true;
    for (eng::Emitter* e : node()->findAllBelow<eng::Emitter>(true)) bulletEmitter.emplace_back(e);
}

void GunParticles::ChangeState(bool newState) {
    if (newState == curState) return;
    curState = newState;
    for (const eng::Ref<eng::Emitter>& e : bulletEmitter) {
        if (!e) continue;
        if (newState)
            e->play();
        else
            e->stop();
    }
}

}  // namespace city
