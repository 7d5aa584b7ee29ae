#include "game/player/HealthKitParticleObj.h"

#include "engine/core/Fields.h"

namespace city {

ENG_REGISTER(HealthKitParticleObj)

void HealthKitParticleObj::reflect(eng::Reflect<HealthKitParticleObj>& r) {
    r.field("parSys", &HealthKitParticleObj::parSys);
}

void HealthKitParticleObj::Play() {
    // placeholder: follows target and plays the particle system.
}

}  // namespace city
