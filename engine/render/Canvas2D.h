#pragma once
// The 2D layer drawn over every view: textured, coloured quads in screen pixels (bottom-left origin), grouped in
// batches that share a texture, a blend mode and a scissor rect. The UI toolkit and the screen-space components
// draw through it. Works on every backend; the null backend keeps the batches as data and draws nothing.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "engine/math/Types.h"

namespace eng {

/// A texture uploaded through the canvas; 0 is none, which draws as plain white.
using TextureId = uint32_t;

/// One corner of a quad: pixel position from the screen's bottom left, texture coordinate, colour.
struct Vertex2D {
    vec2 pos{0.f};
    vec2 uv{0.f};  ///< (0, 0) is the first pixel of the uploaded buffer (the image's top left)
    Colour colour{1.f};
};

/// Pixel rectangle from the bottom left.
struct PixelRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
    bool operator==(const PixelRect&) const = default;
};

enum class Blend2D { Alpha, Additive };

/// Quads sharing a texture, blend and clip. Four vertices per quad, in the order bottom-left, bottom-right,
/// top-right, top-left (any four corners: rotated and filled sprites are fine).
struct ScreenBatch {
    TextureId texture = 0;
    Blend2D blend = Blend2D::Alpha;
    bool scissor = false;
    PixelRect clip;  ///< used when scissor is set
    std::vector<Vertex2D> verts;

    /// Appends an axis-aligned quad; uv is (u0, v0, u1, v1) with v0 at the rect's top.
    void quad(PixelRect r, vec4 uv, Colour c) {
        verts.push_back({{r.x, r.y}, {uv.x, uv.w}, c});
        verts.push_back({{r.x + r.w, r.y}, {uv.z, uv.w}, c});
        verts.push_back({{r.x + r.w, r.y + r.h}, {uv.z, uv.y}, c});
        verts.push_back({{r.x, r.y + r.h}, {uv.x, uv.y}, c});
    }
    /// Appends a quad of four given corners (bottom-left, bottom-right, top-right, top-left).
    void quad(const Vertex2D& bl, const Vertex2D& br, const Vertex2D& tr, const Vertex2D& tl) {
        verts.push_back(bl);
        verts.push_back(br);
        verts.push_back(tr);
        verts.push_back(tl);
    }
    size_t quadCount() const { return verts.size() / 4; }
};

/// Pixel data of an uploaded texture as the canvas keeps it (for the null backend and the overlay).
struct CanvasTexture {
    int w = 0, h = 0;
    bool smooth = true;
    uint32_t version = 0;       ///< bumps on every update, so a backend re-uploads
    std::vector<uint8_t> rgba;  ///< w * h * 4 bytes, first row on top
};

class Canvas2D {
public:
    /// Uploads an RGBA8 texture (w * h * 4 bytes, first row on top); 0 (logged) for a bad size or no data.
    /// smooth picks linear filtering, else nearest.
    TextureId uploadTexture(int w, int h, const uint8_t* rgba, bool smooth = true);
    /// Replaces the whole texture (the size may change); false for an unknown id or bad data.
    bool updateTexture(TextureId id, int w, int h, const uint8_t* rgba);
    /// Frees the texture; batches naming it afterwards draw plain white.
    void releaseTexture(TextureId id);
    /// Size of a texture, or (0, 0) when unknown.
    ivec2 textureSize(TextureId id) const;
    const CanvasTexture* texture(TextureId id) const;
    size_t textureCount() const { return textures_.size(); }

    /// Adds a batch to this frame's list (drawn at the end of the frame, then dropped).
    void submit(ScreenBatch b);
    /// A painter is called every frame after the views are drawn, in increasing order (ties: first added
    /// first), to submit its batches; the UI toolkit paints its draw list this way. Returns an id.
    int addPainter(int order, std::function<void(Canvas2D&)> paint);
    void removePainter(int id);

    /// Screen size in pixels.
    int width() const { return w_; }
    int height() const { return h_; }

    /// The batches drawn in the last frame, in draw order (tests read them on any backend).
    const std::vector<ScreenBatch>& lastFrame() const { return last_; }

    // --- used by the renderer ---------------------------------------------------------------------
    void setSize(int w, int h) {
        w_ = w;
        h_ = h;
    }
    /// Runs the painters and hands over this frame's batches in draw order.
    std::vector<ScreenBatch>& collect();
    /// Keeps the frame's batches for lastFrame().
    void finishFrame();
    const std::map<TextureId, CanvasTexture>& textures() const { return textures_; }

private:
    struct Painter {
        int order;
        int id;
        std::function<void(Canvas2D&)> paint;
    };
    std::map<TextureId, CanvasTexture> textures_;
    TextureId nextTex_ = 1;
    std::vector<ScreenBatch> pending_;
    std::vector<ScreenBatch> last_;
    std::vector<Painter> painters_;
    int nextPainter_ = 1;
    int w_ = 800, h_ = 480;
};

}  // namespace eng
