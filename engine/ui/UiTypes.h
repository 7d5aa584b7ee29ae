#pragma once
// Plain types shared by the widget toolkit: pivots, rectangles, textures and the draw list a renderer
// consumes. Nothing here needs a graphics context.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Types.h"

namespace eng {

/// One of nine points of a rectangle (widget pivots, anchor sides).
enum class Pivot { TopLeft, Top, TopRight, Left, Centre, Right, BottomLeft, Bottom, BottomRight };

/// The pivot as fractions of the rectangle: x 0 left .. 1 right, y 0 bottom .. 1 top.
vec2 pivotFraction(Pivot p);

/// Axis-aligned rectangle.
struct UiRect {
    vec2 min{0.f};
    vec2 max{0.f};
    vec2 size() const { return max - min; }
    vec2 centre() const { return (min + max) * 0.5f; }
    bool contains(vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    /// The overlap of two rectangles (empty: max below min).
    UiRect intersect(const UiRect& o) const;
    bool empty() const { return max.x <= min.x || max.y <= min.y; }
};

uint64_t nextTextureUid();

/// Rounds toward negative infinity into an int, with non-finite and huge values made harmless.
int floorToInt(float v);
/// Truncates toward zero into an int, likewise guarded.
int truncToInt(float v);

/// A CPU-side RGBA8 image the renderer uploads; version changes whenever the pixels do.
/// Row 0 is the top of the image and has v = 0.
struct UiTexture {
    /// Process-unique, so a renderer's cache never mistakes a new texture for a freed one at the same
    /// address.
    uint64_t uid = nextTextureUid();
    std::string name;
    int w = 0;
    int h = 0;
    std::vector<uint8_t> rgba;
    uint32_t version = 1;
};

/// Scissor rectangle in pixels from the screen's bottom left; w < 0 means none.
struct UiScissor {
    int x = 0;
    int y = 0;
    int w = -1;
    int h = -1;
    bool on() const { return w >= 0; }
    bool operator==(const UiScissor&) const = default;
};

/// One textured quad in screen pixels (bottom-left origin), corners counter-clockwise from bottom left.
struct UiQuad {
    const UiTexture* tex = nullptr;
    vec2 pos[4];
    vec2 uv[4];
    Colour colour{1.f};
    UiScissor scissor;
};

/// Everything the toolkit draws in one frame, back to front.
struct UiDrawList {
    std::vector<UiQuad> quads;
    int screenW = 0;
    int screenH = 0;
    void clear() { quads.clear(); }
};

}  // namespace eng
