/*
 * Evaluates a curve through scene objects by collecting their current positions and leaving the
 * choice of segment and the formulas to CRSpline, so moving an object changes the next evaluation.
 */
#include "authoring/tools/MyCRSpline.h"

#include "authoring/tools/CRSpline.h"
#include "engine/core/Fields.h"
#include "engine/edit/LineSink.h"

namespace city {

void MyCRSpline::reflect(eng::Reflect<MyCRSpline>& r) {
    r.field("pts", &MyCRSpline::pts);
}

bool MyCRSpline::segment(float t, eng::vec3 p[4], float& s) const {
    // Positions are read from the objects at each evaluation; a missing object reads as the origin.
    std::vector<eng::vec3> pos;
    pos.reserve(pts.size());
    // A missing object keeps its slot, so the points after it keep their index and the number of
    // segments stays the same.
    for (const auto& n : pts) pos.push_back(n ? n->pos() : eng::vec3(0.f));
    return CRSpline::Segment(pos, t, p, s);
}

eng::vec3 MyCRSpline::Interp(float t) const {
    eng::vec3 p[4];
    float s = 0.f;
    return segment(t, p, s) ? CRSpline::InterpOf(p, s) : eng::vec3(0.f);
}

eng::vec3 MyCRSpline::Velocity(float t) const {
    eng::vec3 p[4];
    float s = 0.f;
    return segment(t, p, s) ? CRSpline::VelocityOf(p, s) : eng::vec3(0.f);
}

void MyCRSpline::GizmoDraw(eng::LineSink& sink, float t) const {
    // Positions are collected afresh for each evaluation: 40 times for these 20 pieces and three
    // more for the velocity line.
    for (int k = 0; k < 20; ++k)
        sink.add(Interp(static_cast<float>(k) / 20.f), Interp(static_cast<float>(k + 1) / 20.f),
                 eng::Colour(1.f));
    sink.add(Interp(t), Interp(t) + Velocity(t), eng::Colour(0, 0, 1, 1));
}

void MyCRSpline::GizmoDraw(eng::LineSink& sink) const {
    for (int k = 0; k < 50; ++k)
        sink.add(Interp(static_cast<float>(k) / 50.f), Interp(static_cast<float>(k + 1) / 50.f),
                 eng::Colour(1.f));
}

}  // namespace city
