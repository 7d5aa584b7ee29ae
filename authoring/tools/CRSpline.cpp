#include "authoring/tools/CRSpline.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/edit/LineSink.h"

namespace city {

void CRSpline::reflect(eng::Reflect<CRSpline>& r) {
    r.field("pts", &CRSpline::pts);
}

bool CRSpline::Segment(const std::vector<eng::vec3>& pts, float t, eng::vec3 p[4], float& s) {
    const int n = static_cast<int>(pts.size());
    if (n < 4 || !std::isfinite(t)) return false;
    const float u = static_cast<float>(n - 3) * t;
    int i = static_cast<int>(std::floor(u));
    if (i > n - 4) i = n - 4;
    if (i < 0) i = 0;
    s = u - static_cast<float>(i);
    for (int k = 0; k < 4; ++k) p[k] = pts[static_cast<size_t>(i + k)];
    return true;
}

eng::vec3 CRSpline::InterpOf(const eng::vec3 p[4], float s) {
    return 0.5f * ((-p[0] + 3.f * p[1] - 3.f * p[2] + p[3]) * (s * s * s) +
                   (2.f * p[0] - 5.f * p[1] + 4.f * p[2] - p[3]) * (s * s) + (p[2] - p[0]) * s + 2.f * p[1]);
}

eng::vec3 CRSpline::VelocityOf(const eng::vec3 p[4], float s) {
    return 1.5f * (-p[0] + 3.f * p[1] - 3.f * p[2] + p[3]) * (s * s) +
           (2.f * p[0] - 5.f * p[1] + 4.f * p[2] - p[3]) * s + 0.5f * (p[2] - p[0]);
}

eng::vec3 CRSpline::Interp(float t) const {
    eng::vec3 p[4];
    float s = 0.f;
    return Segment(pts, t, p, s) ? InterpOf(p, s) : eng::vec3(0.f);
}

eng::vec3 CRSpline::Velocity(float t) const {
    eng::vec3 p[4];
    float s = 0.f;
    return Segment(pts, t, p, s) ? VelocityOf(p, s) : eng::vec3(0.f);
}

void CRSpline::GizmoDraw(eng::LineSink& sink, float t) const {
    for (int k = 0; k < 20; ++k)
        sink.add(Interp(static_cast<float>(k) / 20.f), Interp(static_cast<float>(k + 1) / 20.f),
                 eng::Colour(1.f));
    sink.add(Interp(t), Interp(t) + Velocity(t), eng::Colour(0, 0, 1, 1));
}

void CRSpline::GizmoDraw(eng::LineSink& sink) const {
    for (int k = 0; k < 50; ++k)
        sink.add(Interp(static_cast<float>(k) / 50.f), Interp(static_cast<float>(k + 1) / 50.f),
                 eng::Colour(1.f));
}

}  // namespace city
