#pragma once
// Quadratic Bezier curve from st to en shaped by ctrl.
#include "engine/core/ClassInfo.h"
#include "engine/math/Types.h"

namespace eng {
class LineSink;
}

namespace city {

class QuadBez {
  public:
    QuadBez() = default;
    QuadBez(eng::vec3 st_, eng::vec3 en_, eng::vec3 ctrl_) : st(st_), en(en_), ctrl(ctrl_) {}
    eng::vec3 st{0.f}, en{0.f}, ctrl{0.f};

    eng::vec3 Interp(float t) const;
    eng::vec3 Velocity(float t) const;
    /// Red control legs, the white curve through 21 samples, a blue velocity line at t.
    void GizmoDraw(eng::LineSink& sink, float t) const;

    static void reflect(eng::Reflect<QuadBez>& r);
};

}  // namespace city
