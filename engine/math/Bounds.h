#pragma once
// The one axis-aligned box type: meshes, drawables and physics shapes all report their extent in it.
#include "engine/math/Types.h"

namespace eng {

struct Bounds {
    vec3 min{0.f}, max{0.f};
    vec3 centre() const { return (min + max) * 0.5f; }
    vec3 size() const { return max - min; }
    vec3 extents() const { return (max - min) * 0.5f; }
    /// The box around this one transformed by m.
    Bounds transformed(const mat4& m) const;
    void grow(vec3 p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
};

}  // namespace eng
