/*
 * Boxes a transformed box without visiting its eight corners: absolute matrix entries sum each
 * axis's greatest reach.
 */
#include "engine/math/Bounds.h"

#include <cmath>

namespace eng {

Bounds Bounds::transformed(const mat4& m) const {
    vec3 c = vec3(m * vec4(centre(), 1.f));
    vec3 e = extents();
    vec3 r(0.f);
    for (int i = 0; i < 3; ++i)
        r[i] = std::abs(m[0][i]) * e.x + std::abs(m[1][i]) * e.y + std::abs(m[2][i]) * e.z;
    return {c - r, c + r};
}

}  // namespace eng
