#pragma once
// One directional move clip of the aimed locomotion: its travel velocity in the character's frame and the
// heading of that velocity.
#include <string>

#include "engine/core/Fields.h"
#include "engine/math/Types.h"

namespace city {

struct MoveAnimation {
    std::string clip;         ///< the clip's name in the model's clip player
    eng::vec3 velocity{0.f};  ///< travel direction and speed in the character's local frame
    float angle = 0.f;        ///< heading of velocity, degrees

    /// Flattens velocity and works out its heading.
    void Init();
    /// atan2(x, z) in degrees: 0 along +z, positive toward +x.
    static float HorizontalAngle(eng::vec3 direction);
    /// atan2(y, z) in degrees.
    static float YAngle(eng::vec3 direction);

    static void reflect(eng::Reflect<MoveAnimation>& r) {
        r.field("clip", &MoveAnimation::clip).field("velocity", &MoveAnimation::velocity);
    }
};

}  // namespace city
