#pragma once
// Catmull-Rom spline over a row of scene objects, read whenever it is evaluated. Interp(0) is control point 1
// and Interp(1) control point n-2; the outer control points only shape the ends.
#include <vector>

#include "engine/core/ClassInfo.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/math/Types.h"

namespace eng {
class LineSink;
}

namespace city {

class MyCRSpline {
  public:
    MyCRSpline() = default;
    explicit MyCRSpline(std::vector<eng::Ref<eng::Node>> pts_) : pts(std::move(pts_)) {}
    std::vector<eng::Ref<eng::Node>> pts;  ///< the control points

    /// Position at t in [0, 1]; zero with fewer than four control points.
    eng::vec3 Interp(float t) const;
    /// Derivative by the segment parameter at t (not scaled by n - 3).
    eng::vec3 Velocity(float t) const;
    /// White curve through 21 samples and a blue velocity line at t.
    void GizmoDraw(eng::LineSink& sink, float t) const;
    /// White curve through 51 samples.
    void GizmoDraw(eng::LineSink& sink) const;

    static void reflect(eng::Reflect<MyCRSpline>& r);

  private:
    bool segment(float t, eng::vec3 p[4], float& s) const;
};

}  // namespace city
