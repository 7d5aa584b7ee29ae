/*
 * Turns widget rectangles and corners into screen-pixel quads and appends them to the list the
 * builder supplied; without a list, or at zero alpha, nothing is added.
 */
#include "engine/ui/UiFill.h"

namespace eng {

vec2 UiFill::toPixel(vec2 local) const {
    const vec4 u = toUi * vec4(local.x, local.y, 0.f, 1.f);
    // With an origin of (320, 240) and 2 pixels per unit, the UI point (10, -40) lands on pixel
    // (660, 400).
    return (vec2(u.x, u.y) + uiOrigin) * pxPerUnit;
}

void UiFill::quad(const UiTexture* tex, const vec2 (&p)[4], const vec2 (&uv)[4], Colour c) {
    if (!out) return;
    // c is a copy, so the caller's colour keeps its own alpha.
    c.a *= alpha;
    if (c.a <= 0.f) return;
    UiQuad q;
    q.tex = tex;
    for (int i = 0; i < 4; ++i) {
        q.pos[i] = toPixel(p[i]);
        q.uv[i] = uv[i];
    }
    q.colour = c;
    q.scissor = scissor;
    out->push_back(q);
}

void UiFill::pixelRect(const UiTexture* tex, const UiRect& r, const UiRect& uv, Colour c) {
    if (!out) return;
    c.a *= alpha;
    if (c.a <= 0.f) return;
    UiQuad q;
    q.tex = tex;
    // Corners run counter-clockwise from the bottom left, and the UVs below must follow the same
    // order.
    q.pos[0] = r.min;
    q.pos[1] = {r.max.x, r.min.y};
    q.pos[2] = r.max;
    q.pos[3] = {r.min.x, r.max.y};
    q.uv[0] = uv.min;
    q.uv[1] = {uv.max.x, uv.min.y};
    q.uv[2] = uv.max;
    q.uv[3] = {uv.min.x, uv.max.y};
    q.colour = c;
    q.scissor = scissor;
    out->push_back(q);
}

void UiFill::rect(const UiTexture* tex, const UiRect& r, const UiRect& uv, Colour c) {
    const vec2 p[4] = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
    const vec2 t[4] = {uv.min, {uv.max.x, uv.min.y}, uv.max, {uv.min.x, uv.max.y}};
    quad(tex, p, t, c);
}

}  // namespace eng
