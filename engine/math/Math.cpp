#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Every rotation here is built from plain unit quaternions, (cos h, axis * sin h). That algebra is the same
// in either handedness; only the picture changes. With x right, y up and z forward, a positive angle about +y
// takes +z to +x (clockwise from above), a positive angle about +x takes +z to -y (forward tips down), and a
// positive angle about +z takes +x to +y. Those are exactly the game's yaw, pitch and roll, so no sign is
// flipped anywhere. GLM's lookAt / perspective helpers (which pick a handedness) are not used here.

namespace eng {

namespace {

/// The angle between two unit 4-vectors (or 3-vectors), accurate near 0 and near pi where acos(dot) is not.
float unitAngleRad(float diffLen, float sumLen) {
    return 2.f * std::atan2(diffLen, sumLen);
}

/// A unit vector perpendicular to the unit vector a: +x made perpendicular to a, or +y when a lies along x.
/// Gives the 180-degree axis for opposite vectors (exactly x, or y, when a is perpendicular to it).
vec3 perpendicularAxis(vec3 a) {
    const vec3 ref = std::abs(a.x) < 0.9f ? kRight : kUp;
    return glm::normalize(ref - a * glm::dot(a, ref));
}

quat fromRaw(float w, vec3 v) {
    return quat(w, v.x, v.y, v.z);
}

}  // namespace

// --- scalars --------------------------------------------------------------------------------

float clamp(float v, float lo, float hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

float clamp01(float v) {
    return clamp(v, 0.f, 1.f);
}

int clampInt(int v, int lo, int hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}

float lerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}

float inverseLerp(float a, float b, float v) {
    return a != b ? clamp01((v - a) / (b - a)) : 0.f;
}

float moveTowards(float cur, float target, float maxDelta) {
    if (std::abs(target - cur) <= maxDelta) return target;
    return cur + sign(target - cur) * maxDelta;
}

float repeat(float t, float len) {
    if (!(len > 0.f)) return 0.f;
    const float r = t - std::floor(t / len) * len;
    // A tiny negative t rounds to exactly len (and t/len rounding can give a hair below 0); both wrap to 0 so
    // the result always lies in [0, len).
    return (r >= len || r < 0.f) ? 0.f : r;
}

float pingPong(float t, float len) {
    const float r = repeat(t, len * 2.f);
    return len - std::abs(r - len);
}

float deltaAngle(float a, float b) {
    float d = repeat(b - a, 360.f);
    if (d > 180.f) d -= 360.f;
    return d;
}

float moveTowardsAngle(float cur, float target, float maxDelta) {
    const float d = deltaAngle(cur, target);
    if (-maxDelta < d && d < maxDelta) return target;
    return moveTowards(cur, cur + d, maxDelta);
}

float lerpAngle(float a, float b, float t) {
    return a + deltaAngle(a, b) * clamp01(t);
}

float roundHalfEven(float v) {
    // Explicit rather than nearbyint so the result does not depend on the FPU rounding mode.
    if (!std::isfinite(v) || std::abs(v) >= 8388608.f) return v;  // 2^23: already whole
    const float f = std::floor(v);
    const float frac = v - f;
    float r;
    if (frac < 0.5f) {
        r = f;
    } else if (frac > 0.5f) {
        r = f + 1.f;
    } else {
        r = std::fmod(f, 2.f) == 0.f ? f : f + 1.f;
    }
    return std::copysign(r, v);  // -0.5 -> -0, like nearbyint
}

float sign(float v) {
    return v >= 0.f ? 1.f : -1.f;
}

bool approx(float a, float b) {
    const float scale = std::max(std::abs(a), std::abs(b));
    return std::abs(b - a) < std::max(1e-6f * scale, std::numeric_limits<float>::denorm_min() * 8.f);
}

float smoothStep(float from, float to, float t) {
    t = clamp01(t);
    t = -2.f * t * t * t + 3.f * t * t;
    return to * t + from * (1.f - t);
}

// --- vectors ---------------------------------------------------------------------------------

float length(vec3 v) {
    return std::sqrt(sqrLength(v));
}
float sqrLength(vec3 v) {
    return v.x * v.x + v.y * v.y + v.z * v.z;
}
float distance(vec3 a, vec3 b) {
    return length(a - b);
}
float dot(vec3 a, vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

vec3 cross(vec3 a, vec3 b) {
    return vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

vec3 safeNormal(vec3 v, float eps) {
    const float len = length(v);
    return len > eps ? v / len : vec3(0.f);
}

vec2 safeNormal(vec2 v, float eps) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    return len > eps ? v / len : vec2(0.f);
}

vec3 lerp(vec3 a, vec3 b, float t) {
    return lerpUnclamped(a, b, clamp01(t));
}
vec3 lerpUnclamped(vec3 a, vec3 b, float t) {
    return a + (b - a) * t;
}

vec3 moveTowards(vec3 cur, vec3 target, float maxDelta) {
    const vec3 d = target - cur;
    const float sq = sqrLength(d);
    if (sq == 0.f || (maxDelta >= 0.f && sq <= maxDelta * maxDelta)) return target;
    return cur + d / std::sqrt(sq) * maxDelta;
}

vec3 rotateTowards(vec3 cur, vec3 target, float maxDeg, float maxLenDelta) {
    if (sqrLength(cur) < kTinyFloat || sqrLength(target) < kTinyFloat) {
        return moveTowards(cur, target, maxLenDelta);
    }
    const float curLen = length(cur);
    const float tgtLen = length(target);
    const float newLen = std::max(0.f, moveTowards(curLen, tgtLen, maxLenDelta));
    const vec3 c = cur / curLen;
    const vec3 t = target / tgtLen;
    // Not angle(): acos loses ~0.02 degrees next to 0, which would misjudge small remaining turns.
    const float ang = unitAngleRad(length(c - t), length(c + t)) * kRad2Deg;
    if (ang <= maxDeg) return t * newLen;
    // Turn within the plane of c and t; a negative maxDeg turns away, but never past the opposite direction.
    const float step = std::max(maxDeg, ang - 180.f) * kDeg2Rad;
    const vec3 inPlane = t - c * dot(c, t);
    const vec3 p = sqrLength(inPlane) > 1e-12f ? inPlane / length(inPlane) : perpendicularAxis(c);
    return (c * std::cos(step) + p * std::sin(step)) * newLen;
}

float angle(vec3 a, vec3 b) {
    const float denom = std::sqrt(sqrLength(a) * sqrLength(b));
    if (denom < 1e-15f) return 0.f;
    return std::acos(clamp(dot(a, b) / denom, -1.f, 1.f)) * kRad2Deg;
}

float signedAngle(vec3 a, vec3 b, vec3 axis) {
    if (sqrLength(axis) >= kTinyFloat) {
        a = projectOnPlane(a, axis);
        b = projectOnPlane(b, axis);
    }
    return angle(a, b) * sign(dot(axis, cross(a, b)));
}

vec3 project(vec3 v, vec3 n) {
    const float sq = sqrLength(n);
    if (sq < kTinyFloat) return vec3(0.f);
    return n * (dot(v, n) / sq);
}

vec3 projectOnPlane(vec3 v, vec3 n) {
    return v - project(v, n);
}

vec3 reflect(vec3 v, vec3 n) {
    return v - 2.f * dot(v, n) * n;
}

vec3 clampLength(vec3 v, float maxLen) {
    const float sq = sqrLength(v);
    if (sq > maxLen * maxLen) return v / std::sqrt(sq) * maxLen;
    return v;
}

float heading(vec3 v) {
    return std::atan2(v.x, v.z) * kRad2Deg;
}

vec3 scaleBy(vec3 a, vec3 b) {
    return vec3(a.x * b.x, a.y * b.y, a.z * b.z);
}

// --- rotations -------------------------------------------------------------------------------

quat fromEuler(vec3 deg) {
    return angleAxis(deg.y, kUp) * angleAxis(deg.x, kRight) * angleAxis(deg.z, kForward);
}

vec3 toEuler(quat q) {
    q = normalize(q);
    const vec3 f = fwdOf(q);
    const vec3 r = rightOf(q);
    const vec3 u = upOf(q);
    // x = asin(-f.y), written as atan2 so it keeps full precision next to +-90 where asin's slope blows up.
    const float x = std::atan2(-f.y, std::sqrt(f.x * f.x + f.z * f.z));
    float y;
    float z;
    if (std::abs(f.y) > 0.99999f) {
        y = std::atan2(-r.z, r.x);
        z = 0.f;
    } else {
        y = std::atan2(f.x, f.z);
        z = std::atan2(r.y, u.y);
    }
    return vec3(repeat(x * kRad2Deg, 360.f), repeat(y * kRad2Deg, 360.f), repeat(z * kRad2Deg, 360.f));
}

quat angleAxis(float deg, vec3 axis) {
    const float len = length(axis);
    if (!(len > 0.f) || !std::isfinite(len)) return identityRot();
    const float half = deg * kDeg2Rad * 0.5f;
    return fromRaw(std::cos(half), axis * (std::sin(half) / len));
}

quat lookRotation(vec3 f, vec3 up) {
    const vec3 fn = safeNormal(f, 0.f);
    if (sqrLength(fn) == 0.f) return identityRot();
    const vec3 r = cross(safeNormal(up, 0.f), fn);
    if (sqrLength(r) < 1e-12f) return fromTo(kForward, fn);  // f parallel to up (or up is zero)
    const vec3 rn = r / length(r);
    const vec3 un = cross(fn, rn);
    return normalize(glm::quat_cast(mat3(rn, un, fn)));
}

quat fromTo(vec3 a, vec3 b) {
    const vec3 an = safeNormal(a, 0.f);
    const vec3 bn = safeNormal(b, 0.f);
    if (sqrLength(an) == 0.f || sqrLength(bn) == 0.f) return identityRot();
    const float w = 1.f + dot(an, bn);
    if (w < 1e-6f) return fromRaw(0.f, perpendicularAxis(an));  // opposite: 180 degrees
    return normalize(fromRaw(w, cross(an, bn)));
}

quat rotateTowards(quat from, quat to, float maxDeg) {
    const float ang = angle(from, to);
    if (ang <= maxDeg || ang == 0.f) return to;
    return slerpUnclamped(from, to, maxDeg / ang);
}

float angle(quat a, quat b) {
    a = normalize(a);
    b = normalize(b);
    if (glm::dot(a, b) < 0.f) b = -b;
    // Half the rotation angle is the angle between the two unit 4-vectors.
    return 2.f * unitAngleRad(glm::length(a - b), glm::length(a + b)) * kRad2Deg;
}

quat slerp(quat a, quat b, float t) {
    return slerpUnclamped(a, b, clamp01(t));
}

quat slerpUnclamped(quat a, quat b, float t) {
    a = normalize(a);
    b = normalize(b);
    if (glm::dot(a, b) < 0.f) b = -b;
    const float omega = unitAngleRad(glm::length(a - b), glm::length(a + b));
    const float s = std::sin(omega);
    if (s < 1e-6f) return normalize(a + (b - a) * t);
    return normalize(a * (std::sin((1.f - t) * omega) / s) + b * (std::sin(t * omega) / s));
}

quat nlerp(quat a, quat b, float t) {
    return lerpUnclamped(a, b, clamp01(t));
}

quat lerp(quat a, quat b, float t) {
    return nlerp(a, b, t);
}

quat lerpUnclamped(quat a, quat b, float t) {
    if (glm::dot(a, b) < 0.f) b = -b;
    return normalize(a + (b - a) * t);
}

quat inverse(quat q) {
    return glm::inverse(q);
}

quat normalize(quat q) {
    const float len = glm::length(q);
    if (!(len > 0.f) || !std::isfinite(len)) return identityRot();
    return q * (1.f / len);
}

vec3 rotate(quat q, vec3 v) {
    return q * v;
}
vec3 fwdOf(quat q) {
    return q * kForward;
}
vec3 rightOf(quat q) {
    return q * kRight;
}
vec3 upOf(quat q) {
    return q * kUp;
}

// --- matrices --------------------------------------------------------------------------------

mat4 trs(vec3 pos, quat rot, vec3 scale) {
    const mat3 r = glm::mat3_cast(normalize(rot));
    mat4 m(1.f);
    m[0] = vec4(r[0] * scale.x, 0.f);
    m[1] = vec4(r[1] * scale.y, 0.f);
    m[2] = vec4(r[2] * scale.z, 0.f);
    m[3] = vec4(pos, 1.f);
    return m;
}

vec3 transformPoint(const mat4& m, vec3 p) {
    const vec4 h = m * vec4(p, 1.f);
    // Affine matrices give w == 1 exactly; a projective one is divided through.
    return (h.w != 0.f && h.w != 1.f) ? vec3(h) / h.w : vec3(h);
}

vec3 transformDir(const mat4& m, vec3 d) {
    return mat3(m) * d;
}

}  // namespace eng
