/*
 * Builds key-framed curves and samples them: a time outside the keys is first wrapped into their
 * span, then the segment around it is blended as a cubic. Keys must be in ascending time order,
 * since the span and the search depend on it.
 */
#include "engine/math/Curve.h"

#include <cmath>

namespace eng {

Curve Curve::linear(float t0, float v0, float t1, float v1) {
    // Both tangents equal the slope, which makes the cubic a straight line; equal times would
    // divide by zero.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.f;
    return Curve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

Curve Curve::constant(float v) { return Curve({{0.f, v, 0.f, 0.f}, {1.f, v, 0.f, 0.f}}); }

Curve Curve::easeInOut(float t0, float v0, float t1, float v1) {
    return Curve({{t0, v0, 0.f, 0.f}, {t1, v1, 0.f, 0.f}});
}

float Curve::duration() const { return keys.size() < 2 ? 0.f : keys.back().time - keys.front().time; }

namespace {
float wrapTime(float t, float start, float len, CurveWrap mode) {
    if (len <= 0.f) return start;
    float local = t - start;
    switch (mode) {
        case CurveWrap::Clamp:
            // Left outside the span on purpose: evaluate then returns the nearer end's value.
            return t;
        case CurveWrap::Loop:
            // Floor also wraps times before the start: with start 0 and length 2, -0.5 becomes
            // 1.5.
            return start + (local - std::floor(local / len) * len);
        case CurveWrap::PingPong: {
            // One period is there and back: with length 2, local time 3 reflects to 1.
            float m = local - std::floor(local / (2.f * len)) * (2.f * len);
            return start + (m <= len ? m : 2.f * len - m);
        }
    }
    return t;
}
}  // namespace

float Curve::evaluate(float t) const {
    if (keys.empty()) return 0.f;
    if (keys.size() == 1) return keys[0].value;
    const float start = keys.front().time;
    const float end = keys.back().time;
    const float len = end - start;
    if (t < start) t = wrapTime(t, start, len, pre);
    if (t > end) t = wrapTime(t, start, len, post);
    if (t <= start) return keys.front().value;
    if (t >= end) return keys.back().value;
    size_t i = 1;
    while (i < keys.size() && keys[i].time < t) ++i;
    const CurveKey& a = keys[i - 1];
    const CurveKey& b = keys[i];
    const float dt = b.time - a.time;
    if (dt <= 0.f) return b.value;
    // Infinite tangents are steps.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
    const float s = (t - a.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    // Tangents are per unit of time, so dt rescales them to s.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace eng
