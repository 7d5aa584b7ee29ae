/*
 * Stateless vector, screen and map arithmetic, plus the log call behind the stack template. The
 * three Inverse functions share one projection helper, which drops the sign, so a target behind
 * reads the same as one ahead.
 */
#include "game/foundation/ToolFunction.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "game/foundation/GlobalDefine.h"

namespace city {
namespace {

// Length of the projection of v on axis: |v . a| / |a|, 0 for a zero axis.
float projectionLength(eng::vec3 v, eng::vec3 a) {
    const float s = a.x * a.x + a.y * a.y + a.z * a.z;
    // A squared length under the smallest normal float counts as zero, which keeps the division
    // below from giving infinity or NaN.
    if (s < std::numeric_limits<float>::min()) return 0.f;
    const float d = v.x * a.x + v.y * a.y + v.z * a.z;
    // The axis need not be unit length: v (3,4,0) on a (2,0,0) gives d 6, s 4, p (3,0,0) and
    // length 3.
    const eng::vec3 p = a * (d / s);
    return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
}

}  // namespace

float ToolFunction::SqrDistance(eng::vec3 s, eng::vec3 d) {
    const eng::vec3 v = s - d;
    return v.x * v.x + v.y * v.y + v.z * v.z;
}

bool ToolFunction::isForward(eng::vec3 a, eng::vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z > 0.f;
}

eng::vec2 ToolFunction::InverseXZ(eng::vec3 src, eng::vec3 target, eng::vec3 fwd, eng::vec3 right) {
    const eng::vec3 v = target - src;
    return {projectionLength(v, right), projectionLength(v, fwd)};
}

float ToolFunction::InverseZ(eng::vec3 src, eng::vec3 target, eng::vec3 fwd) {
    return projectionLength(target - src, fwd);
}

float ToolFunction::InverseX(eng::vec3 src, eng::vec3 target, eng::vec3 right) {
    return projectionLength(target - src, right);
}

eng::vec3 ToolFunction::VexuFitScreenPos(eng::vec3 p) {
    return {p.x * GlobalDefine::screenRatioWidth / 800.f, p.y, 0.f};
}

eng::vec2 ToolFunction::ChangeToMapPos(eng::vec3 p, float startX, float startY) {
    // A point at the origin (startX, startY) lands on (1040, 20); five world units make one map
    // unit.
    return {(p.x - startX + 200.f) / 5.f + 1000.f, (p.z - startY + 100.f) / 5.f};
}

eng::vec3 ToolFunction::ChangeSecondToTime(int second) {
    // 3725 seconds give (1, 2, 5).
    return {static_cast<float>(second / 3600), static_cast<float>((second % 3600) / 60),
            static_cast<float>(second % 60)};
}

void logStackOutOfRange(int num) {
    eng::Log::debug("MyStack.GetAt: no element " + std::to_string(num));
}

}  // namespace city
