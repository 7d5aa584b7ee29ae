#pragma once
// Catmull-Rom spline over a fixed row of positions (the same curve as MyCRSpline).
#include <vector>

#include "engine/core/ClassInfo.h"
#include "engine/math/Types.h"

namespace eng {
class LineSink;
}

namespace city {

class CRSpline {
  public:
    CRSpline() = default;
    explicit CRSpline(std::vector<eng::vec3> pts_) : pts(std::move(pts_)) {}
    std::vector<eng::vec3> pts;

    eng::vec3 Interp(float t) const;
    eng::vec3 Velocity(float t) const;
    void GizmoDraw(eng::LineSink& sink, float t) const;
    void GizmoDraw(eng::LineSink& sink) const;

    static void reflect(eng::Reflect<CRSpline>& r);

    /// The segment of t and the parameter within it; false with fewer than four points.
    static bool Segment(const std::vector<eng::vec3>& pts, float t, eng::vec3 p[4], float& s);
    static eng::vec3 InterpOf(const eng::vec3 p[4], float s);
    static eng::vec3 VelocityOf(const eng::vec3 p[4], float s);
};

}  // namespace city
