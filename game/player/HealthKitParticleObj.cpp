/*
 * Starts the glow's emitter on request and moves its own node to the target each frame; without a
 * target the node stays where it is.
 */
#include "game/player/HealthKitParticleObj.h"

#include "engine/core/Fields.h"
#include "engine/render/Emitter.h"

namespace city {

ENG_REGISTER(HealthKitParticleObj)

void HealthKitParticleObj::reflect(eng::Reflect<HealthKitParticleObj>& r) {
    r.field("parSys", &HealthKitParticleObj::parSys);
}

void HealthKitParticleObj::Play() {
    eng::Node* fx = parSys.get();
    if (!fx) return;
    fx->setOwnActive(true);
    if (eng::Emitter* e = fx->find<eng::Emitter>()) e->play();
}

void HealthKitParticleObj::onFrame() {
    if (eng::Node* t = target.get()) {
        node()->setPos(t->pos());
        // Rotation is held at zero, so the target's turning is not copied.
        node()->setEuler(eng::vec3(0.f));
    }
}

}  // namespace city
