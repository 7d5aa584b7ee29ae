/*
 * Keeps the enabled views in one list sorted by order key and converts points between world,
 * viewport fractions and screen pixels. Enabling inserts a view; disabling or destroying it
 * removes it, and removing twice does no harm. The conversions build on pixelRect, which gives the
 * aspect, and on the node's current pose, with nothing cached between calls. projMatrix and
 * viewToWorld must use the same aspect, size and clamped field of view, or worldToView and
 * viewToWorld stop being inverses.
 */
#include "engine/render/View.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Node.h"
#include "engine/math/Math.h"

ENG_ENUM(eng::ClearMode, {eng::ClearMode::Colour, "Colour"}, {eng::ClearMode::Depth, "Depth"},
         {eng::ClearMode::None, "None"})

namespace eng {

ENG_REGISTER(View)

namespace {
std::vector<View*>& liveViews() {
    static std::vector<View*> v;
    return v;
}
}  // namespace

void View::reflect(Reflect<View>& r) {
    r.field("orthographic", &View::orthographic)
        .field("fov", &View::fov)
        .field("size", &View::size)
        .field("nearClip", &View::nearClip)
        .field("farClip", &View::farClip)
        .field("rect", &View::rect)
        .field("depth", &View::depth)
        .field("clear", &View::clear)
        .field("background", &View::background)
        .field("mask", &View::mask)
        .field("main", &View::main)
        .field("round", &View::round);
}

void View::onEnabled() {
    auto& v = liveViews();
    auto key = orderKey();
    // upper_bound puts a view after those with an equal key, so ties keep the order in which they
    // were enabled.
    auto at = std::upper_bound(v.begin(), v.end(), key,
                               [](const OrderKey& k, View* o) { return k < o->orderKey(); });
    v.insert(at, this);
}

void View::onDisabled() {
    std::erase(liveViews(), this);
}
// The world may free components without disabling them (engine teardown).
View::~View() {
    std::erase(liveViews(), this);
}

View* View::primary() {
    for (View* v : liveViews())
        if (v->main) return v;
    return nullptr;
}

const std::vector<View*>& View::all() {
    return liveViews();
}

vec4 View::pixelRect() const {
    float W = static_cast<float>(engine().screenW()), H = static_cast<float>(engine().screenH());
    vec4 r = rect;
    // Clip the rect to the screen, as a viewport cannot leave it.
    float x0 = std::clamp(r.x, 0.f, 1.f), y0 = std::clamp(r.y, 0.f, 1.f);
    // The far edge is clipped, not the width: x = -0.25 with width 0.5 leaves 0 to 0.25 of the
    // screen.
    float x1 = std::clamp(r.x + r.z, 0.f, 1.f), y1 = std::clamp(r.y + r.w, 0.f, 1.f);
    return {x0 * W, y0 * H, std::max(0.f, x1 - x0) * W, std::max(0.f, y1 - y0) * H};
}

float View::aspect() const {
    vec4 p = pixelRect();
    return p.w > 0.f ? p.z / p.w : 1.f;
}

mat4 View::viewMatrix() const {
    mat4 cam = glm::translate(mat4(1.f), node()->pos()) * glm::mat4_cast(node()->rot());
    return glm::inverse(cam);
}

mat4 View::projMatrix() const {
    // A near plane of 0 would give every perspective point the same depth, and far equal to near
    // would divide by zero.
    float n = std::max(nearClip, 1e-4f);
    float f = std::max(farClip, n + 1e-3f);
    float a = aspect();
    // Our world is left-handed (+z forward), as GL's clip space is: the LH forms need no mirroring.
    if (orthographic) return glm::orthoLH_NO(-size * a, size * a, -size, size, n, f);
    return glm::perspectiveLH_NO(glm::radians(std::clamp(fov, 0.01f, 179.f)), a, n, f);
}

vec3 View::worldToView(vec3 p) const {
    vec4 c = projMatrix() * viewMatrix() * vec4(p, 1.f);
    float z = glm::dot(p - node()->pos(), node()->fwd());
    float w = orthographic ? 1.f : c.w;
    // Points level with the camera have w near 0; a tiny w of the same sign avoids dividing by
    // zero.
    if (std::abs(w) < 1e-12f) w = w < 0 ? -1e-12f : 1e-12f;
    return {c.x / w * 0.5f + 0.5f, c.y / w * 0.5f + 0.5f, z};
}

vec3 View::worldToPixel(vec3 p) const {
    vec3 v = worldToView(p);
    vec4 r = pixelRect();
    return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

vec3 View::viewToWorld(vec3 v) const {
    float nx = v.x * 2.f - 1.f, ny = v.y * 2.f - 1.f;
    float a = aspect();
    vec3 local;
    if (orthographic) {
        local = {nx * size * a, ny * size, v.z};
    } else {
        // Half the view's height at distance 1: a 60 degree view gives 0.577, so at z = 10 the top
        // edge lies 5.77 above the centre.
        float t = std::tan(glm::radians(std::clamp(fov, 0.01f, 179.f)) * 0.5f);
        local = {nx * v.z * t * a, ny * v.z * t, v.z};
    }
    return node()->pos() + rotate(node()->rot(), local);
}

ViewRay View::rayFromPixel(vec2 px) const {
    vec4 r = pixelRect();
    // Dividing by at least one pixel keeps an empty viewport from dividing by zero.
    vec2 v((px.x - r.x) / std::max(r.z, 1.f), (px.y - r.y) / std::max(r.w, 1.f));
    ViewRay ray;
    ray.origin = viewToWorld(vec3(v, nearClip));
    if (orthographic)
        ray.dir = node()->fwd();
    else
        ray.dir = safeNormal(ray.origin - node()->pos());
    return ray;
}

}  // namespace eng
