#pragma once
// A directional gun clip of the early aiming trials: only its fields.
#include <string>

#include "engine/core/Fields.h"
#include "engine/math/Types.h"

namespace city {

struct GunMoveAnimation {
    std::string clip;
    eng::vec3 velocity{0.f};
    float weight = 0.f;
    bool currentBest = false;
    float speed = 0.f;
    float angle = 0.f;

    static void reflect(eng::Reflect<GunMoveAnimation>& r) {
        r.field("clip", &GunMoveAnimation::clip)
            .field("velocity", &GunMoveAnimation::velocity)
            .field("weight", &GunMoveAnimation::weight)
            .field("currentBest", &GunMoveAnimation::currentBest)
            .field("speed", &GunMoveAnimation::speed)
            .field("angle", &GunMoveAnimation::angle);
    }
};

}  // namespace city
