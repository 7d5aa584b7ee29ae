#pragma once
// Friction and bounciness of a collider, shared by reference between shapes. A pair combines both sides by
// the average; a shape with no surface (or whose surface was dropped) uses the defaults.
#include <string>

#include "engine/scene/Asset.h"

namespace eng {

class Surface : public Asset {
  public:
    static constexpr const char* kAssetKey = "asset";
    static constexpr float kDefaultFriction = 0.6f;
    static constexpr float kDefaultBounce = 0.f;

    explicit Surface(std::string path = {}, float friction = kDefaultFriction, float bounce = kDefaultBounce)
        : Asset(std::move(path)), friction(friction), bounce(bounce) {}

    float friction;  ///< Coulomb coefficient, 0 and up
    float bounce;    ///< restitution, 0..1
};

}  // namespace eng
