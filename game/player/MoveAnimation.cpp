/*
 * Turns a velocity into a heading in degrees; Init zeroes y first, so (1, 5, 1) becomes (1, 0, 1)
 * at 45.
 */
#include "game/player/MoveAnimation.h"

#include <cmath>

namespace city {

void MoveAnimation::Init() {
    velocity.y = 0.f;
    angle = HorizontalAngle(velocity);
}

float MoveAnimation::HorizontalAngle(eng::vec3 direction) {
    return std::atan2(direction.x, direction.z) * 57.29578f;
}

float MoveAnimation::YAngle(eng::vec3 direction) {
    return std::atan2(direction.y, direction.z) * 57.29578f;
}

}  // namespace city
