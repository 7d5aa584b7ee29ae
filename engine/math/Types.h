#pragma once
// Game-facing maths types: 32-bit GLM vectors, quaternions and matrices.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

using vec2 = glm::vec2;
using vec3 = glm::vec3;
using vec4 = glm::vec4;
using quat = glm::quat;
using mat3 = glm::mat3;
using mat4 = glm::mat4;
using ivec2 = glm::ivec2;

/// RGBA colour with components in 0..1.
using Colour = glm::vec4;

inline constexpr vec3 kUp{0.f, 1.f, 0.f};
inline constexpr vec3 kRight{1.f, 0.f, 0.f};
inline constexpr vec3 kForward{0.f, 0.f, 1.f};

/// Identity rotation (GLM's quat constructor takes w first).
inline quat identityRot() { return quat(1.f, 0.f, 0.f, 0.f); }

}  // namespace eng
