/*
 * Supplies the arithmetic behind the toolkit's plain types: pivot fractions, texture ids, guarded
 * float to int conversion and rectangle overlap.
 */
#include "engine/ui/UiTypes.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace eng {

vec2 pivotFraction(Pivot p) {
    switch (p) {
        case Pivot::TopLeft:
            return {0.f, 1.f};
        case Pivot::Top:
            return {0.5f, 1.f};
        case Pivot::TopRight:
            return {1.f, 1.f};
        case Pivot::Left:
            return {0.f, 0.5f};
        case Pivot::Centre:
            return {0.5f, 0.5f};
        case Pivot::Right:
            return {1.f, 0.5f};
        case Pivot::BottomLeft:
            return {0.f, 0.f};
        case Pivot::Bottom:
            return {0.5f, 0.f};
        case Pivot::BottomRight:
            return {1.f, 0.f};
    }
    // Reached only if p holds a value outside the enum.
    return {0.5f, 0.5f};
}

uint64_t nextTextureUid() {
    // The atomic counter keeps ids distinct when textures are created on several threads.
    static std::atomic<uint64_t> next{1};
    return next++;
}

namespace {
// Stays below the int maximum of about 2.147e9, because casting a float outside int's range is
// undefined.
constexpr float kIntLimit = 1e9f;
}

int floorToInt(float v) {
    if (!std::isfinite(v)) return 0;
    // -0.5 gives -1 here, while truncToInt gives 0.
    return static_cast<int>(std::floor(std::clamp(v, -kIntLimit, kIntLimit)));
}

int truncToInt(float v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::clamp(v, -kIntLimit, kIntLimit));
}

UiRect UiRect::intersect(const UiRect& o) const {
    // Disjoint spans cross over: 0..1 and 2..3 give 2..1, which empty() reports.
    return UiRect{{std::max(min.x, o.min.x), std::max(min.y, o.min.y)},
                  {std::min(max.x, o.max.x), std::min(max.y, o.max.y)}};
}

}  // namespace eng
