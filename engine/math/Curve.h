#pragma once
// An animation curve: Hermite key frames (time, value, in and out tangents) with a wrap mode before the first
// key and after the last.
#include <vector>

namespace eng {

struct CurveKey {
    float time = 0.f;
    float value = 0.f;
    float inTangent = 0.f;
    float outTangent = 0.f;
    bool operator==(const CurveKey&) const = default;
};

enum class CurveWrap { Clamp, Loop, PingPong };

class Curve {
public:
    std::vector<CurveKey> keys;
    CurveWrap pre = CurveWrap::Clamp;
    CurveWrap post = CurveWrap::Clamp;

    Curve() = default;
    explicit Curve(std::vector<CurveKey> k) : keys(std::move(k)) {}
    /// A straight line from (t0, v0) to (t1, v1).
    static Curve linear(float t0, float v0, float t1, float v1);
    /// Constant value.
    static Curve constant(float v);
    /// 0 -> 1 with flat ends.
    static Curve easeInOut(float t0, float v0, float t1, float v1);

    /// Value at time t; 0 with no keys, the key's value with one.
    float evaluate(float t) const;
    /// Time of the last key minus the first (0 with fewer than two keys).
    float duration() const;
    bool operator==(const Curve&) const = default;
};

}  // namespace eng
