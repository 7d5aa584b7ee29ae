/*
 * Turns a wheel's slip into a friction force by looking it up in two precomputed tables, one up to
 * the extremum and one from there to the asymptote. Both constructors and the curve setters end in
 * UpdateArrays, so the tables match the parameters by the time Evaluate reads them. Evaluate drops
 * the slip's sign before it picks a table, which leaves the force's direction to the caller.
 */
#include "game/player/WheelFrictionCurveSource.h"

#include <cmath>

namespace city {

WheelFrictionCurveSource::WheelFrictionCurveSource() {
    UpdateArrays();
}

WheelFrictionCurveSource::WheelFrictionCurveSource(int extremum, int asymptote)
    : m_extremumValue(static_cast<float>(extremum)), m_asymptoteValue(static_cast<float>(asymptote)) {
    UpdateArrays();
}

void WheelFrictionCurveSource::setExtremumSlip(float v) {
    m_extremumSlip = v;
    UpdateArrays();
}

void WheelFrictionCurveSource::setExtremumValue(float v) {
    m_extremumValue = v;
    UpdateArrays();
}

void WheelFrictionCurveSource::setAsymptoteSlip(float v) {
    m_asymptoteSlip = v;
    UpdateArrays();
}

void WheelFrictionCurveSource::setAsymptoteValue(float v) {
    m_asymptoteValue = v;
    UpdateArrays();
}

float WheelFrictionCurveSource::Evaluate(float slip) const {
    const float s = std::fabs(slip);
    float v;
    if (s < m_extremumSlip)
        v = Evaluate(s, m_extremePoints);
    else if (s < m_asymptoteSlip)
        v = Evaluate(s, m_asymptotePoints);
    else
        v = m_asymptoteValue;
    return v * m_stiffness;
}

float WheelFrictionCurveSource::Evaluate(float slip, const Table& curvePoints) const {
    int bottom = 0;
    int top = m_arraySize - 1;
    int mid = static_cast<int>((top + bottom) * 0.5f);
    while (top - bottom > 1) {
        // Keeps the slip between the points at bottom and top, which needs slips that rise along
        // the table. With the default curve a slip of 3.5 settles around index 25, at t = 0.5, and
        // gives about 5750.
        if (curvePoints[static_cast<size_t>(mid)].SlipForcePoint.x <= slip)
            bottom = mid;
        else
            top = mid;
        mid = static_cast<int>((top + bottom) * 0.5f);
    }
    const eng::vec2 b = curvePoints[static_cast<size_t>(bottom)].SlipForcePoint;
    const eng::vec2 t = curvePoints[static_cast<size_t>(top)].SlipForcePoint;
    const float k = (slip - b.x) / (t.x - b.x);
    return t.y * k + b.y * (1.f - k);
}

eng::vec2 WheelFrictionCurveSource::Hermite(float t, eng::vec2 p0, eng::vec2 p1, eng::vec2 m0, eng::vec2 m1) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float h00 = 2.f * t3 - 3.f * t2 + 1.f;
    const float h10 = t3 - 2.f * t2 + t;
    const float h01 = 3.f * t2 - 2.f * t3;
    const float h11 = t3 - t2;
    // At t = 0 only p0 has weight, at t = 1 only p1.
    return h00 * p0 + h10 * m0 + h01 * p1 + h11 * m1;
}

void WheelFrictionCurveSource::UpdateArrays() {
    const eng::vec2 ext(m_extremumSlip, m_extremumValue);
    const eng::vec2 asy(m_asymptoteSlip, m_asymptoteValue);
    // Neither tangent has a force component, so the two pieces meet level at the extremum. The
    // default slips give lengths of 2.5 and 1.5.
    const eng::vec2 extTangent(m_extremumSlip * 0.5f + 1.f, 0.f);
    const eng::vec2 asyTangent((m_asymptoteSlip - m_extremumSlip) * 0.5f + 1.f, 0.f);
    for (int i = 0; i < m_arraySize; ++i) {
        // t never reaches 1: slips past the last point extrapolate along the last segment.
        const float t = static_cast<float>(i) / static_cast<float>(m_arraySize);
        auto& e = m_extremePoints[static_cast<size_t>(i)];
        e.TValue = t;
        e.SlipForcePoint = Hermite(t, eng::vec2(0.f), ext, eng::vec2(0.f), extTangent);
        auto& a = m_asymptotePoints[static_cast<size_t>(i)];
        a.TValue = t;
        a.SlipForcePoint = Hermite(t, ext, asy, asyTangent, asyTangent);
    }
}

}  // namespace city
