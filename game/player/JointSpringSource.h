#pragma once
// The suspension spring of a raycast wheel: stiffness, damper and the rest point along the travel.
#include <algorithm>

#include "engine/core/ClassInfo.h"

namespace city {

struct JointSpringSource {
    float m_spring = 0.f;
    float m_damper = 0.f;
    float m_targetPosition = 0.f;  ///< 0 the top of the travel, 1 the bottom

    float Spring() const { return m_spring; }
    /// Negative values read as 0.
    void setSpring(float v) { m_spring = std::max(v, 0.f); }
    float Damper() const { return m_damper; }
    /// Negative values read as 0.
    void setDamper(float v) { m_damper = std::max(v, 0.f); }
    float TargetPosition() const { return m_targetPosition; }
    /// Clamped to [0, 1].
    void setTargetPosition(float v) { m_targetPosition = std::clamp(v, 0.f, 1.f); }

    static void reflect(eng::Reflect<JointSpringSource>& r) {
        r.field("m_spring", &JointSpringSource::m_spring)
            .field("m_damper", &JointSpringSource::m_damper)
            .field("m_targetPosition", &JointSpringSource::m_targetPosition);
    }
};

}  // namespace city
