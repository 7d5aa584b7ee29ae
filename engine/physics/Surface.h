#pragma once
// Friction and bounciness of a collider, shared by reference between shapes. A pair combines both sides by
// the average, unless either side asks for the smaller of the two (a slick collider that must slide on any
// ground); a shape with no surface (or whose surface was dropped) uses the defaults.
#include <string>

#include "engine/scene/Asset.h"

namespace eng {

class Surface : public Asset {
  public:
    static constexpr const char* kAssetKey = "asset";
    static constexpr float kDefaultFriction = 0.6f;
    static constexpr float kDefaultBounce = 0.f;

    explicit Surface(std::string path = {}, float friction = kDefaultFriction, float bounce = kDefaultBounce,
                     bool takeMinimum = false)
        : Asset(std::move(path)), friction(friction), bounce(bounce), takeMinimum(takeMinimum) {}

    float friction;    ///< Coulomb coefficient, 0 and up
    float bounce;      ///< restitution, 0..1
    bool takeMinimum;  ///< a pair with this side takes the smaller friction and bounce, not the average
};

}  // namespace eng
