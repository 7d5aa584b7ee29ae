#pragma once
// Cubic Bezier curve from st to en shaped by ctrl1 (near the start) and ctrl2 (near the end).
#include "engine/core/ClassInfo.h"
#include "engine/math/Types.h"

namespace eng {
class LineSink;
}

namespace city {

class CubicBez {
  public:
    CubicBez() = default;
    CubicBez(eng::vec3 st_, eng::vec3 en_, eng::vec3 ctrl1_, eng::vec3 ctrl2_)
        : st(st_), en(en_), ctrl1(ctrl1_), ctrl2(ctrl2_) {}
    eng::vec3 st{0.f}, en{0.f}, ctrl1{0.f}, ctrl2{0.f};

    eng::vec3 Interp(float t) const;
    eng::vec3 Velocity(float t) const;
    void GizmoDraw(eng::LineSink& sink, float t) const;

    static void reflect(eng::Reflect<CubicBez>& r);
};

}  // namespace city
