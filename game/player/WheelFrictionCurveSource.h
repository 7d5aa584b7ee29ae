#pragma once
// The friction of a wheel as a function of its slip: two cubic Hermite pieces, each tabulated once at 50
// points and looked up by bisection (the force rises from 0 to the extremum at slip 3, then moves to the
// asymptote at slip 4 and stays there). Owned by its wheel; plain class.
#include <array>

#include "engine/math/Types.h"

namespace city {

class WheelFrictionCurveSource {
  public:
    static constexpr int kArraySize = 50;

    /// Extremum 6000 at slip 3, asymptote 5500 at slip 4.
    WheelFrictionCurveSource();
    /// Extremum at slip 3, asymptote at slip 4, stiffness 1.
    WheelFrictionCurveSource(int extremum, int asymptote);

    float ExtremumSlip() const { return m_extremumSlip; }
    float ExtremumValue() const { return m_extremumValue; }
    float AsymptoteSlip() const { return m_asymptoteSlip; }
    float AsymptoteValue() const { return m_asymptoteValue; }
    float Stiffness() const { return m_stiffness; }
    /// Each of the four curve setters rebuilds both tables.
    void setExtremumSlip(float v);
    void setExtremumValue(float v);
    void setAsymptoteSlip(float v);
    void setAsymptoteValue(float v);
    /// Scales every result; the tables stay as they are.
    void setStiffness(float v) { m_stiffness = v; }

    /// The force at a slip of either sign (never negative for positive curve values; callers give the sign).
    float Evaluate(float slip) const;
    /// The cubic Hermite curve between p0 and p1 with tangents m0 and m1, component-wise.
    static eng::vec2 Hermite(float t, eng::vec2 p0, eng::vec2 p1, eng::vec2 m0, eng::vec2 m1);

  private:
    struct WheelFrictionCurvePoint {
        float TValue = 0.f;
        eng::vec2 SlipForcePoint{0.f};  ///< x the slip, y the force
    };
    using Table = std::array<WheelFrictionCurvePoint, kArraySize>;

    /// Bisection over the table's slips; beyond the last point it extrapolates along the last segment.
    float Evaluate(float slip, const Table& curvePoints) const;
    void UpdateArrays();

    float m_extremumSlip = 3.f;
    float m_extremumValue = 6000.f;
    float m_asymptoteSlip = 4.f;
    float m_asymptoteValue = 5500.f;
    float m_stiffness = 1.f;
    int m_arraySize = kArraySize;
    Table m_extremePoints{};
    Table m_asymptotePoints{};
};

}  // namespace city
