// QuadBez and CubicBez: the two Bezier curves of the road set-up folder.
#include "authoring/tools/CubicBez.h"
#include "authoring/tools/QuadBez.h"
#include "engine/core/Fields.h"
#include "engine/edit/LineSink.h"

namespace city {

namespace {
const eng::Colour kRed(1, 0, 0, 1), kWhite(1, 1, 1, 1), kBlue(0, 0, 1, 1);

template <class Curve>
void drawCurve(const Curve& c, eng::LineSink& sink, float t) {
    for (int k = 0; k < 20; ++k)
        sink.add(c.Interp(static_cast<float>(k) / 20.f), c.Interp(static_cast<float>(k + 1) / 20.f), kWhite);
    sink.add(c.Interp(t), c.Interp(t) + c.Velocity(t), kBlue);
}
}  // namespace

void QuadBez::reflect(eng::Reflect<QuadBez>& r) {
    r.field("st", &QuadBez::st).field("en", &QuadBez::en).field("ctrl", &QuadBez::ctrl);
}

eng::vec3 QuadBez::Interp(float t) const {
    const float u = 1.f - t;
    return u * u * st + 2.f * u * t * ctrl + t * t * en;
}

eng::vec3 QuadBez::Velocity(float t) const {
    return 2.f * (1.f - t) * (ctrl - st) + 2.f * t * (en - ctrl);
}

void QuadBez::GizmoDraw(eng::LineSink& sink, float t) const {
    sink.add(st, ctrl, kRed);
    sink.add(ctrl, en, kRed);
    drawCurve(*this, sink, t);
}

void CubicBez::reflect(eng::Reflect<CubicBez>& r) {
    r.field("st", &CubicBez::st)
        .field("en", &CubicBez::en)
        .field("ctrl1", &CubicBez::ctrl1)
        .field("ctrl2", &CubicBez::ctrl2);
}

eng::vec3 CubicBez::Interp(float t) const {
    const float u = 1.f - t;
    return u * u * u * st + 3.f * u * u * t * ctrl1 + 3.f * u * t * t * ctrl2 + t * t * t * en;
}

eng::vec3 CubicBez::Velocity(float t) const {
    const float u = 1.f - t;
    return 3.f * u * u * (ctrl1 - st) + 6.f * u * t * (ctrl2 - ctrl1) + 3.f * t * t * (en - ctrl2);
}

void CubicBez::GizmoDraw(eng::LineSink& sink, float t) const {
    sink.add(st, ctrl1, kRed);
    sink.add(ctrl2, en, kRed);
    drawCurve(*this, sink, t);
}

}  // namespace city
