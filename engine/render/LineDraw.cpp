/*
 * Draws a polyline as a camera-facing ribbon, rebuilt for each view. collect() takes the points to
 * world space through worldPoint(), places a vertex on either side of each and joins neighbours
 * with two triangles. worldBounds() uses the same points, padded by half the larger width. Fewer
 * than two points give neither bounds nor geometry.
 */
#include "engine/render/LineDraw.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace eng {

ENG_REGISTER(LineDraw)

void LineDraw::reflect(Reflect<LineDraw>& r) {
    r.field("points", &LineDraw::points)
        .field("worldSpace", &LineDraw::worldSpace)
        .field("startWidth", &LineDraw::startWidth)
        .field("endWidth", &LineDraw::endWidth)
        .field("startColour", &LineDraw::startColour)
        .field("endColour", &LineDraw::endColour)
        .field("shading", &LineDraw::shading);
}

// Points added by growing start at the origin; a negative count empties the line.
void LineDraw::setCount(int n) { points.resize(static_cast<size_t>(std::max(0, n)), vec3(0.f)); }

void LineDraw::setPoint(int i, vec3 p) {
    if (i < 0 || i >= count()) {
        Log::once("LineDraw.setPoint", "LineDraw.setPoint: index " + std::to_string(i) + " outside " +
                                           std::to_string(count()) + " points");
        return;
    }
    points[static_cast<size_t>(i)] = p;
}

void LineDraw::setShading(std::shared_ptr<Shading> s) {
    keep_ = std::move(s);
    shading = keep_.get();
}

vec3 LineDraw::worldPoint(size_t i) const { return worldSpace ? points[i] : node()->toWorld(points[i]); }

bool LineDraw::worldBounds(Bounds& out) const {
    if (points.size() < 2) return false;
    out = {worldPoint(0), worldPoint(0)};
    for (size_t i = 1; i < points.size(); ++i) out.grow(worldPoint(i));
    float w = std::max(startWidth, endWidth) * 0.5f;
    out.min -= vec3(w);
    out.max += vec3(w);
    return true;
}

void LineDraw::collect(const ViewContext& view, DrawList& out) {
    const size_t n = points.size();
    if (n < 2) return;
    static const std::shared_ptr<Shading> fallback = Shading::make(ShadingKind::Unlit);
    const Shading* s = shading.get() ? shading.get() : fallback.get();
    std::vector<vec3> wp(n);
    for (size_t i = 0; i < n; ++i) wp[i] = worldPoint(i);
    auto m = std::make_shared<Mesh>();
    m->name = "line";
    m->verts.reserve(n * 2);
    vec3 centre(0.f);
    for (size_t i = 0; i < n; ++i) {
        // Inner points take the direction between their two neighbours, so adjoining segments
        // share a corner's vertices; the ends use their single segment.
        vec3 tangent = wp[std::min(i + 1, n - 1)] - wp[i > 0 ? i - 1 : 0];
        vec3 toCam = view.camPos - wp[i];
        vec3 side = glm::cross(tangent, toCam);
        float l = glm::length(side);
        // The cross product vanishes where the line runs straight at the camera or neighbours
        // coincide; a zero side then collapses the ribbon there instead of dividing by zero.
        side = l > 1e-8f ? side / l : vec3(0.f);
        // Runs by index, not length: the third of 5 points has t = 0.5 wherever it lies.
        float t = static_cast<float>(i) / static_cast<float>(n - 1);
        float w = (startWidth + (endWidth - startWidth) * t) * 0.5f;
        Colour c = startColour + (endColour - startColour) * t;
        vec3 nrm = glm::length(toCam) > 1e-8f ? glm::normalize(toCam) : vec3(0, 1, 0);
        m->verts.push_back({wp[i] - side * w, nrm, {t, 0.f}, c});
        m->verts.push_back({wp[i] + side * w, nrm, {t, 1.f}, c});
        centre += wp[i];
        if (i + 1 < n) {
            // Point i owns vertices 2i and 2i + 1, so the segment from point 1 uses 2, 3, 5 and 2,
            // 5, 4.
            auto b = static_cast<uint32_t>(i * 2);
            m->indices.insert(m->indices.end(), {b, b + 1, b + 3, b, b + 3, b + 2});
        }
    }
    m->finish();
    centre /= static_cast<float>(n);
    vec3 d = centre - view.camPos;
    out.addTemp(std::move(m), s, glm::dot(d, d));
}

}  // namespace eng
